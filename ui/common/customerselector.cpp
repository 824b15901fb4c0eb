/*
 * Turns a search word into one chosen customer. Search sends the word, the shop limit and the sort
 * expression to SimpleSearch and fills the grid; the grid's current row is then the answer that
 * SelectedKey reads. Execute and Find both put their word into the edit and go through Search,
 * while the extra buttons and OK store what the user wants done in FSelectResult before the dialog
 * ends. The customer card is fed from the same current row and shop key. Controls are made in
 * CreateControls, so public entry points call Initialize before they touch the edit or the grid.
 */
#include "ui/common/customerselector.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/customersearchsettings.h"
#include "databases/storagerows.h"
#include "lib/baselist.h"
#include "lib/birthdays.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/persons.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "ui/common/customercard.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/enteraction.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: only the header row, from the column looks the grid's painting also reads.
namespace pelok {

namespace {

// One grid column; its place in ColumnLooks is its TColumn number.
struct TColumnLook {
  const char* Heading;
  int Width;
  const char* Sort;  // the quick search's sort expression; empty: none
};

// The order must follow TColumn, since InitControls, Search and the header click use the column
// number as index. With FSortCol 3 and FSortDesc set, Search sends "name DESC".
const TColumnLook ColumnLooks[TCustomerSelector::ColumnCount] = {
    {"", 28, ""},
    {"店舗", 80, "displayShopKey"},
    {"ID", 64, "code"},
    {"名前", 92, "name"},
    {"かな", 92, "kana"},
    {"性別", 36, "sexuality"},
    {"年齢", 36, "birthday"},
    {"前回来店日", 136, "lastDate"},
    {"前回担当者", 86, "lastStaffKey"},
};

// Indexed by TCustomerSelectResult: a new result needs its caption at the same place.
const char16_t* const ResultCaptions[CustomerSelectResultCount] = {u"キャンセル", u"OK",   u"来店",
                                                                   u"予約",       u"編集", u"情報"};

const QString NoSelectionMessage = QStringLiteral("顧客が選択されていません");
// Serves both as the edit's placeholder and as the message of a search without a word.
const QString EnterWordMessage = QStringLiteral("文字を入力してください");
const int CustomerIconSize = 18;
const int CustomerPictureSize = 64;

}  // namespace

QString GetCustomerSelectResultCaption(TCustomerSelectResult AValue) {
  // Checked before the array is read, so a number outside the enumeration gives an empty caption.
  if (AValue < 0 || AValue >= CustomerSelectResultCount) return QString();
  return QString::fromUtf16(ResultCaptions[AValue]);
}

TCustomerSelector::TCustomerSelector(QWidget* AParent)
    : TBaseDialog(AParent),
      FShopList(std::make_unique<TShopList>(true)),
      FStaffList(std::make_unique<TStaffList>(true)) {
  setObjectName(QStringLiteral("CustomerSelector"));
  setWindowTitle(QStringLiteral("顧客検索"));
  SetEnabledCancel(true);
}

TCustomerSelector::~TCustomerSelector() {
  // The combo's lines point into the shop list.
  if (FComboShop) FComboShop->clear();
}

// Loads the two lists that ShopName and StaffName look in, then builds the controls from top to
// bottom. The shop combo stays without lines here; RefreshDialog fills it.
void TCustomerSelector::CreateControls() {
  Database().LoadShops(*FShopList, false);
  Database().LoadStaffs(QString(), *FStaffList, false);

  auto* main = new QVBoxLayout(ClientArea());
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  auto* panelInput = new QWidget(ClientArea());
  panelInput->setObjectName(QStringLiteral("PanelInput"));
  panelInput->setFixedHeight(78);
  auto* input = new QGridLayout(panelInput);
  input->setContentsMargins(8, 7, 8, 4);
  input->setHorizontalSpacing(8);
  input->setVerticalSpacing(4);
  FImageIcon = new QLabel(panelInput);
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(CustomerPictureSize, CustomerPictureSize);
  FEBoxSearch = new QLineEdit(panelInput);
  FEBoxSearch->setObjectName(QStringLiteral("EBoxSearch"));
  FEBoxSearch->setPlaceholderText(EnterWordMessage);
  FEBoxSearch->setMinimumWidth(280);
  // Made without a picture; InitControls sets the icon once the resources are asked for.
  FButtonSearch = FEBoxSearch->addAction(QIcon(), QLineEdit::TrailingPosition);
  FButtonSearch->setObjectName(QStringLiteral("ButtonSearch"));
  FButtonSearch->setToolTip(QStringLiteral("検索"));
  FComboShop = new QComboBox(panelInput);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setMinimumWidth(160);
  FButtonInfo = new QPushButton(QStringLiteral("情報"), panelInput);
  FButtonInfo->setObjectName(QStringLiteral("ButtonInfo"));
  // Right to left puts the button's icon behind its text, where the chevron points towards the
  // card.
  FButtonInfo->setLayoutDirection(Qt::RightToLeft);
  FLabelSearchResult = new QLabel(panelInput);
  FLabelSearchResult->setObjectName(QStringLiteral("LabelSearchResult"));
  input->addWidget(FImageIcon, 0, 0, 2, 1, Qt::AlignTop);
  input->addWidget(FEBoxSearch, 0, 1);
  input->addWidget(FLabelSearchResult, 1, 1);
  // The empty column takes the spare width and so keeps the shop combo and the info button at the
  // right edge.
  input->setColumnStretch(2, 1);
  input->addWidget(FComboShop, 0, 3);
  input->addWidget(FButtonInfo, 1, 3, Qt::AlignRight);
  main->addWidget(panelInput);

  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("CustomerSelector_Main"));
  main->addWidget(FGrid, 1);

