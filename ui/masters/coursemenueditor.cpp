/*
 * Edits a course, a menu made up of other menus, on a private copy, FDraft. SetCourseMenu fills
 * the draft and shows it; adding, deleting, pricing and tax changes go straight into the draft,
 * and the totals are worked out again from its items. ApplyDialog brings in the remaining edits,
 * and CommitTarget copies the draft back to the caller's menu, so it has to come last. FFilling
 * marks the times when code, not the user, changes the tax combos. FMasterSheet supplies the
 * normal prices that the course prices are compared with.
 */
#include "ui/masters/coursemenueditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/tax.h"
#include "ui/common/menukindimages.h"
#include "ui/common/menuselector.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/keyfilter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: an editing grid of the course's items the user types into.
namespace pelok {

namespace {

// ccColumnCount is no column but the number of them; it sizes the width and header tables in
// InitControls, so new columns go before it.
enum TCourseColumn : int { ccIcon, ccName, ccNormalPrice, ccUnitPrice, ccColumnCount };

// The rate of a menu's own prices: its stored rate, today's when it keeps none (-1 asks
// TPrice for today's).
double OwnTaxRate(const TSaleMenu& AMenu) {
  return AMenu.TaxRate() > 0 ? AMenu.TaxRate() : -1;
}

}  // namespace

TCourseMenuEditor::TCourseMenuEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TSaleMenu>(mkCourse)) {}

// The grid is a child widget, and Qt deletes it only in the base destructor, when this class's
// members are already gone. The handlers capture this and are therefore removed here.
TCourseMenuEditor::~TCourseMenuEditor() {
  if (FCourseGrid) {
    FCourseGrid->OnGetCellParam = nullptr;
    FCourseGrid->OnSetEditText = nullptr;
  }
}

// Does nothing for a new course, where SetCourseMenu was given nullptr. Name, memo and comment
// reach the draft only in ApplyDialog, so without that call they would be missing from the copy.
void TCourseMenuEditor::CommitTarget() {
  if (FCourseMenu) FCourseMenu->Assign(FDraft.get());
}

// The caller's menu is kept by pointer and must stay alive until CommitTarget. The refresh has to
// follow at once, because the grid still refers to the items the draft had before.
void TCourseMenuEditor::SetCourseMenu(TSaleMenu* AValue) {
  FCourseMenu = AValue;
  if (AValue)
    FDraft->Assign(AValue);
  else
    FDraft = std::make_unique<TSaleMenu>(mkCourse);
  RefreshCourseMenu();
}

void TCourseMenuEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);

  auto* panelMain = new QWidget(ClientArea());
  panelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* mainLayout = new QVBoxLayout(panelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panelMain, 1);

  auto* top = new QHBoxLayout;
  FEBoxName = NewEdit(panelMain, "EBoxName");
  FEBoxName->setPlaceholderText(QStringLiteral("名称を入力してください"));
  FEBoxName->setToolTip(QStringLiteral("名称を入力してください"));
  top->addWidget(new QLabel(QStringLiteral("名前："), panelMain));
  top->addWidget(FEBoxName, 1);
  mainLayout->addLayout(top);
  auto* note = new QLabel(
      QStringLiteral("コース料金になるように各メニューの料金を調整してください"), panelMain);
  note->setObjectName(QStringLiteral("LabelNote"));
  mainLayout->addWidget(note);

  auto* gridRow = new QHBoxLayout;
  FCourseGrid = new TExGrid(panelMain);
  FCourseGrid->setObjectName(QStringLiteral("CourseGrid"));
  FCourseGrid->setMinimumSize(440, 200);
  gridRow->addWidget(FCourseGrid, 1);
  auto* panelTool = new QWidget(panelMain);
  panelTool->setObjectName(QStringLiteral("PanelTool"));
  auto* toolLayout = new QVBoxLayout(panelTool);
  toolLayout->setContentsMargins(0, 0, 0, 0);
  FButtonAdd = new QPushButton(QStringLiteral("追加"), panelTool);
  FButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
  FButtonDel = new QPushButton(QStringLiteral("削除"), panelTool);
  FButtonDel->setObjectName(QStringLiteral("ButtonDel"));
  toolLayout->addWidget(FButtonAdd);
  toolLayout->addWidget(FButtonDel);
  toolLayout->addStretch(1);
  gridRow->addWidget(panelTool);
  mainLayout->addLayout(gridRow, 1);

  auto* panelTotal = new QWidget(panelMain);
  panelTotal->setObjectName(QStringLiteral("PanelTotal"));
  auto* totals = new QGridLayout(panelTotal);
  totals->setContentsMargins(0, 0, 0, 0);
  FEBoxPriceOrg = NewEdit(panelTotal, "EBoxPriceOrg");
  FEBoxPrice = NewEdit(panelTotal, "EBoxPrice");
  // Both amounts are worked out by RecalcCoursePrice; the course price changes only through the
  // unit prices in the grid.
  for (QLineEdit* edit : {FEBoxPriceOrg, FEBoxPrice}) {
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFixedWidth(100);
  }
  FLabelOffRate = new QLabel(panelTotal);
  FLabelOffRate->setObjectName(QStringLiteral("LabelOffRate"));
  FComboTaxType = new QComboBox(panelTotal);
  FComboTaxType->setObjectName(QStringLiteral("ComboTaxType"));
  // The index is cast to TTaxType and back, so the entries must keep the order of that enum.
  FComboTaxType->addItems(
      {QStringLiteral("税なし"), QStringLiteral("外税"), QStringLiteral("内税")});
  FComboTaxRate = new QComboBox(panelTotal);
  FComboTaxRate->setObjectName(QStringLiteral("ComboTaxRate"));
  FEBoxMemo = NewEdit(panelTotal, "EBoxMemo");
  FMBoxComment = new QPlainTextEdit(panelTotal);
  FMBoxComment->setObjectName(QStringLiteral("MBoxComment"));
  FMBoxComment->setFixedHeight(60);
  FEBoxMinutes = NewEdit(panelTotal, "EBoxMinutes");
  FEBoxMinutes->setFixedWidth(80);
  FEBoxMinutes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AllowOnlyChars(FEBoxMinutes, QStringLiteral("0123456789"));

  totals->addWidget(new QLabel(QStringLiteral("通常料金の合計："), panelTotal), 0, 0);
  totals->addWidget(FEBoxPriceOrg, 0, 1);
  totals->addWidget(new QLabel(QStringLiteral("コース料金："), panelTotal), 0, 2);
  totals->addWidget(FEBoxPrice, 0, 3);
  auto* taxRow = new QHBoxLayout;
  taxRow->addWidget(FComboTaxType);
  taxRow->addWidget(FComboTaxRate);
  taxRow->addStretch(1);
  totals->addLayout(taxRow, 0, 4);
  totals->addWidget(FLabelOffRate, 1, 1, 1, 4);
  totals->addWidget(new QLabel(QStringLiteral("備考："), panelTotal), 2, 0);
  totals->addWidget(FEBoxMemo, 2, 1, 1, 4);
  totals->addWidget(new QLabel(QStringLiteral("説明："), panelTotal), 3, 0, Qt::AlignTop);
  totals->addWidget(FMBoxComment, 3, 1, 1, 4);
  totals->addWidget(new QLabel(QStringLiteral("所要時間[分]："), panelTotal), 4, 0);
  totals->addWidget(FEBoxMinutes, 4, 1);
  totals->setColumnStretch(4, 1);
  mainLayout->addWidget(panelTotal);
  SetActiveControl(FEBoxName);

  connect(FButtonAdd, &QPushButton::clicked, this, Guarded([this] { ButtonAddClick(); }));
  connect(FButtonDel, &QPushButton::clicked, this, Guarded([this] { ButtonDelClick(); }));
  // Without the FFilling test, filling the combos would run the handler and write their passing
  // state into the draft.
  connect(FComboTaxType, &QComboBox::currentIndexChanged, this, Guarded([this] {
            if (!FFilling) ComboTaxTypeChange();
          }));
  connect(FComboTaxRate, &QComboBox::currentIndexChanged, this, Guarded([this] {
            if (!FFilling) ComboTaxTypeChange();
          }));
  connect(FEBoxMinutes, &QLineEdit::textChanged, this,
          Guarded([this](const QString& AText) { EBoxMinutesChange(AText); }));
}

