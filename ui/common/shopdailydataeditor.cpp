/*
 * Edits one shop day through a private draft. SetDailyData copies the caller's day into the draft,
 * RefreshDialog fills the controls from it, CheckInput tests them, ApplyDialog writes them back to
 * the draft, and Execute copies the draft to the caller's day on success. FDefineMode and the 営業
 * box together decide which controls are visible and which values are checked and stored. The
 * title, the mode and the offer to apply to all shops may be set before the controls exist; those
 * setters keep the value, and InitControls applies it later.
 */
#include "ui/common/shopdailydataeditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/editorsettings.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/keyfilter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: an editing grid of the day's staff figures the user types into.
namespace pelok {

namespace {

const QString NotSelected = QStringLiteral("(未選択)");
// One decimal, for the sales rate and the staff counts alike: 2 shows as 2.0.
const QString CountFormat = QStringLiteral("0.0");
// The key column holds the service's key as text and the service itself as object. Loading,
// checking and applying all recognize a real row by that object.
constexpr int ColKey = 0;
constexpr int ColName = 1;
constexpr int ColCount = 2;

// Wraps the hour and minute into the range QTime accepts, as it is invalid from hour 24 on: 25:30
// becomes 01:30.
QTime ToTime(const THMTime& ATime) {
  return QTime(ATime.Hour % 24, ATime.Minutes % 60);
}

THMTime FromTime(const QTime& ATime) {
  return THMTime(quint16(ATime.hour()), quint16(ATime.minute()));
}

}  // namespace

// The draft exists from here on, so the other methods use it without a null test. The controls
// come later, in CreateControls.
TShopDailyDataEditor::TShopDailyDataEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TShopDailyData>()) {
  setObjectName(QStringLiteral("ShopDailyDataEditor"));
  setWindowTitle(QStringLiteral("店舗稼働状況"));
  SetImageName(QStringLiteral("home"));
  SetEnabledCancel(true);
}

TShopDailyDataEditor::~TShopDailyDataEditor() {
  // The grid may outlive the lists only until the dialog's children go.
  if (FStaffGrid) {
    // Members such as FServices are destroyed before the base class deletes the child widgets. In
    // between, the grid still holds pointers to the services, and this handler would read them.
    FStaffGrid->OnGetCellParam = nullptr;
    FStaffGrid->SetImages(nullptr);
  }
}