  // Enter searches; it does not close the dialog.
  SetEnterAction(FEBoxSearch, [this] { Search(false); });
  // Unlike Enter in the edit, the search button tells the user when the word is missing.
  connect(FButtonSearch, &QAction::triggered, this, Guarded([this] { Search(true); }));
  // A choice by the user changes the limit for the next search and starts none itself. Code that
  // fills the combo blocks this signal, or clearing the lines would overwrite FShopKey.
  connect(FComboShop, &QComboBox::currentIndexChanged, this,
          Guarded([this] { FShopKey = GetComboKey(FComboShop); }));
  connect(FButtonInfo, &QPushButton::clicked, this, Guarded([this] { ButtonInfoClick(); }));

  // May be nullptr when no card is registered, so each use of FViewer tests it first.
  FViewer = NewCustomerCard();
  if (FViewer) {
    // A window of its own beside the dialog, freed with it.
    FViewer->setParent(this, Qt::Tool);
    FViewer->SetEnabledToolButton(false);
    // The card beside the list must show the list's customer, not one announced by another screen.
    FViewer->SetIgnoreMessage(true);
  }
  FSortCol = 0;
  FSortDesc = false;
}

void TCustomerSelector::InitControls() {
  FGrid->SetColCount(ColumnCount);
  // The header and one blank row: the grid keeps this shape while nothing is found.
  FGrid->SetRowCount(2);
  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(1);
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  for (int col = 0; col < ColumnCount; ++col) {
    FGrid->SetColWidths(col, ColumnLooks[col].Width);
    FGrid->SetCells(col, 0, QString::fromUtf8(ColumnLooks[col].Heading));
  }
  // Every column in view beside the vertical scroll bar.
  FGrid->setMinimumSize(FGrid->TotalGridWidth() + 2 * FGrid->frameWidth() +
                            FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2,
                        360);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridCellParam(ACol, ARow, AParam);
  };
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] { GridFixedClick(ACol, ARow); });
  };
  FGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] { GridCellClick(ACol, ARow); });
  };

  TBaseDialog::InitControls();

  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(CustomerIconSize));
    FPersonImage = resources->ImageIndex(QStringLiteral("person"), CustomerIconSize);
    FArrowUpImage = resources->ImageIndex(QStringLiteral("arrow-up-b"), CustomerIconSize);
    FArrowDownImage = resources->ImageIndex(QStringLiteral("arrow-down-b"), CustomerIconSize);
    FButtonSearch->setIcon(NamedIcon(QStringLiteral("search"), 24));
  }
  FImageIcon->setPixmap(DialogPicture(QStringLiteral("person"), CustomerPictureSize));
  FButtonInfo->setFixedHeight(FEBoxSearch->sizeHint().height());
  FButtonInfo->setEnabled(FViewer != nullptr);
  SetInfoIcon(false);
  TUIUtils::AutoButtonWidth(FButtonInfo);
  // The search starts limited to the account's own shop. RefreshDialog selects FShopKey again
  // after filling the combo, so the key counts and not the line shown here.
  SetShopKey(Account().ShopKey());
  FEBoxSearch->clear();
  SetActiveControl(FEBoxSearch);
}