void TCourseMenuEditor::InitControls() {
  TBaseDialog::InitControls();
  SetImageName(QStringLiteral("merge"));
  SetEnabledCancel(true);
  setWindowTitle(QStringLiteral("コースメニュー"));
  // The grid as a whole is editable; CourseGridGetCellParam then closes the name and normal price
  // cells, leaving the unit price to type into.
  FCourseGrid->SetReadOnly(false);
  FCourseGrid->SetColCount(ccColumnCount);
  FCourseGrid->SetRowCount(2);
  FCourseGrid->SetFixedCols(1);
  FCourseGrid->SetFixedRows(1);
  const int widths[ccColumnCount] = {28, 200, 80, 80};
  const QString headers[ccColumnCount] = {QString(), QStringLiteral("名称"),
                                          QStringLiteral("通常料金"), QStringLiteral("コース単価")};
  for (int col = 0; col < ccColumnCount; ++col) {
    FCourseGrid->SetColWidths(col, widths[col]);
    FCourseGrid->SetCells(col, 0, headers[col]);
  }
  FCourseGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    CourseGridGetCellParam(ACol, ARow, AParam);
  };
  FCourseGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    RunGuarded([&] { CourseGridSetEditText(ACol, ARow, AValue); });
  };
  AttachDialogPicture(FImageIcon, QStringLiteral("merge"));
  if (TResourceModule* resources = ResourceModule()) {
    FCourseGrid->SetImages(resources->ImageLists(18));
    // Looked up once here because CourseGridGetCellParam needs an index for each icon cell it is
    // asked about. The 18 matches the image list set above.
    for (int i = 0; i < 4; ++i)
      FKindImages[i] = resources->ImageIndex(QString::fromLatin1(MenuKindImages[i]), 18);
    resources->AttachButton(QStringLiteral("plus"), 18, FButtonAdd);
    resources->AttachButton(QStringLiteral("close"), 18, FButtonDel);
  }
  // Filling the pick list moves the combo's index, which must not count as a choice of the user.
  FFilling = true;
  TTax::AttachRates(&FRates);
  AssignPickList(FComboTaxRate, FRates);
  FFilling = false;
}

void TCourseMenuEditor::RefreshCourseMenu() {
  Initialize();
  // Loaded before RefreshCourseItems, which looks up the normal prices in it. The sheet may be
  // null; the items then show "-".
  FMasterSheet = Database().LoadMasterMenuSheet();
  // Needed for the order below: setting the tax type would otherwise run ComboTaxTypeChange, which
  // writes the rate combo's old choice into the draft before the draft's own rate is read for that
  // combo.
  FFilling = true;
  FEBoxName->setText(FDraft->Name());
  FEBoxMemo->setText(FDraft->Memo());
  FComboTaxType->setCurrentIndex(int(FDraft->TaxType()));
  FComboTaxRate->setCurrentIndex(TTax::FindRate(&FRates, FDraft->TaxRate()));
  FMBoxComment->setPlainText(FDraft->Comment());
  FFilling = false;
  ShowCourseMinutes();
  RefreshCourseItems();
}

TSaleMenu* TCourseMenuEditor::RowMenu(int ARow) const {
  if (ARow < 1 || ARow >= FCourseGrid->RowCount()) return nullptr;
  // The icon cell's object links a row to its item; a row without one gives nullptr.
  return dynamic_cast<TSaleMenu*>(FCourseGrid->Objects(ccIcon, ARow));
}

