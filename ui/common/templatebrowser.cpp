/*
 * Shows the templates of one kind as cards and hands back the chosen one. RefreshDialog rebuilds
 * the category buttons and loads the first; LoadCategory fills FTemplates, and FillGrid lays the
 * cards out in FDisplayCols columns with a pointer to each template in its cell, from which
 * Selected reads the choice. FTemplates owns those templates, so the grid must be cleared before
 * each reload. PickMailTemplate shows the order of use: set the kind, execute, then read the
 * selection. SaveAsMailTemplate goes the other way and stores a mail text as a new template.
 */
#include "ui/common/templatebrowser.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/smallsettings.h"
#include "lib/errors.h"
#include "lib/logs.h"
#include "lib/masteritems.h"
#include "lib/rounding.h"
#include "ui/common/masteritemeditor.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: a sheet of template cards, several to a row, not one record per line.
namespace pelok {

namespace {

// Falls back to 3 rather than to the nearest bound: 8 stays 8, but 0 and 9 both give 3. The layout
// code divides by the result, so it must not be zero.
int ValidCols(int AValue) {
  return AValue >= 1 && AValue <= 8 ? AValue : 3;
}

}  // namespace

TTemplateBrowser::TTemplateBrowser(QWidget* AParent) : TBaseDialog(AParent) {}

TTemplateBrowser::~TTemplateBrowser() = default;

void TTemplateBrowser::CreateControls() {
  setWindowTitle(QStringLiteral("テンプレート一覧"));
  // The dialog frame takes its size from its content: 800 by 600 with the button panel.
  ClientArea()->setMinimumSize(800, 600 - PanelBottom()->height());
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);

  auto* top = new QWidget(ClientArea());
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  FLabelCaption = new QLabel(top);
  FLabelCaption->setObjectName(QStringLiteral("LabelCaption"));
  QFont large = FLabelCaption->font();
  large.setPointSizeF(large.pointSizeF() * 1.6);
  FLabelCaption->setFont(large);
  FButtonCols = new QPushButton(top);
  FButtonCols->setObjectName(QStringLiteral("ButtonCols"));
  FButtonCols->setFixedWidth(120);
  FPopupCols = new QMenu(this);
  FPopupCols->setObjectName(QStringLiteral("PopupCols"));
  auto* group = new QActionGroup(FPopupCols);
  for (int cols = 1; cols <= 8; ++cols) {
    QAction* entry = FPopupCols->addAction(QStringLiteral("%1 列").arg(cols));
    entry->setCheckable(true);
    // The tag carries the column count that the aboutToShow handler compares with FDisplayCols.
    SetObjectTag(entry, cols);
    group->addAction(entry);
    connect(entry, &QAction::triggered, this, Guarded([this, cols] { SetDisplayCols(cols); }));
  }
  // The check marks are set at each opening because FDisplayCols also changes outside this menu,
  // when InitControls reads the settings.
  connect(FPopupCols, &QMenu::aboutToShow, this, Guarded([this] {
            for (QAction* entry : FPopupCols->actions())
              entry->setChecked(ObjectTag(entry) == FDisplayCols);
          }));
  FButtonCols->setMenu(FPopupCols);
  topLayout->addWidget(FLabelCaption, 1);
  topLayout->addWidget(FButtonCols);

  auto* body = new QWidget(ClientArea());
  auto* bodyLayout = new QHBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  FPanelCategory = new QWidget(body);
  FPanelCategory->setObjectName(QStringLiteral("ButtonGroupCategory"));
  FPanelCategory->setFixedWidth(160);
  FCategoryLayout = new QVBoxLayout(FPanelCategory);
  FCategoryLayout->setContentsMargins(0, 0, 0, 0);
  FCategoryLayout->setSpacing(2);
  // Added first but stays last: RefreshDialog inserts its buttons by index in front of it, which
  // keeps them packed at the top.
  FCategoryLayout->addStretch();
  FButtonGroupCategory = new QButtonGroup(this);
  FButtonGroupCategory->setExclusive(true);
  connect(FButtonGroupCategory, &QButtonGroup::idClicked, this,
          Guarded([this](int AButton) { LoadCategory(AButton); }));