void TCustomerSelector::RefreshDialog() {
  // The combo's lines point into the shop list: emptied before it reloads.
  const QSignalBlocker blocker(FComboShop);
  FComboShop->clear();
  Database().LoadShops(*FShopList, false);
  TStringList lines;
  // The line for all shops carries no shop object; its counterpart in FShopKey is the empty key.
  lines.AddObject(QStringLiteral("全店舗"), nullptr);
  for (TShop* shop : *FShopList) lines.AddObject(shop->DisplayName(), shop);
  AssignPickList(FComboShop, lines);
  // Clearing the combo lost its selection; FShopKey was kept by the blocked signal and brings it
  // back.
  SetComboKey(FComboShop, FShopKey);
  SetInfoIcon(false);
  TBaseDialog::RefreshDialog();
  FButtonInfo->setEnabled(FViewer != nullptr);
}

// Stores the key first and then moves the combo silently, so the change handler does not run for a
// change made in code. It starts no search.
void TCustomerSelector::SetShopKey(const QString& AValue) {
  if (AValue == FShopKey) return;
  FShopKey = AValue;
  const QSignalBlocker blocker(FComboShop);
  SetComboKey(FComboShop, AValue);
}

QString TCustomerSelector::SelectedKey() const {
  if (!FGrid) return QString();
  const int row = FGrid->Row();
  // With one fixed row and a row count of 2, row 1 alone passes. The blank row of an empty result
  // also passes, but its key cell is empty, and callers take that as no selection.
  if (row < FGrid->FixedRows() || row >= FGrid->RowCount()) return QString();
  return FGrid->Cells(colKey, row);
}

// The pointers are borrowed: the next SetUpResultButtons frees the buttons behind them.
std::vector<QPushButton*> TCustomerSelector::AdditionalButtons() const {
  std::vector<QPushButton*> buttons;
  for (const auto& button : FAdditionalButtons) buttons.push_back(button.get());
  return buttons;
}

QString TCustomerSelector::ShopName(const QString& AKey) const {
  // A key the list lacks gives an empty name and so a blank cell, not an error.
  const TShop* shop = TBaseList<TShop>::Find(*FShopList, AKey);
  return shop ? shop->DisplayName() : QString();
}

QString TCustomerSelector::StaffName(const QString& AKey) const {
  const TStaff* staff = TBaseList<TStaff>::Find(*FStaffList, AKey);
  return staff ? staff->DisplayName() : QString();
}

// Goes back to the header and one blank row and puts the current row on it, so that SelectedKey
// cannot give a customer of the earlier search.
void TCustomerSelector::ClearResult() {
  FGrid->Clear(true);
  FGrid->SetRowCount(2);
  FGrid->SetRow(1);
  FFound = 0;
  FLabelSearchResult->clear();
}

void TCustomerSelector::Search(bool AShowMessage) {
  // Search is public and may be the first call; the edit and the grid are null until the controls
  // are made.
  Initialize();
  const QString word = FEBoxSearch->text();
  if (word.isEmpty()) {
    if (AShowMessage) ShowMessage(EnterWordMessage);
    return;
  }
  // Column 0 has an empty sort expression, and then no DESC is added either, since it would stand
  // alone.
  QString sort = QString::fromUtf8(ColumnLooks[FSortCol].Sort);
  if (!sort.isEmpty() && FSortDesc) sort += QStringLiteral(" DESC");

  // Emptied before the query: if SimpleSearch throws, the rows of the previous word are already
  // gone.
  ClearResult();
  const TQueryResult rows = Database().SimpleSearch(word, FShopKey, sort);
  // Names are looked up once per key, not once per row.
  QHash<QString, QString> shops;
  QHash<QString, QString> staffs;
  // Returns the remembered name or looks it up and remembers it, an empty name included. A result
  // of 200 rows from 3 shops asks ShopName 3 times.
  auto name = [](QHash<QString, QString>& ACache, const QString& AKey, auto ALookUp) {
    auto found = ACache.constFind(AKey);
    if (found == ACache.constEnd()) found = ACache.insert(AKey, ALookUp(AKey));
    return *found;
  };
  const TDateTime today = Date();
  const QString none = QStringLiteral("-");
  // One row more than the customers for the header, but at least 2: no customer gives 2 rows, five
  // give 6.
  FGrid->SetRowCount(qMax(2, rows.RecordCount() + 1));
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    const int line = i + 1;
    // A customer without a last visit shows "-" for both the date and the staff, whose key then
    // has no meaning.
    const bool visited = !row.IsNull(QStringLiteral("lastDate"));
    const QString shopKey = row.Str(QStringLiteral("displayShopKey"));
    const QString staffKey = row.Str(QStringLiteral("lastStaffKey"));
    // The cells stand in TColumn order. The first holds the customer key, which SelectedKey reads
    // back although the grid paints a picture there.
    FGrid->SetRows(
        line,
        {row.Str(QStringLiteral("customerKey")),
         name(shops, shopKey, [this](const QString& AKey) { return ShopName(AKey); }),
         row.Str(QStringLiteral("code")), row.Str(QStringLiteral("name")),
         row.Str(QStringLiteral("kana")),
         GetSexualityCaption(static_cast<qint8>(row.Int(QStringLiteral("sexuality")))),
         TBirthday::GetAgeString(row.Time(QStringLiteral("birthday")), today),
         visited ? FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"),
                                  row.Time(QStringLiteral("lastDate")))
                 : none,
         visited ? name(staffs, staffKey, [this](const QString& AKey) { return StaffName(AKey); })
                 : none});
    ++FFound;
  }
  // The first customer becomes the current row, so OK directly after a search takes it, and Find
  // can return true for a single hit with SelectedKey already right.
  FGrid->SetRow(1);
  FLabelSearchResult->setText(QStringLiteral("%1 人の顧客が見つかりました").arg(FFound));
}