// Rebuilds all rows from the draft, with amounts in the course's tax type. The grid keeps bare
// pointers to the draft's items, so this must follow each change of the item list.
void TCourseMenuEditor::RefreshCourseItems() {
  const TTaxType taxType = FDraft->TaxType();
  FCourseGrid->Clear(true);
  int row = 1;
  for (TSaleMenu* item : FDraft->SubMenus()) {
    FCourseGrid->SetRowCount(std::max(row + 1, 2));
    FCourseGrid->SetObjects(ccIcon, row, item);
    // The key is not meant for display; CourseGridGetCellParam clears it and shows the kind's
    // icon.
    FCourseGrid->SetCells(ccIcon, row, item->Key());
    FCourseGrid->SetCells(ccName, row, item->Name());
    const TSaleMenu* master = FMasterSheet ? FMasterSheet->FindMenu(item->Key()) : nullptr;
    FCourseGrid->SetCells(ccNormalPrice, row,
                          master
                              ? FormatFloat(QStringLiteral("0"), master->Price().GetValue(taxType))
                              : QStringLiteral("-"));
    // Written without thousands separators, unlike the totals, because the user edits this text
    // and the cell takes integers only.
    FCourseGrid->SetCells(ccUnitPrice, row,
                          FormatFloat(QStringLiteral("0"), item->Price().GetValue(taxType)));
    ++row;
  }
  // After the loop, row is one past the last item: three items give 4 rows, header included. No
  // items would give 1, so 2 keeps an empty row.
  FCourseGrid->SetRowCount(std::max(row, 2));
  RecalcCoursePrice();
  FComboTaxRate->setVisible(taxType == ttInclude);
  FCourseGrid->viewport()->update();
}

// Normal 10000 and course 8000 give a discount of 2000 and a rate of 20.0. With a course price of
// 12000 the amount is -2000 and the rate stays at 0.0: only real discounts get a percentage.
QString TCourseMenuEditor::OffRateText(qint64 ANormalTotal, qint64 ACoursePrice) {
  const qint64 discount = ANormalTotal - ACoursePrice;
  // A normal total of 0 or below (possible with negative unit prices) has no rate.
  const double rate =
      discount > 0 && ANormalTotal > 0 ? double(discount) / double(ANormalTotal) * 100 : 0;
  return QStringLiteral("値引: ") + FormatFloat(QStringLiteral(",0"), double(discount)) +
         QStringLiteral(" (値引率: ") + QString::number(rate, 'f', 1) + QStringLiteral("% )");
}

// An item missing from the master sheet adds its course price but nothing to the normal total, in
// line with the "-" in its row. The sum is also stored as the draft's price, so ApplyDialog need
// not set it.
void TCourseMenuEditor::RecalcCoursePrice() {
  const TTaxType taxType = FDraft->TaxType();
  TPrice price;
  TPrice normal;
  for (TSaleMenu* item : FDraft->SubMenus()) {
    price += item->Price();
    if (const TSaleMenu* master = FMasterSheet ? FMasterSheet->FindMenu(item->Key()) : nullptr)
      normal += master->Price();
  }
  FDraft->SetPrice(price);
  FEBoxPrice->setText(FormatFloat(QStringLiteral(",0"), price.GetValue(taxType)));
  FEBoxPriceOrg->setText(FormatFloat(QStringLiteral(",0"), normal.GetValue(taxType)));
  FLabelOffRate->setText(OffRateText(normal.GetValue(taxType), price.GetValue(taxType)));
}

void TCourseMenuEditor::ShowCourseMinutes() {
  // The number comes from the draft, so textChanged must not send it back through
  // EBoxMinutesChange.
  const QSignalBlocker block(FEBoxMinutes);
  FEBoxMinutes->setText(FormatFloat(QStringLiteral("0"), FDraft->Minutes()));
}

void TCourseMenuEditor::CourseGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  TSaleMenu* menu = RowMenu(ARow);
  switch (ACol) {
    case ccIcon:
      AParam.Text.clear();
      // FKindImages is indexed by the kind, so a kind outside this range gets no image instead of
      // a read past the table.
      if (menu && menu->Kind() >= mkTech && menu->Kind() <= mkElse) {
        AParam.ImageIndex = FKindImages[menu->Kind()];
        AParam.ImageAlign = ciaLeft;
      }
      break;
    case ccName:
      AParam.AllowEdit = false;
      break;
    case ccNormalPrice:
      AParam.AllowEdit = false;
      AParam.Alignment = taRightJustify;
      AParam.TextColor = QColor(0x80, 0x80, 0x80);
      break;
    case ccUnitPrice:
      AParam.Alignment = taRightJustify;
      AParam.AllowKeyType = aktInteger;
      // The empty row of a course without items has no menu and cannot be typed into.
      AParam.AllowEdit = menu != nullptr;
      break;
    default:
      break;
  }
}