// Only builds and connects the controls; the day's values, menu sheets and services arrive with
// LoadDraftControls.
void TShopDailyDataEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);
  auto* pages = new QTabWidget(ClientArea());
  pages->setObjectName(QStringLiteral("PageMain"));
  layout->addWidget(pages, 1);
  auto* basic = new QWidget(pages);
  basic->setObjectName(QStringLiteral("SheetBasic"));
  pages->addTab(basic, QStringLiteral("基本情報"));
  auto* column = new QVBoxLayout(basic);

  auto* panelDate = new QWidget(basic);
  panelDate->setObjectName(QStringLiteral("PanelDate"));
  auto* dateRow = new QVBoxLayout(panelDate);
  dateRow->setContentsMargins(0, 0, 0, 0);
  FLabelDate = NewLabel(panelDate, QString(), QStringLiteral("LabelDate"));
  FLabelDate->setAlignment(Qt::AlignCenter);
  dateRow->addWidget(FLabelDate);
  FRadioDayKind = new QGroupBox(panelDate);
  FRadioDayKind->setObjectName(QStringLiteral("RadioDayKind"));
  auto* kindRow = new QHBoxLayout(FRadioDayKind);
  FRadioWeekday = new QRadioButton(QStringLiteral("平日"), FRadioDayKind);
  FRadioWeekday->setObjectName(QStringLiteral("RadioWeekday"));
  FRadioWeekend = new QRadioButton(QStringLiteral("土日祝"), FRadioDayKind);
  FRadioWeekend->setObjectName(QStringLiteral("RadioWeekend"));
  kindRow->addWidget(FRadioWeekday);
  kindRow->addWidget(FRadioWeekend);
  dateRow->addWidget(FRadioDayKind);
  column->addWidget(panelDate);

  FCBoxActive = NewCheck(basic, QStringLiteral("CBoxActive"), QStringLiteral("営業"));
  column->addWidget(FCBoxActive);

  FGroupBusiness = new QGroupBox(QStringLiteral("営業時間"), basic);
  FGroupBusiness->setObjectName(QStringLiteral("GroupBusiness"));
  auto* hours = new QHBoxLayout(FGroupBusiness);
  FDBoxOpen = NewTimeEdit(FGroupBusiness, QStringLiteral("DBoxOpen"));
  FDBoxClose = NewTimeEdit(FGroupBusiness, QStringLiteral("DBoxClose"));
  hours->addWidget(FDBoxOpen);
  hours->addWidget(NewLabel(FGroupBusiness, QStringLiteral("～")));
  hours->addWidget(FDBoxClose);
  hours->addStretch(1);
  column->addWidget(FGroupBusiness);

  auto* rateRow = new QHBoxLayout();
  FEBoxSalesRate = NewEdit(basic, QStringLiteral("EBoxSalesRate"), 64);
  FEBoxSalesRate->setAlignment(Qt::AlignRight);
  FLabelSalesRate = NewLabel(basic, QStringLiteral("売上比率"), FEBoxSalesRate);
  rateRow->addWidget(FLabelSalesRate);
  rateRow->addWidget(FEBoxSalesRate);
  rateRow->addStretch(1);
  column->addLayout(rateRow);
  // Filters single characters only, so a text like "1.2.3" can still be typed; CheckInput parses
  // the whole text.
  AllowOnlyChars(FEBoxSalesRate, QStringLiteral("0123456789.-"));

  auto* sheetRow = new QHBoxLayout();
  FComboMenuSheet = NewCombo(basic, QStringLiteral("ComboMenuSheet"), 180);
  FLabelMenuSheet = NewLabel(basic, QStringLiteral("メニュー"), FComboMenuSheet);
  FLabelMenuSheet->setObjectName(QStringLiteral("LabelMenuSheet"));
  sheetRow->addWidget(FLabelMenuSheet);
  sheetRow->addWidget(FComboMenuSheet, 1);
  column->addLayout(sheetRow);

  FPanelStaffBase = new QWidget(basic);
  FPanelStaffBase->setObjectName(QStringLiteral("PanelStaffBase"));
  auto* staffLayout = new QVBoxLayout(FPanelStaffBase);
  staffLayout->setContentsMargins(0, 0, 0, 0);
  FStaffGrid = new TExGrid(FPanelStaffBase);
  FStaffGrid->setObjectName(QStringLiteral("ShopDailyDataEditor_StaffGrid"));
  FStaffGrid->setFrameShape(QFrame::NoFrame);
  staffLayout->addWidget(FStaffGrid);
  column->addWidget(FPanelStaffBase, 1);

  FCBoxApplyAllShops =
      NewCheck(basic, QStringLiteral("CBoxApplyAllShops"), QStringLiteral("全ての店舗に適用する"));
  column->addWidget(FCBoxApplyAllShops);

  FStaffGrid->SetColCount(3);
  // The header plus one row, the same minimum that LoadStaffGrid keeps.
  FStaffGrid->SetRowCount(2);
  FStaffGrid->SetFixedRows(1);
  FStaffGrid->SetFixedCols(2);
  FStaffGrid->SetColWidths(ColKey, 28);
  FStaffGrid->SetColWidths(ColName, 120);
  FStaffGrid->SetColWidths(ColCount, 80);
  FStaffGrid->SetCells(ColName, 0, QStringLiteral("来店種別"));
  FStaffGrid->SetCells(ColCount, 0, QStringLiteral("スタッフ数"));
  FStaffGrid->SetReadOnly(false);
  FStaffGrid->SetOptions(FStaffGrid->Options() | goEditing);
  FStaffGrid->OnGetCellParam = [](TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
    // Only the count of a row with a service can be edited, so the header and the blank row of a
    // shop without services stay closed.
    AParam.AllowEdit = ACol == ColCount && ARow > 0 && AGrid->Objects(ColKey, ARow);
    if (ARow < 1) return;
    // The cell shows an icon in place of its text, but the text stored there is still the service
    // key that ApplyDialog reads.
    if (ACol == ColKey && AGrid->Objects(ColKey, ARow)) {
      AParam.DrawStyle = cdsImage;
      AParam.Text.clear();
      if (TResourceModule* resources = ResourceModule())
        AParam.ImageIndex = resources->ImageIndex(QStringLiteral("android-apps"), 18);
    } else if (ACol == ColCount) {
      AParam.Alignment = taRightJustify;
      AParam.AllowKeyType = aktNumber;
    }
  };
  if (TResourceModule* resources = ResourceModule())
    FStaffGrid->SetImages(resources->ImageLists(18));

  // clicked is sent for the user's clicks and not for setChecked, so code that sets the box has to
  // call CBoxActiveClick itself.
  connect(FCBoxActive, &QCheckBox::clicked, this, Guarded([this] { CBoxActiveClick(); }));
  resize(420, 520);
}

// Applies what the setters stored while there were no controls yet, and ends with ShowMode so that
// the visibility fits the mode.
void TShopDailyDataEditor::InitControls() {
  TBaseDialog::InitControls();
  AttachDialogPicture(FImageIcon, ImageName());
  QFont font = FLabelDate->font();
  font.setPointSize(ReadDailyDataEditorSettings(LocalSetting()).DateFontSize);
  FLabelDate->setFont(font);
  FLabelDate->setText(FTitle);
  FCBoxApplyAllShops->setVisible(FEnabledApplyAllShops);
  ShowMode();
}