// Asked by the grid for the look of a cell: the sorted column's header gets a darker ground and an
// arrow, data cells their alignment or the person picture.
void TCustomerSelector::GridCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < FGrid->FixedRows()) {
    // Column 0 is no sort.
    if (ACol != FSortCol || FSortCol == 0) return;
    AParam.BackColor = palette().color(QPalette::Mid);
    AParam.ImageIndex = FSortDesc ? FArrowDownImage : FArrowUpImage;
    return;
  }
  // The blank row of an empty result gets no person picture.
  if (FGrid->Cells(colKey, ARow).isEmpty()) return;
  switch (ACol) {
    case colKey:
      AParam.DrawStyle = cdsImage;
      // In image style the text is the number of the picture; this replaces the key for painting,
      // while the cell itself keeps it.
      AParam.Text = QString::number(FPersonImage);
      break;
    case colCode:
    case colAge:
    case colLastDate:
      AParam.Alignment = taRightJustify;
      break;
    case colSexuality:
      AParam.Alignment = taCenter;
      break;
    default:
      break;
  }
}

// Sorts by asking the database again, not by moving rows. The direction is kept when the column
// changes: after "name DESC" a click on column 4 gives "kana DESC", and a second click there
// "kana".
void TCustomerSelector::GridFixedClick(int ACol, int ARow) {
  if (ARow >= FGrid->FixedRows() || ACol < 0 || ACol >= ColumnCount) return;
  if (ACol == FSortCol)
    FSortDesc = !FSortDesc;
  else
    FSortCol = ACol;
  // Search returns early without a word, so the moved arrow needs a repaint of its own.
  FGrid->viewport()->update();
  Search(false);
}

void TCustomerSelector::GridCellClick(int, int ARow) {
  if (!FViewer || ARow < FGrid->FixedRows()) return;
  // The card follows the list also while it is hidden.
  FViewer->SetShopKey(FShopKey);
  // Set after the shop, because setting the key is what loads and shows the customer.
  FViewer->SetCustomerKey(FGrid->Cells(colKey, ARow));
}

void TCustomerSelector::SetInfoIcon(bool AOpen) {
  if (TResourceModule* resources = ResourceModule())
    resources->AttachButton(
        AOpen ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right"), CustomerIconSize,
        FButtonInfo);
}

// Opens or closes the card. When it opens it gets the current shop and row anew, as the selection
// may have changed without a click on a cell.
void TCustomerSelector::ButtonInfoClick() {
  if (!FViewer) return;
  if (FViewer->isVisible()) {
    FViewer->close();
    SetInfoIcon(false);
    return;
  }
  // Beside the dialog, as high as it; kept on the screen.
  const QRect frame = frameGeometry();
  int left = frame.right() + 2;
  if (const QScreen* display = screen()) {
    const int screenWidth = display->geometry().width();
    if (left + FViewer->width() > screenWidth) left = screenWidth - FViewer->width() - 2;
  }
  FViewer->setGeometry(left, frame.top(), FViewer->width(), frame.height());
  FViewer->SetShopKey(FShopKey);
  // Without a selected customer the card receives an empty key.
  FViewer->SetCustomerKey(SelectedKey());
  FViewer->show();
  SetInfoIcon(true);
}

// Hiding passes here whichever way the dialog ends, so the card window goes with it. RefreshDialog
// later sets the button's icon back to closed.
void TCustomerSelector::setVisible(bool AVisible) {
  TBaseDialog::setVisible(AVisible);
  if (!AVisible && FViewer && FViewer->isVisible()) FViewer->close();
}