  FGrid = new TExGrid(body);
  FGrid->setObjectName(QStringLiteral("TemplateBrowser_Thumbs"));
  FGrid->SetReadOnly(true);
  FGrid->viewport()->installEventFilter(this);
  FGrid->SetFixedRows(0);
  FGrid->SetFixedCols(0);
  if (ResourceModule()) FGrid->SetImages(ResourceModule()->ImageLists(18));
  // Template bodies can run over several lines, so cells wrap their text and start it at the top.
  FGrid->OnGetCellParam = [](TExGrid*, int, int, TCellParam& AParam) {
    AParam.VerticalAlignment = taAlignTop;
    AParam.MultiLine = true;
    AParam.WordWrap = true;
  };
  bodyLayout->addWidget(FPanelCategory);
  bodyLayout->addWidget(FGrid, 1);
  layout->addWidget(top);
  layout->addWidget(body, 1);
  SetEnabledCancel(true);
}

void TTemplateBrowser::InitControls() {
  TBaseDialog::InitControls();
  // The common look sizes buttons by their captions: this one keeps its width.
  FButtonCols->setFixedWidth(120);
  // Assigned directly and not through SetDisplayCols, which would also refill the grid. A stored
  // value outside 1 to 8 becomes 3.
  FDisplayCols = ValidCols(ReadTemplateBrowserSettings(LocalSetting()).Columns);
  FButtonCols->setText(QStringLiteral("%1 列表示").arg(FDisplayCols));
}

// Writes to the caption label, so the controls must exist by then. It does not reload anything;
// RefreshDialog reads the kind when it loads.
void TTemplateBrowser::SetKind(TTemplateKind AValue) {
  if (AValue == FKind) return;
  FKind = AValue;
  FLabelCaption->setText(GetTemplateKindCaption(AValue) + QStringLiteral("テンプレート"));
}

// Walks the ids upwards until one is missing. This relies on RefreshDialog numbering the buttons
// from 0 without gaps.
QList<QAbstractButton*> TTemplateBrowser::CategoryButtons() const {
  QList<QAbstractButton*> buttons;
  for (int i = 0; FButtonGroupCategory->button(i); ++i) buttons << FButtonGroupCategory->button(i);
  return buttons;
}

void TTemplateBrowser::RefreshDialog() {
  TStringList categories;
  Database().LoadTemplateCategories(Account().ShopKey(), FKind, categories);
  // buttons() returns a list of its own, so removing from the group inside the loop does not
  // disturb it. Deleting a button also takes it out of the layout.
  for (QAbstractButton* button : FButtonGroupCategory->buttons()) {
    FButtonGroupCategory->removeButton(button);
    delete button;
  }
  // The entry for all templates takes id 0, so the category at position i of the loaded list gets
  // id i + 1.
  QStringList captions = {QStringLiteral("すべて")};
  for (int i = 0; i < categories.Count(); ++i) captions << categories.Strings(i);
  for (int i = 0; i < captions.size(); ++i) {
    auto* button = new QToolButton(FPanelCategory);
    button->setText(captions.at(i));
    button->setCheckable(true);
    button->setFixedHeight(32);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (i > 0 && ResourceModule())
      ResourceModule()->AttachButton(QStringLiteral("folder66"), 18, button);
    FButtonGroupCategory->addButton(button, i);
    FCategoryLayout->insertWidget(i, button);
  }
  // Checking a button in code does not emit idClicked, so the first category has to be loaded
  // explicitly.
  FButtonGroupCategory->button(0)->setChecked(true);
  LoadCategory(0);
  TBaseDialog::RefreshDialog();
}

void TTemplateBrowser::LoadCategory(int AButton) {
  QAbstractButton* button = FButtonGroupCategory->button(AButton);
  // The button's text doubles as the category name. Button 0 is told apart by its id and not its
  // caption, and passes an empty category.
  const QString category = AButton > 0 && button ? button->text() : QString();
  // The load frees the old templates; the grid must not keep pointing at them
  // should the load fail.
  FGrid->Clear(false);
  Database().LoadTemplates(Account().ShopKey(), FKind, category, FTemplates);
  FillGrid();
}

// Lays out the templates already loaded without reading the database. FillGrid puts the selection
// back on the first card.
void TTemplateBrowser::SetDisplayCols(int AValue) {
  FDisplayCols = ValidCols(AValue);
  FButtonCols->setText(QStringLiteral("%1 列表示").arg(FDisplayCols));
  FillGrid();
}