// The target has to stay alive until Execute returns. With null the draft keeps its earlier
// content, and Execute has nowhere to copy it.
void TShopDailyDataEditor::SetDailyData(TShopDailyData* AData) {
  FDailyData = AData;
  if (AData) FDraft->Assign(AData);
  SetModified(false);
}

bool TShopDailyDataEditor::Execute() {
  // On false the target is left as it was; whatever was edited stays in the draft only.
  if (!TBaseDialog::Execute()) return false;
  if (FDailyData) FDailyData->Assign(FDraft.get());
  return true;
}

void TShopDailyDataEditor::SetTitle(const QString& AValue) {
  if (FTitle == AValue) return;
  FTitle = AValue;
  if (FLabelDate) FLabelDate->setText(AValue);
}

void TShopDailyDataEditor::SetDefineMode(bool AValue) {
  if (FDefineMode == AValue) return;
  FDefineMode = AValue;
  // FCBoxActive stands for all the controls here: before CreateControls it is null, and
  // InitControls calls ShowMode later.
  if (FCBoxActive) ShowMode();
}

void TShopDailyDataEditor::SetEnabledApplyAllShops(bool AValue) {
  FEnabledApplyAllShops = AValue;
  if (FCBoxApplyAllShops) FCBoxApplyAllShops->setVisible(AValue);
}

bool TShopDailyDataEditor::ApplyAllShops() const {
  // A tick left in a hidden box does not count, and without controls the answer is false.
  return FEnabledApplyAllShops && FCBoxApplyAllShops && FCBoxApplyAllShops->isChecked();
}

void TShopDailyDataEditor::ShowMode() {
  FRadioDayKind->setVisible(!FDefineMode);
  CBoxActiveClick();
}

void TShopDailyDataEditor::CBoxActiveClick() {
  const bool active = FCBoxActive->isChecked();
  // What 営業 hides keeps its room: the dialog neither shrinks nor moves under the mouse.
  const auto keepRoom = [](QWidget* AWidget, bool AKeep) {
    QSizePolicy policy = AWidget->sizePolicy();
    policy.setRetainSizeWhenHidden(AKeep);
    AWidget->setSizePolicy(policy);
  };
  for (QWidget* widget :
       {static_cast<QWidget*>(FGroupBusiness), static_cast<QWidget*>(FLabelSalesRate),
        static_cast<QWidget*>(FEBoxSalesRate)})
    keepRoom(widget, true);
  // Staff grid and menu sheet take turns by mode, so room is kept only for the one in use; the
  // other would leave a gap even on an open day.
  keepRoom(FPanelStaffBase, !FDefineMode);
  keepRoom(FLabelMenuSheet, FDefineMode);
  keepRoom(FComboMenuSheet, FDefineMode);
  FGroupBusiness->setVisible(active);
  FLabelSalesRate->setVisible(active);
  FEBoxSalesRate->setVisible(active);
  FPanelStaffBase->setVisible(active && !FDefineMode);
  FLabelMenuSheet->setVisible(active && FDefineMode);
  FComboMenuSheet->setVisible(active && FDefineMode);
}

void TShopDailyDataEditor::RefreshDialog() {
  // The controls take the draft's values before the base class does its own refresh.
  LoadDraftControls();
  TBaseDialog::RefreshDialog();
}

void TShopDailyDataEditor::LoadDraftControls() {
  TShopDailyData& draft = *FDraft;
  // In define mode the title the caller has set stays.
  if (!FDefineMode) SetTitle(FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), draft.Date()));
  (draft.IsWeekend() ? FRadioWeekend : FRadioWeekday)->setChecked(true);
  FCBoxActive->setChecked(draft.Active());
  // setChecked above does not send clicked, so the visibility is brought up to date here.
  CBoxActiveClick();
  FDBoxOpen->setTime(ToTime(draft.OpenTime()));
  FDBoxClose->setTime(ToTime(draft.CloseTime()));
  FEBoxSalesRate->setText(FormatFloat(CountFormat, draft.SalesRate()));

  TPelokDatabase& db = Database();
  db.LoadMenuSheets(draft.ShopKey(), FMenuSheets);
  // A day without a menu sheet gets the shop's first one. It is set in the draft before the combo
  // is filled, so the selection below finds it; with no sheets the key stays empty.
  if (draft.MenuSheetKey().isEmpty() && FMenuSheets.Count() > 0)
    draft.SetMenuSheetKey(FMenuSheets[0]->Key());
  TStringList sheets;
  TBaseList<TMenuSheet>::Attach(FMenuSheets, sheets, NotSelected);
  AssignPickList(FComboMenuSheet, sheets);
  // A negative result means the key is not in the list, and the first line is selected instead.
  if (SetComboKey(FComboMenuSheet, draft.MenuSheetKey()) < 0) FComboMenuSheet->setCurrentIndex(0);

  // LoadStaffGrid has to follow directly, because the grid still points to the services of the
  // previous load.
  db.LoadMasters(draft.ShopKey(), QStringLiteral("SERVICE"), FServices, 0);
  LoadStaffGrid();
  // The editor can be reused for another day, so the tick must not carry over from the last run.
  FCBoxApplyAllShops->setChecked(false);
}