// Reports a missing customer by throwing and does not return false, so the extra buttons stop here
// just as OK does.
bool TCustomerSelector::CheckInput() {
  if (SelectedKey().isEmpty()) throw EValidationError(NoSelectionMessage);
  return true;
}

void TCustomerSelector::AfterOK() {
  FSelectResult = csrSelected;
}

void TCustomerSelector::SetUpResultButtons(TCustomerSelectResults AResults) {
  // Freed before the new ones are made: the old buttons must have left the layout, since the new
  // ones are inserted at positions counted from 1.
  FAdditionalButtons.clear();
  FAdditionalButtons = LayoutCustomerResultButtons(
      *this, AResults, [this](TCustomerSelectResult AResult) { ResultButtonClick(AResult); });
}

std::vector<std::unique_ptr<QPushButton>> LayoutCustomerResultButtons(
    TBaseDialog& ADialog, TCustomerSelectResults AResults,
    const std::function<void(TCustomerSelectResult)>& AOnClick) {
  ADialog.ButtonCancel()->setVisible(true);
  ADialog.ButtonOK()->setVisible(AResults.Contains(csrSelected));
  std::vector<std::unique_ptr<QPushButton>> buttons;
  // Relies on the bottom panel having a horizontal layout with the stretch as its first item.
  auto* layout = static_cast<QHBoxLayout*>(ADialog.PanelBottom()->layout());
  // After the stretch, in order: the last one stands nearest to OK (or Cancel).
  int index = 1;
  // This fixed order decides the places, not the caller's set. With csrVisit and csrEdit in the
  // set, 来店 goes to position 1 and 編集 to position 2, next to OK.
  for (TCustomerSelectResult result : {csrVisit, csrReserve, csrEdit, csrInformation}) {
    if (!AResults.Contains(result)) continue;
    auto button = std::make_unique<QPushButton>(GetCustomerSelectResultCaption(result),
                                                ADialog.PanelBottom());
    SetObjectTag(button.get(), result);
    button->setFont(ADialog.ButtonOK()->font());
    button->setFixedSize(ADialog.ButtonOK()->minimumWidth(), ADialog.ButtonOK()->minimumHeight());
    // The click keeps its own copy of AOnClick, because the caller's function object may be gone
    // by then.
    QObject::connect(button.get(), &QPushButton::clicked, &ADialog,
                     Guarded([AOnClick, result] { AOnClick(result); }));
    layout->insertWidget(index++, button.get());
    buttons.push_back(std::move(button));
  }
  layout->setSpacing(8);
  return buttons;
}

void TCustomerSelector::ResultButtonClick(TCustomerSelectResult AResult) {
  if (!CheckInput()) return;
  // Stored before done, as Execute reads it once the dialog has ended.
  FSelectResult = AResult;
  done(mrOk);
}

TCustomerSelectResult TCustomerSelector::Execute(const QString& AWord,
                                                 TCustomerSelectResults AResults) {
  Initialize();
  // Forgets the previous run's result before anything in this run can fail.
  FSelectResult = csrCanceled;
  FEBoxSearch->setText(AWord);
  SetUpResultButtons(AResults);
  // An empty word searches nothing: the list of an earlier search must not stay offered.
  if (AWord.isEmpty())
    ClearResult();
  else
    Search(false);
  if (!TBaseDialog::Execute()) return csrCanceled;
  // Read, changed in one field and written back, so the other search settings keep their values.
  TCustomerSearchSettings search = ReadCustomerSearchSettings(LocalSetting());
  search.LastShopKey = FShopKey;
  WriteCustomerSearchSettings(LocalSetting(), search);
  return FSelectResult;
}

bool TCustomerSelector::Execute(const QString& AWord) {
  // Cancel is offered whether or not the set names it; here it just completes the set.
  return Execute(AWord, {csrCanceled, csrSelected}) == csrSelected;
}

bool TCustomerSelector::Find(const QString& AWord) {
  if (AWord.isEmpty()) return Execute(AWord);
  Initialize();
  FEBoxSearch->setText(AWord);
  Search(false);
  // One hit answers at once. With none or several the dialog opens on the list just filled,
  // without a second search.
  if (FFound == 1) return true;
  SetUpResultButtons({csrCanceled, csrSelected});
  return TBaseDialog::Execute();
}

TCustomerSelector& GetCustomerSelector() {
  return DialogHolder().Get<TCustomerSelector>();
}

}  // namespace pelok