void TCourseMenuEditor::CourseGridSetEditText(int ACol, int ARow, const QString& AValue) {
  TSaleMenu* item = RowMenu(ARow);
  if (ACol != ccUnitPrice || !item) return;
  TPrice price = item->Price();
  price.SetValue(AValue, item->TaxType(), OwnTaxRate(*item));
  item->SetPrice(price);
  // Only the totals are renewed. RefreshCourseItems would clear the grid while the user is still
  // typing in it.
  RecalcCoursePrice();
}

void TCourseMenuEditor::ButtonAddClick() {
  TMenuSelector& selector = GetMenuSelector();
  selector.SetMenuSheetKey(QString());
  if (!selector.Execute()) return;
  int minutes = 0;
  for (TSaleMenu* menu : selector.SelectedMenus()) {
    // The course gets its own copy, so that a price changed here does not touch the selected menu.
    auto copy = std::make_unique<TSaleMenu>();
    copy->Assign(menu);
    // Set again for each menu, so the last one selected decides the course's tax type.
    FDraft->SetTaxType(menu->TaxType());
    minutes += menu->Minutes();
    FDraft->SubMenus().Add(copy.release());
  }
  {
    // The combo only follows the draft here. Its handler would also overwrite the draft's tax rate
    // with the combo's choice.
    FFilling = true;
    FComboTaxType->setCurrentIndex(int(FDraft->TaxType()));
    FFilling = false;
  }
  RefreshCourseItems();
  // The new items' minutes are added to what the course already has, including a number typed by
  // hand: 60 with two menus of 30 and 45 becomes 135.
  FDraft->SetMinutes(FDraft->Minutes() + minutes);
  ShowCourseMinutes();
}

void TCourseMenuEditor::ButtonDelClick() {
  // A course without items still shows one empty row: nothing to remove there.
  TSaleMenu* item = RowMenu(FCourseGrid->Row());
  if (!item) return;
  // Read from the item before it is removed below. The user may have typed a smaller total: 20
  // minus an item of 30 stops at 0.
  FDraft->SetMinutes(std::max(0, FDraft->Minutes() - item->Minutes()));
  // The row lets go of the item first, so that the grid holds no pointer to it once the list has
  // removed it.
  FCourseGrid->SetObjects(ccIcon, FCourseGrid->Row(), nullptr);
  FDraft->SubMenus().Remove(item);
  RefreshCourseItems();
  ShowCourseMinutes();
}

void TCourseMenuEditor::ComboTaxTypeChange() {
  // Serves both combos and therefore stores both values. With no selection the index is -1, which
  // counts as entry 0.
  FDraft->SetTaxType(TTaxType(std::max(0, FComboTaxType->currentIndex())));
  FDraft->SetTaxRate(TTax::SelectedRate(&FRates, FComboTaxRate->currentIndex()));
  RefreshCourseItems();
}

void TCourseMenuEditor::EBoxMinutesChange(const QString& AText) {
  // Empty text counts as 0 minutes. The edit is not rewritten, which would disturb the typing.
  FDraft->SetMinutes(StrToIntDef(AText, 0));
}

bool TCourseMenuEditor::CheckInput() {
  // Refusal comes as an exception carrying the message, never as false. An empty name passes here.
  if (FDraft->SubMenus().Count() == 0)
    throw EValidationError(QStringLiteral("メニュー項目が選択されていません"));
  return true;
}

void TCourseMenuEditor::ApplyDialog() {
  FDraft->SetName(FEBoxName->text());
  FDraft->SetMemo(FEBoxMemo->text());
  FDraft->SetComment(FMBoxComment->toPlainText());
  FDraft->SetMinutes(StrToIntDef(FEBoxMinutes->text(), 0));
  FDraft->SetTaxType(TTaxType(std::max(0, FComboTaxType->currentIndex())));
  // An included tax needs a rate to be worked out from the price. The draft has none if the user
  // never touched the tax combos, so it gets one from TTax here.
  if (FDraft->TaxType() == ttInclude && FDraft->TaxRate() == 0)
    FDraft->SetTaxRate(TTax::GetRate(0));
}

// The editor starts with an empty draft; callers pass their course through SetCourseMenu before
// they show it.
TCourseMenuEditor& GetCourseMenuEditor() {
  return DialogHolder().Get<TCourseMenuEditor>();
}

}  // namespace pelok
