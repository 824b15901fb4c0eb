/*
 * Edits the relationship between two persons on a draft, so the caller's object changes only when
 * the draft is committed. SetRelationShip copies the caller's object into the draft, RefreshDialog
 * fills the controls from it, ApplyDialog writes the controls back and works out the modified
 * flag, and CommitTarget copies the draft over the caller's object. The two persons are only
 * shown; the relation, the heading and the memo can be edited.
 */
#include "ui/customers/relationshipeditor.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "lib/birthdays.h"
#include "lib/clock.h"
#include "lib/persons.h"
#include "lib/stringlist.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

constexpr int kNameFontSize = 13;

// A lowered band with a person's picture and text.
QFrame* PersonBand(QWidget* AParent, const char* AName, QLabel*& AImage, QLabel*& AText,
                   const char* AImageName, const char* ATextName) {
  auto* band = new QFrame(AParent);
  band->setObjectName(QString::fromLatin1(AName));
  band->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  band->setFixedHeight(64);
  auto* layout = new QHBoxLayout(band);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(16);
  // Both labels go back through the reference arguments into the caller's own pointers; the band
  // is their parent and deletes them.
  AImage = new QLabel(band);
  AImage->setObjectName(QString::fromLatin1(AImageName));
  AImage->setFixedSize(56, 56);
  AImage->setAlignment(Qt::AlignCenter);
  AText = new QLabel(band);
  AText->setObjectName(QString::fromLatin1(ATextName));
  AText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(AImage);
  layout->addWidget(AText, 1);
  return band;
}

}  // namespace

TRelationShipEditor::TRelationShipEditor(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("RelationShipEditor"));
  SetEnabledCancel(true);
}

TRelationShipEditor::~TRelationShipEditor() = default;

TRelationShipEditor& GetRelationShipEditor() {
  return DialogHolder().Get<TRelationShipEditor>();
}

void TRelationShipEditor::CreateControls() {
  setWindowTitle(QStringLiteral("人間関係"));
  ClientArea()->setFixedWidth(294);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 4);
  layout->setSpacing(8);
  layout->addWidget(PersonBand(ClientArea(), "PanelSource", FImageSource, FLabelSourceName,
                               "ImageSource", "LabelSourceName"));

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(20, 0, 0, 0);
  middle->setSpacing(12);
  FImageArrow = new QLabel(ClientArea());
  FImageArrow->setObjectName(QStringLiteral("ImageArrow"));
  FImageArrow->setFixedSize(32, 64);
  // The arrow is stretched to the label's 32 by 64, whatever the picture's own proportions.
  FImageArrow->setScaledContents(true);
  middle->addWidget(FImageArrow);
  auto* inputs = new QVBoxLayout;
  FComboRelation = new QComboBox(ClientArea());
  FComboRelation->setObjectName(QStringLiteral("ComboRelation"));
  inputs->addWidget(FComboRelation);
  auto* heading = new QHBoxLayout;
  auto* headingLabel = new QLabel(QStringLiteral("見出し"), ClientArea());
  FEBoxName = new QLineEdit(ClientArea());
  FEBoxName->setObjectName(QStringLiteral("EBoxName"));
  headingLabel->setBuddy(FEBoxName);
  heading->addWidget(headingLabel);
  heading->addWidget(FEBoxName, 1);
  inputs->addLayout(heading);
  middle->addLayout(inputs, 1);
  layout->addLayout(middle);

  layout->addWidget(PersonBand(ClientArea(), "PanelDest", FImageDest, FLabelDestName, "ImageDest",
                               "LabelDestName"));
  auto* memo = new QHBoxLayout;
  auto* memoLabel = new QLabel(QStringLiteral("備考"), ClientArea());
  FEBoxMemo = new QLineEdit(ClientArea());
  FEBoxMemo->setObjectName(QStringLiteral("EBoxMemo"));
  memoLabel->setBuddy(FEBoxMemo);
  memo->addWidget(memoLabel);
  memo->addWidget(FEBoxMemo, 1);
  layout->addLayout(memo);
  layout->addStretch(1);
  SetActiveControl(FComboRelation);
}

void TRelationShipEditor::InitControls() {
  TStringList relations;
  // Every relation is offered: the shift and subtraction set the lowest HumanRelationCount bits,
  // so a count of 3 would give binary 111. The count must stay below the bit width of unsigned
  // int.
  AttachHumanRelations(&relations, THumanRelations::FromBits((1u << HumanRelationCount) - 1));
  AssignPickList(FComboRelation, relations);
  // Without a resource module the pictures stay empty and the dialog still works.
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachLabel(QStringLiteral("person"), 32, FImageSource);
    resources->AttachLabel(QStringLiteral("person"), 32, FImageDest);
    resources->AttachLabel(QStringLiteral("arrow-down-a"), 32, FImageArrow);
  }
  // After the base: it sets the dialog's fonts.
  TBaseDialog::InitControls();
  for (QLabel* label : {FLabelSourceName, FLabelDestName}) {
    QFont font = label->font();
    font.setPointSize(kNameFontSize);
    label->setFont(font);
  }
}

// The pointer is kept, not owned: the object must live until CommitTarget has run or another is
// set. With null the draft stays blank, and ApplyDialog and CommitTarget do nothing.
void TRelationShipEditor::SetRelationShip(THumanRelationShip* AValue) {
  FRelationShip = AValue;
  // A new draft each time, so nothing from an earlier edit carries over.
  FDraft = std::make_unique<THumanRelationShip>();
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
}

// Copies the draft alone: input still in the controls is lost unless ApplyDialog ran before.
void TRelationShipEditor::CommitTarget() {
  if (FRelationShip && FDraft) FRelationShip->Assign(FDraft.get());
}

// Name on the first line, age and sex on the second: an age of "34" gives "34 才", a space and the
// caption. With an empty age the second line begins with the space.
QString TRelationShipEditor::PersonText(const TPerson& APerson) {
  const QString age = APerson.Birthday().AgeString(Date(), QString());
  return APerson.Name() + QLatin1Char('\n') +
         (age.isEmpty() ? QString() : age + QStringLiteral(" 才")) + QLatin1Char(' ') +
         GetSexualityCaption(APerson.Sexuality());
}

void TRelationShipEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  // There is no draft until SetRelationShip has been called.
  if (!FDraft) return;
  FLabelSourceName->setText(PersonText(FDraft->Source()));
  FLabelDestName->setText(PersonText(FDraft->Destination()));
  SetComboValue(FComboRelation, FDraft->Relation());
  // The heading stays empty unless the relationship has a name of its own, so a name it merely
  // falls back to is not written back by ApplyDialog as if typed.
  FEBoxName->setText(FDraft->HasOtherName() ? FDraft->Name() : QString());
  FEBoxMemo->setText(FDraft->Memo());
}

void TRelationShipEditor::ApplyDialog() {
  if (!FDraft || !FRelationShip) return;
  // A negative value means no relation is chosen; the draft then keeps the one it has.
  if (const qint64 relation = GetComboValue(FComboRelation); relation >= 0)
    FDraft->SetRelation(THumanRelation(relation));
  FDraft->SetName(FEBoxName->text());
  FDraft->SetMemo(FEBoxMemo->text());
  // Compared with the caller's object instead of noting each edit: a change that is typed and then
  // undone counts as unmodified.
  SetModified(!FDraft->Equals(FRelationShip));
}

}  // namespace pelok
