/*
 * Each run of Execute empties the input, loads the category's tags into the panel and, after OK,
 * saves the entered tags that are not among them. The edit and FTags mirror each other: typing
 * rebuilds FTags from the text, and a click on a tag adds to FTags and writes the text back.
 * FTagItems, filled by LoadTags, feeds the panel and also decides in SaveNewTags what counts as
 * new.
 */
#include "ui/common/taginputdlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "ui/controls/tagpanel.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

TTagInputDlg::TTagInputDlg(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("TagInputDlg"));
  SetEnabledCancel(true);
}

TTagInputDlg::~TTagInputDlg() = default;

void TTagInputDlg::CreateControls() {
  setWindowTitle(QStringLiteral("タグの入力"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(12, 12, 12, 4);
  layout->setSpacing(8);

  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  FImagePicture = new QLabel(ClientArea());
  FImagePicture->setObjectName(QStringLiteral("ImagePicture"));
  FImagePicture->setFixedSize(64, 64);
  AttachDialogPicture(FImagePicture, QStringLiteral("pricetag"));
  top->addWidget(FImagePicture, 0, Qt::AlignTop);
  auto* edit = new QVBoxLayout;
  auto* label = new QLabel(QStringLiteral("追加するタグを入力してください"), ClientArea());
  FEBoxTagString = new QLineEdit(ClientArea());
  FEBoxTagString->setObjectName(QStringLiteral("EBoxTagString"));
  label->setBuddy(FEBoxTagString);
  edit->addWidget(label);
  edit->addWidget(FEBoxTagString);
  edit->addStretch(1);
  top->addLayout(edit, 1);
  layout->addLayout(top);

  FSCBoxTags = new QScrollArea(ClientArea());
  FSCBoxTags->setObjectName(QStringLiteral("SCBoxTags"));
  FSCBoxTags->setFixedSize(480, 220);
  // The holder follows the viewport's width, so tags wrap instead of running out sideways, where
  // no scroll bar is offered.
  FSCBoxTags->setWidgetResizable(true);
  FSCBoxTags->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* holder = new QWidget;
  auto* holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(4, 4, 4, 4);
  FTagPanel = new TTagPanel(holder);
  FTagPanel->setObjectName(QStringLiteral("TagPanel"));
  FTagPanel->SetTagMode(tmSelect);
  holderLayout->addWidget(FTagPanel);
  holderLayout->addStretch(1);
  FSCBoxTags->setWidget(holder);
  // The labels wrap at the box's width: the panel's height follows every resize.
  FSCBoxTags->viewport()->installEventFilter(this);
  layout->addWidget(FSCBoxTags);

  SetActiveControl(FEBoxTagString);
  // Runs for typing and for setText alike. FTags is rebuilt from nothing each time, so a tag
  // deleted from the text leaves it too.
  connect(FEBoxTagString, &QLineEdit::textChanged, this, Guarded([this](const QString& AText) {
            FTags.Clear();
            FTags.Add(AText);
          }));
  FTagPanel->SetOnTagClick([this](TTagPanel*, const QString& ATag) { TagClick(ATag); });
}

// Only watches: the event is passed on to the base class and not consumed.
bool TTagInputDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Resize && AWatched == FSCBoxTags->viewport())
    FTagPanel->AdjustHeight();
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

bool TTagInputDlg::Execute(TTagCategory ACategory) {
  // The control pointers are null until CreateControls has run, so this must precede their first
  // use.
  Initialize();
  FCategory = ACategory;
  // Clearing a non-empty edit fires textChanged, whose handler adds the empty text to FTags. FTags
  // is therefore cleared after the edit, not before.
  FEBoxTagString->clear();
  FTags.Clear();
  LoadTags();
  if (!TBaseDialog::Execute()) return false;
  SaveNewTags();
  return true;
}

void TTagInputDlg::LoadTags() {
  // Emptied before loading, so that a failing load does not leave the previous category's tags on
  // display.
  FTagPanel->SetTags(TTags());
  FTagItems.Clear();
  const TTagCategory category = FCategory;
  // Keeps undeleted tags of this category only. SaveNewTags thus treats the name of a deleted tag,
  // or of one in another category, as new.
  Database().LoadMasters(QStringLiteral("TAG"), FTagItems, [category](TMasterItem* AItem) {
    const auto* tag = dynamic_cast<const TTagItem*>(AItem);
    return tag && !tag->Deleted() && tag->Categories().Contains(category);
  });
  TTags names;
  for (const TMasterItem* item : FTagItems) names.Add(item->Name());
  FTagPanel->SetTags(names);
  FTagPanel->AdjustHeight();
}

void TTagInputDlg::SaveNewTags() {
  TTags known;
  for (const TMasterItem* item : FTagItems) known.Add(item->Name());
  for (int i = 0; i < FTags.Count(); ++i) {
    const QString tag = FTags.Strings(i);
    // With "A" loaded and "A,B" entered, only B is saved. FTagItems is not extended here; the next
    // Execute reads the new tag back.
    if (known.HasTag(tag)) continue;
    TTagItem item;
    item.SetMasterType(QStringLiteral("TAG"));
    item.SetCategories(TTagCategories{FCategory});
    item.SetName(tag);
    Database().SaveMaster(&item);
  }
}

void TTagInputDlg::TagClick(const QString& ATag) {
  FTags.Add(ATag);
  // Changing the text fires textChanged, which rebuilds FTags from it, so both end up with the
  // same tags.
  FEBoxTagString->setText(FTags.CommaText());
}

// May be called before the controls exist and then gives an empty text.
QString TTagInputDlg::TagString() const {
  return FEBoxTagString ? FEBoxTagString->text() : QString();
}

bool TTagInputDlg::CheckInput() {
  if (FEBoxTagString->text().isEmpty())
    throw EValidationError(QStringLiteral("文字を入力してください"));
  return true;
}

// Adds the entered text to a copy of the panel's tags and shows the result. The database is not
// touched here; SaveNewTags does that once the base Execute has returned true.
void TTagInputDlg::ApplyDialog() {
  TTags tags;
  tags.Assign(&FTagPanel->Tags());
  tags.Add(FEBoxTagString->text());
  FTagPanel->SetTags(tags);
}

TTagInputDlg& GetTagInputDlg() {
  return DialogHolder().Get<TTagInputDlg>();
}

}  // namespace pelok