void TShopDailyDataEditor::LoadStaffGrid() {
  FStaffGrid->Clear(true);
  // Three services give four rows with the header. None gives two, the second without an object,
  // which the loops over the rows skip.
  FStaffGrid->SetRowCount(std::max(2, int(FServices.Count()) + 1));
  int row = 1;
  for (TMasterItem* service : FServices) {
    FStaffGrid->SetCells(ColKey, row, service->Key());
    FStaffGrid->SetObjects(ColKey, row, service);
    FStaffGrid->SetCells(ColName, row, service->Name());
    // A service without a stored count shows 0.0; value() does not add an entry to the draft.
    FStaffGrid->SetCells(ColCount, row,
                         FormatFloat(CountFormat, FDraft->StaffCounts().value(service->Key(), 0)));
    ++row;
  }
}

QString TShopDailyDataEditor::StaffCountField(int ARow) const {
  return FStaffGrid->Cells(ColName, ARow) + QStringLiteral("のスタッフ数");
}

bool TShopDailyDataEditor::CheckInput() {
  // On a closed day the inputs are hidden and ApplyDialog stores zeros in place of them, so their
  // texts do not matter.
  if (!FCBoxActive->isChecked()) return true;
  // The number is not needed here; the call is made for its check, under the caption the user
  // sees.
  StrictFloat(FEBoxSalesRate->text(), QStringLiteral("売上比率"));
  // Closing must be later than opening within the same day: 10:00 to 10:00 is refused, and so is
  // 22:00 to 02:00.
  if (FDBoxOpen->time() >= FDBoxClose->time())
    throw EValidationError(QStringLiteral("営業時間の指定が不正です"));
  // The staff grid is hidden in define mode, so its cells are neither checked here nor stored by
  // ApplyDialog.
  if (FDefineMode) return true;
  for (int row = 1; row < FStaffGrid->RowCount(); ++row)
    if (FStaffGrid->Objects(ColKey, row))
      StrictFloat(FStaffGrid->Cells(ColCount, row), StaffCountField(row));
  return true;
}

void TShopDailyDataEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  TShopDailyData& draft = *FDraft;
  // The day kind is not shown in define mode and keeps its value there.
  if (!FDefineMode) draft.SetIsWeekend(FRadioWeekend->isChecked());
  // Set first, because the branch below follows the draft's new state.
  draft.SetActive(FCBoxActive->isChecked());
  if (draft.Active()) {
    draft.SetSalesRate(StrictFloat(FEBoxSalesRate->text(), QStringLiteral("売上比率")));
    draft.SetOpenTime(FromTime(FDBoxOpen->time()));
    draft.SetCloseTime(FromTime(FDBoxClose->time()));
    // Stored in both modes. Outside define mode the combo is hidden and still holds the line
    // LoadDraftControls selected.
    draft.SetMenuSheetKey(GetComboKey(FComboMenuSheet));
    if (!FDefineMode)
      for (int row = 1; row < FStaffGrid->RowCount(); ++row)
        if (FStaffGrid->Objects(ColKey, row))
          draft.StaffCounts()[FStaffGrid->Cells(ColKey, row)] =
              StrictFloat(FStaffGrid->Cells(ColCount, row), StaffCountField(row));
  } else {
    // Closing a day clears its figures in the draft, including those typed before 営業 was unticked;
    // the menu sheet key is kept.
    draft.SetSalesRate(0);
    draft.SetOpenTime(THMTime());
    draft.SetCloseTime(THMTime());
    // Runs over all counts in the draft, also those of services the grid does not list; the
    // entries stay, with 0.
    for (double& count : draft.StaffCounts()) count = 0;
  }
  // Compared with the target, so an edit that was undone before OK does not count as a change.
  // Without a target the result is modified.
  SetModified(!FDailyData || !draft.Equals(FDailyData));
}

// The shared editor keeps its mode, title and target from the last use, so a caller sets those it
// depends on before Execute.
TShopDailyDataEditor& GetShopDailyDataEditor() {
  return DialogHolder().Get<TShopDailyDataEditor>();
}

}  // namespace pelok