void TTemplateBrowser::FillGrid() {
  FGrid->Clear(false);
  FGrid->SetColCount(FDisplayCols);
  // Seven templates in 3 columns need 7 / 3 + 1 = 3 rows; six also give 3, the last one empty.
  // With no templates one row remains, so moving to row 0 at the end stays valid.
  const int count = FTemplates.Count();
  // A full last row is followed by an empty one.
  FGrid->SetRowCount(count / FDisplayCols + 1);
  for (int i = 0; i < count; ++i) {
    // Cards run left to right, then down: with 3 columns, template 4 lands in column 1 of row 1.
    const int col = i % FDisplayCols;
    const int row = i / FDisplayCols;
    // The cell only borrows the pointer. Cells past the last template get none, which is how
    // Selected recognises them as empty.
    FGrid->SetObjects(col, row, FTemplates[i]);
    FGrid->SetCells(col, row, FTemplates[i]->Body());
  }
  ApplyThumbSize();
  FGrid->SetCol(0);
  FGrid->SetRow(0);
}

void TTemplateBrowser::ApplyThumbSize() {
  // A viewport 640 wide with 3 columns gives (640 - 44) / 3, rounded to 199, and a row height of
  // 199 * 14 / 10, rounded to 279. Before the layout has given the grid its width the result can
  // be negative, hence the lower limit of 1 on both sizes.
  const int width =
      static_cast<int>(DivRoundHalfEven(FGrid->viewport()->width() - 44, FDisplayCols));
  FGrid->SetDefaultColWidth(std::max(1, width));
  FGrid->SetDefaultRowHeight(std::max(1, static_cast<int>(DivRoundHalfEven(width * 14, 10))));
}

bool TTemplateBrowser::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The grid gets its width when the dialog is laid out for showing.
  if (AWatched == FGrid->viewport() && AEvent->type() == QEvent::Resize) ApplyThumbSize();
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

// Null when the current cell holds no template, which CheckInput turns into an error. The pointer
// is good only until the next load replaces the templates.
TTemplateText* TTemplateBrowser::Selected() const {
  return dynamic_cast<TTemplateText*>(FGrid->Objects(FGrid->Col(), FGrid->Row()));
}

bool TTemplateBrowser::CheckInput() {
  if (!Selected()) throw EValidationError(QStringLiteral("テンプレートが選択されていません"));
  return true;
}

// The column count is stored here and not in SetDisplayCols, so choosing another count in the menu
// does not write the settings by itself.
void TTemplateBrowser::ApplyDialog() {
  TTemplateBrowserSettings options;
  options.Columns = FDisplayCols;
  WriteTemplateBrowserSettings(LocalSetting(), options);
}

TTemplateBrowser& GetTemplateBrowser() {
  return DialogHolder().Get<TTemplateBrowser>();
}

// ABody is written only when a template was chosen; on Cancel it keeps its text. The body is
// copied out, so later loads in the browser do not affect it.
bool PickMailTemplate(QString& ABody) {
  TTemplateBrowser& browser = GetTemplateBrowser();
  browser.SetKind(tkMail);
  if (!browser.Execute()) return false;
  TTemplateText* chosen = browser.Selected();
  if (!chosen) return false;
  ABody = chosen->Body();
  return true;
}

void SaveAsMailTemplate(TPelokDatabase& ADatabase, TLog* ALog, const QString& ASubject,
                        const QString& ABody) {
  TTemplateText item;
  item.SetKind(tkMail);
  // An empty subject leaves the new template's title untouched.
  if (!ASubject.isEmpty()) item.SetTitle(ASubject);
  item.SetBody(ABody);
  TMasterItemEditor& editor = GetMasterItemEditor();
  editor.SetImageName(QStringLiteral("text59"));
  editor.SetMasterItem(&item);
  // The save runs inside the editor through this callback, on the item as the user edited it. When
  // the editor reports false, no notice is logged.
  if (!editor.ExecuteSaving([&] { ADatabase.SaveMaster(&item); })) return;
  // The log is optional. The notice is put together after saving, so it names the item by its
  // edited values.
  if (ALog)
    ALog->AddNotice(GetMasterTypeCaption(item.MasterType()) + QStringLiteral("が追加されました(") +
                    item.Key() + QLatin1Char(':') + item.Name() + QLatin1Char(')'));
}

}  // namespace pelok
