/*
 * Lists a shop's customers page by page, chosen by kana, ID range, tag or customer type. Each
 * choice goes into one parameter object that remembers whether anything changed; RefreshList
 * queries the database only then and fills the grid, the title and the paging bar from the result.
 * InitForm creates the widgets, InitControls fills them once, and the first RefreshForm loads the
 * first list. Column 0 of the customer grid holds the customer's key, from which the edit, view
 * and delete actions and the selection message work. After a change is stored, the list is loaded
 * again where the customer belongs to it.
 */
#include "ui/customers/customerlistform.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/customeridrangesettings.h"
#include "databases/settings/customerscreensettings.h"
#include "databases/settings/localsettings.h"
#include "lib/baselist.h"
#include "lib/birthdays.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/masterkinds.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/commondialog.h"
#include "ui/common/customercard.h"
#include "ui/common/menucategoryselector.h"
#include "ui/common/namededitors.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/flowlayout.h"
#include "ui/controls/tagpanel.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/keyfilter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: a keypad of kana characters, not a list of records.
namespace pelok {

namespace {

// One string per keypad row, one character per cell. The row with three characters leaves its last
// two cells empty, and empty cells cannot be chosen.
const QString KanaRows[] = {QStringLiteral("あいうえお"), QStringLiteral("かきくけこ"),
                            QStringLiteral("さしすせそ"), QStringLiteral("たちつてと"),
                            QStringLiteral("なにぬねの"), QStringLiteral("はひふへほ"),
                            QStringLiteral("まみむめも"), QStringLiteral("やゆよ"),
                            QStringLiteral("らりるれろ"), QStringLiteral("わをん英他")};
// The largest 32-bit int, used as the upper end of a range that has none. GetCaption and
// BuildIDButtons compare with it to leave the end out of their texts.
constexpr int MaxCode = 2147483647;

// The whole text must be a number once outer blanks are removed. Empty text, "12a" or a number too
// large for int gives the default.
int NumberOr(const QString& AText, int ADefault) {
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : ADefault;
}

}  // namespace

// --- the listing's parameters -------------------------------------------------------------

TCustomerListingParams::TCustomerListingParams() {
  // A new object asks for the first kana and counts as modified. The form attaches its
  // OnMethodChange handler only later, in InitForm, so this call notifies nobody.
  SetKana(QStringLiteral("あ"));
}

// Changing the method drops the old values, since a tag means nothing as an ID, and goes back to
// the first page. With the same method it returns early and keeps the values, so the calling
// setter can still compare old with new. The handler runs while the value is still empty.
void TCustomerListingParams::SetMethod(TCustomerListingMethod AValue) {
  if (AValue == FMethod) return;
  FMethod = AValue;
  FValue.clear();
  FValue2.clear();
  FPageIndex = 0;
  FModified = true;
  if (OnMethodChange) OnMethodChange();
}

void TCustomerListingParams::SetShopKey(const QString& AValue) {
  if (AValue == FShopKey) return;
  FShopKey = AValue;
  FPageIndex = 0;
  FModified = true;
}

void TCustomerListingParams::SetPageIndex(int AValue) {
  if (AValue == FPageIndex) return;
  FPageIndex = AValue;
  FModified = true;
}

// Another order puts other customers on every page, so the list starts again at page 0.
void TCustomerListingParams::SetSort(int AColumn, bool ADesc) {
  if (AColumn == FSortColumn && ADesc == FSortDesc) return;
  FSortColumn = AColumn;
  FSortDesc = ADesc;
  FPageIndex = 0;
  FModified = true;
}

// Choosing the same kana again keeps the page but still marks the parameters as modified, so the
// list is read afresh. The comparison with the old value must come before the assignment.
void TCustomerListingParams::SetKana(const QString& AKana) {
  SetMethod(clmKana);
  if (AKana.compare(FValue, Qt::CaseInsensitive) != 0) FPageIndex = 0;
  FValue = AKana;
  FModified = true;
  // SetMethod notifies only when the method changes, and then before the kana is set. This second
  // call lets the keypad highlight the new character, also when only the kana changed.
  if (OnMethodChange) OnMethodChange();
}

// Both ends are kept as decimal text, because all methods share the same two value fields. Another
// range returns to page 0; the same range keeps the page.
void TCustomerListingParams::SetID(int AStartID, int AEndID) {
  SetMethod(clmID);
  if (FValue != QString::number(AStartID) || FValue2 != QString::number(AEndID)) FPageIndex = 0;
  FValue = QString::number(AStartID);
  FValue2 = QString::number(AEndID);
  FModified = true;
}

void TCustomerListingParams::SetTag(const QString& ATag) {
  SetMethod(clmTag);
  if (ATag != FValue) FPageIndex = 0;
  FValue = ATag;
  FModified = true;
}

void TCustomerListingParams::SetType(TCustomerType AType) {
  SetMethod(clmType);
  if (FValue != QString::number(AType)) FPageIndex = 0;
  // The type is stored as its number, which GetCaption turns back into a type.
  FValue = QString::number(AType);
  FModified = true;
}

// Packs the parameters for the database. The page size comes from the caller, as it is a setting
// and not part of the parameters.
TCustomerListingQuery TCustomerListingParams::Query(int APageSize) const {
  TCustomerListingQuery query;
  query.Method = FMethod;
  query.Value = FValue;
  query.Value2 = FValue2;
  query.ShopKey = FShopKey;
  query.SortColumn = FSortColumn;
  query.SortDesc = FSortDesc;
  query.PageSize = APageSize;
  // The number of customers before the page: with 50 per page, page index 2 skips 100.
  query.Offset = APageSize * FPageIndex;
  return query;
}

QString TCustomerListingParams::GetCaption() const {
  switch (FMethod) {
    case clmKana:
      return QStringLiteral(" 「%1」で始まる顧客").arg(FValue);
    // The caption follows the open ends of the range: 101 to 200 shows both numbers, while 101 to
    // MaxCode shows only the start.
    case clmID: {
      const int first = NumberOr(FValue, 0);
      const int last = NumberOr(FValue2, 0);
      if (first == 0) return QStringLiteral("  IDが ～ %1 の顧客").arg(last);
      if (last == MaxCode) return QStringLiteral("  IDが %1 ～ の顧客").arg(first);
      return QStringLiteral("  IDが %1 ～ %2 の顧客").arg(first).arg(last);
    }
    case clmTag:
      return QStringLiteral(" タグ「%1」を含む顧客").arg(FValue);
    case clmType:
      return QStringLiteral("  ") +
             GetCustomerTypeCaption(static_cast<TCustomerType>(NumberOr(FValue, -1))) +
             QStringLiteral("の顧客");
  }
  return QString();
}

// --- the screen ---------------------------------------------------------------------------

TCustomerListForm::TCustomerListForm(QWidget* AParent) : TGridListForm(AParent) {
  setObjectName(QStringLiteral("CustomerListForm"));
}

// The callbacks capture this form, while its child widgets live until the base class destructor,
// after the form's own members are gone. Clearing them first keeps a late paint or selection from
// calling into a half-destroyed form. The null checks cover widgets that were not created.
TCustomerListForm::~TCustomerListForm() {
  FParams.OnMethodChange = nullptr;
  for (TExGrid* grid : {FGridCustomer, FGridKana}) {
    if (!grid) continue;
    grid->OnGetCellParam = nullptr;
    grid->OnSelectCell = nullptr;
    grid->OnFixedClick = nullptr;
    grid->OnDblClick = nullptr;
  }
  if (FTagPanel) FTagPanel->SetOnTagClick(nullptr);
}

// Reads the setting on every call, so a changed value counts at once. Anything below 1 becomes 50,
// which also keeps PageCount from dividing by zero.
int TCustomerListForm::PageSize() const {
  const int size = ReadCustomerListSettings(LocalSetting()).CountPerPage;
  return size < 1 ? 50 : size;
}

void TCustomerListForm::AddActions() {
  AddActionTable(
      EditActionRows({&FActionAdd, [this] { ActionAddExecute(false); },
                      QStringLiteral("新規の顧客を登録します")},
                     {&FActionEdit, [this] { ActionEditExecute(); },
                      QStringLiteral("顧客データの編集を行います")},
                     {&FActionDel, [this] { ActionDelExecute(); }}, QStringLiteral("新規登録")),
      {
          {&FActionView, QStringLiteral("ActionView"), QStringLiteral("情報"),
           [this] { ActionViewExecute(); }, QStringLiteral("顧客情報を表示する")},
      });
  // The menu is only created here. InitControls hangs it on the tool button of FActionAdd, and its
  // entry runs the same method as that button, with the flag for a free customer set.
  FAddMenu = new QMenu(this);
  FAddMenu->setObjectName(QStringLiteral("popAdd"));
  FActionAddFree = FAddMenu->addAction(QStringLiteral("フリー客を追加"));
  FActionAddFree->setObjectName(QStringLiteral("popAddFree"));
  connect(FActionAddFree, &QAction::triggered, this, Guarded([this] { ActionAddExecute(true); }));
}

// Creates and arranges the widgets without reading customers, shops or staff; InitControls does
// that later.
void TCustomerListForm::InitForm() {
  TGridListForm::InitForm();
  SetTitle(QStringLiteral("顧客一覧"));
  SetImageName(QStringLiteral("person-stalker"));

  FEBoxCountPerPage = new QLineEdit(GroupOption());
  FEBoxCountPerPage->setObjectName(QStringLiteral("EBoxCountPerPage"));
  FEBoxCountPerPage->setGeometry(8, 22, 60, FEBoxCountPerPage->sizeHint().height());
  FEBoxCountPerPage->setAlignment(Qt::AlignRight);
  // The filter lets only digits through, but the box can still be left empty, which SaveOptions
  // has to handle.
  AllowOnlyChars(FEBoxCountPerPage, QStringLiteral("0123456789"));
  auto* perPage = new QLabel(QStringLiteral("人ずつ表示"), GroupOption());
  perPage->move(74, 26);
  FButtonIDRangeEdit = new QPushButton(QStringLiteral("ID範囲の設定"), GroupOption());
  FButtonIDRangeEdit->setObjectName(QStringLiteral("ButtonIDRangeEdit"));
  FButtonIDRangeEdit->move(160, 20);
  connect(FButtonIDRangeEdit, &QPushButton::clicked, this,
          Guarded([this] { ButtonIDRangeEditClick(); }));

  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, ClientArea());
  layout->addWidget(splitter);

  FPanelGroupSelector = new TCategoryPanelGroup(splitter);
  FPanelGroupSelector->setObjectName(QStringLiteral("PanelGroupSelector"));
  FPanelGroupSelector->setMinimumWidth(200);
  // Puts a widget of the form's own into a category panel, in place of the panel's tree. The cast
  // relies on the panel's layout being a QVBoxLayout.
  auto addPanel = [this](const QString& ACaption, const QString& AIcon, QWidget* AContent) {
    TCategoryPanelEx* panel = FPanelGroupSelector->AddPanel(ACaption, AIcon);
    panel->TreeView()->hide();
    static_cast<QVBoxLayout*>(panel->layout())->addWidget(AContent, 1);
    return panel;
  };
  FButtonGroupID = new QWidget;
  FButtonGroupID->setObjectName(QStringLiteral("ButtonGroupID"));
  new QVBoxLayout(FButtonGroupID);
  FButtonGroupID->layout()->setContentsMargins(4, 4, 4, 4);
  FButtonGroupID->layout()->setSpacing(2);
  // The group only ties the buttons together logically: one checked at a time, each found by its
  // id. Their place on the screen comes from the layout of FButtonGroupID.
  FIDButtons = new QButtonGroup(this);
  addPanel(QStringLiteral("顧客ID"), QStringLiteral("sort13"), FButtonGroupID);

  FSCBoxTags = new QScrollArea;
  FSCBoxTags->setObjectName(QStringLiteral("SCBoxTags"));
  FSCBoxTags->setWidgetResizable(true);
  FSCBoxTags->setFrameShape(QFrame::NoFrame);
  FTagPanel = new TTagPanel;
  FTagPanel->setObjectName(QStringLiteral("TagPanel"));
  FTagPanel->SetTagMode(tmSelect);
  FSCBoxTags->setWidget(FTagPanel);
  addPanel(QStringLiteral("タグ"), QStringLiteral("tags2"), FSCBoxTags);

  FButtonGroupCustomerType = new QWidget;
  FButtonGroupCustomerType->setObjectName(QStringLiteral("ButtonGroupCustomerType"));
  new QVBoxLayout(FButtonGroupCustomerType);
  FButtonGroupCustomerType->layout()->setContentsMargins(4, 4, 4, 4);
  FButtonGroupCustomerType->layout()->setSpacing(2);
  FTypeButtons = new QButtonGroup(this);
  addPanel(QStringLiteral("顧客種別"), QString(), FButtonGroupCustomerType);

  FGridKana = new TExGrid;
  FGridKana->setObjectName(QStringLiteral("CustomerListForm_GridKana"));
  addPanel(QStringLiteral("五十音"), QStringLiteral("sort11"), FGridKana);

  auto* main = new QWidget(splitter);
  auto* mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(4, 0, 4, 4);
  FPanelCustomerListTop = new QWidget(main);
  FPanelCustomerListTop->setObjectName(QStringLiteral("PanelCustomerListTop"));
  auto* top = new QHBoxLayout(FPanelCustomerListTop);
  top->setContentsMargins(4, 4, 4, 4);
  FLabelTitle = new QLabel(FPanelCustomerListTop);
  FLabelTitle->setObjectName(QStringLiteral("LabelListTitle"));
  QFont titleFont = FLabelTitle->font();
  titleFont.setBold(true);
  FLabelTitle->setFont(titleFont);
  FComboShop = new QComboBox(FPanelCustomerListTop);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setMinimumWidth(160);
  top->addWidget(FLabelTitle, 1);
  top->addWidget(FComboShop);
  mainLayout->addWidget(FPanelCustomerListTop);
  FPanelPagingTool = new QWidget(main);
  FPanelPagingTool->setObjectName(QStringLiteral("PanelPagingTool"));
  // A flow of buttons: many pages wrap to further rows instead of widening the screen.
  auto* paging = new TFlowLayout(FPanelPagingTool, 4);
  paging->setContentsMargins(4, 0, 4, 0);
  FPanelPagingTool->hide();
  mainLayout->addWidget(FPanelPagingTool);
  FGridCustomer = new TExGrid(main);
  SetListGrid(FGridCustomer);
  FGridCustomer->setObjectName(QStringLiteral("CustomerListForm_GridCustomer"));
  mainLayout->addWidget(FGridCustomer, 1);
  // Index 1 is the list side, so extra width goes to the customer grid and not to the selector
  // panels.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 800});

  // The activated signal comes only from a choice by the user, so setting the combo in
  // InitControls does not start a query.
  connect(FComboShop, &QComboBox::activated, this, Guarded([this] {
            FParams.SetShopKey(GetComboKey(FComboShop));
            RefreshList();
          }));
  // Attached last because MethodChanged uses the kana grid and both button groups, which must
  // exist by then.
  FParams.OnMethodChange = [this] { MethodChanged(); };
}

void TCustomerListForm::InitControls() {
  TGridListForm::InitControls();
  // The code below may run only once; a second pass would add the grid columns and the type
  // buttons again.
  if (FControlsReady) return;
  FControlsReady = true;
  TResourceModule* resources = ResourceModule();
  if (resources) {
    FPersonIndex = resources->ImageIndex(QStringLiteral("person"), 18);
    FFreeIndex = resources->ImageIndex(QStringLiteral("ios-person-outline"), 18);
    FSortUpIndex = resources->ImageIndex(QStringLiteral("arrow-up-b"), 18);
    FSortDownIndex = resources->ImageIndex(QStringLiteral("arrow-down-b"), 18);
  }
  Database().LoadShops(FShopList, false);
  TStringList lines;
  TBaseList<TShop>::Attach(FShopList, lines);
  AssignPickList(FComboShop, lines);
  // The listing starts with the account's own shop. The combo is set from the parameters
  // afterwards, so both name the same shop.
  FParams.SetShopKey(Account().ShopKey());
  SetComboKey(FComboShop, FParams.ShopKey());
  Database().LoadStaffs(QString(), FStaffList, false);
  BuildKanaGrid();
  BuildIDButtons();
  BuildTypeButtons();
  BuildCustomerGrid();
  FTagPanel->SetOnTagClick(
      [this](TTagPanel*, const QString& ATag) { RunGuarded([this, ATag] { SelectTag(ATag); }); });
  if (QToolButton* button = FindToolButton(FActionAdd)) {
    button->setMenu(FAddMenu);
    // A click on the button itself still adds a normal customer; only the arrow beside it opens
    // the menu with the free customer.
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  UpdateActions();
}

void TCustomerListForm::BuildKanaGrid() {
  FGridKana->SetReadOnly(true);
  FGridKana->SetColCount(5);
  FGridKana->SetRowCount(10);
  FGridKana->SetFixedCols(0);
  FGridKana->SetFixedRows(0);
  FGridKana->setFrameShape(QFrame::NoFrame);
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 5; ++col) {
      // Past the end of the string mid gives an empty text, so short rows fill up with empty cells
      // without a bounds check.
      const QString cell = KanaRows[row].mid(col, 1).trimmed();
      FGridKana->SetCells(col, row, cell);
    }
  // Square cells sized to the panel: a minimum width of 200 gives (200 - 16) / 5 = 36 pixels for
  // each of the five columns, and the row height uses the same number.
  const int width = (FPanelGroupSelector->minimumWidth() - 16) / 5;
  for (int col = 0; col < 5; ++col) FGridKana->SetColWidths(col, width);
  FGridKana->SetDefaultRowHeight(width);
  for (int row = 0; row < 10; ++row) FGridKana->SetRowHeights(row, width);
  FitPanel(FGridKana, (width + FGridKana->GridLineWidth()) * 10);
  FGridKana->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridKanaGetCellParam(ACol, ARow, AParam);
  };
  // Selecting a cell is also the command to list its kana. Empty cells refuse the selection, and
  // selections made while the controls are being initialised start no listing.
  FGridKana->OnSelectCell = [this](TExGrid*, int ACol, int ARow, bool& ACanSelect) {
    const QString kana = FGridKana->Cells(ACol, ARow).trimmed();
    ACanSelect = !kana.isEmpty();
    if (ACanSelect && !InInitControls()) RunGuarded([this, kana] { SelectKana(kana); });
  };
}

// Three looks: empty cells blend into the window, the listed kana is highlighted, the others are
// plain. The method is checked as well, so a tag with the same text as a cell highlights nothing.
void TCustomerListForm::GridKanaGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  AParam.Alignment = taCenter;
  const QString cell = FGridKana->Cells(ACol, ARow);
  if (cell.isEmpty()) {
    AParam.BackColor = palette().color(QPalette::Window);
  } else if (FParams.Method() == clmKana && FParams.Value() == cell) {
    AParam.BackColor = palette().color(QPalette::Highlight);
    AParam.TextColor = palette().color(QPalette::HighlightedText);
  } else {
    AParam.BackColor = palette().color(QPalette::Base);
    AParam.TextColor = palette().color(QPalette::Text);
  }
}

// Finds the panel that contains the widget and sets its open height to the header, 8 pixels and
// the given height. A widget in no panel changes nothing.
void TCustomerListForm::FitPanel(QWidget* AContent, int AHeight) {
  for (TCategoryPanelEx* panel : FPanelGroupSelector->Panels())
    if (panel->isAncestorOf(AContent))
      panel->SetExpandedHeight(TCategoryPanelEx::kHeaderHeight + 8 + AHeight);
}

// Adds up size hints, using the numbers of the panel's layout: 8 for the upper and lower margin of
// 4 each, and 2 for the spacing after each button. Three buttons of 24 pixels give 8 + 3 * 26 =
// 86.
int TCustomerListForm::ButtonsHeight(const QButtonGroup* AGroup) {
  // Buttons added to a shown panel show only later, so the layout cannot tell yet.
  int height = 8;
  for (const QAbstractButton* button : AGroup->buttons()) height += button->sizeHint().height() + 2;
  return height;
}

// Can run again after the settings change, so it first removes the old buttons. A configured list
// of ranges wins; without one, the ranges are computed from a count and a unit.
void TCustomerListForm::BuildIDButtons() {
  // The group hands out a copy of its list, so buttons can be removed and deleted inside the loop.
  for (QAbstractButton* button : FIDButtons->buttons()) {
    FIDButtons->removeButton(button);
    delete button;
  }
  const TCustomerIDRangeSettings codes = ReadCustomerIDRangeSettings(ApplicationSetting());
  QStringList ranges;
  TStringList list;
  list.SetCommaText(codes.IDRangeList);
  for (int i = 0; i < list.Count(); ++i) ranges << list.Strings(i);
  auto addButton = [this](const QString& ACaption, int AStart, int AEnd) {
    auto* button = new QToolButton(FButtonGroupID);
    button->setText(ACaption);
    // The tooltip is also the button's data: SelectIDButton splits it at the comma to get the
    // range back. Changing this text means changing that method too.
    button->setToolTip(QStringLiteral("%1,%2").arg(AStart).arg(AEnd));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (TResourceModule* resources = ResourceModule())
      resources->AttachButton(QStringLiteral("check29"), 18, button);
    FButtonGroupID->layout()->addWidget(button);
    // The id is the number of buttons before this one, so ids run from 0 without gaps. The click
    // handler passes the id and not the button.
    const int index = FIDButtons->buttons().size();
    FIDButtons->addButton(button, index);
    connect(button, &QToolButton::clicked, this, Guarded([this, index] { SelectIDButton(index); }));
  };
  if (ranges.isEmpty()) {
    const int count = codes.IDButtonCount;
    const int unit = codes.IDRangeUnit;
    for (int i = 0; i < count; ++i) {
      const int start = 1 + i * unit;
      // The last button has no upper end. With 3 buttons and a unit of 1000 the ranges are 1 to
      // 1000, 1001 to 2000, and 2001 to MaxCode.
      const int end = i == count - 1 ? MaxCode : start + unit - 1;
      addButton(QStringLiteral("%1 ～").arg(start), start, end);
    }
  } else {
    for (const QString& entry : ranges) {
      int first = 0;
      int last = 0;
      const int dash = entry.indexOf(QLatin1Char('-'));
      if (dash >= 0) {
        first = NumberOr(entry.left(dash), 0);
        last = NumberOr(entry.mid(dash + 1), 0);
      }
      // A missing or zero end leaves the range open: "5000-" becomes 5000 to MaxCode, while
      // "1-500" stays as it is.
      if (last < 1) last = MaxCode;
      addButton(
          QStringLiteral("%1～").arg(first) + (last == MaxCode ? QString() : QString::number(last)),
          first, last);
    }
  }
  FitPanel(FButtonGroupID, ButtonsHeight(FIDButtons));
}

void TCustomerListForm::BuildTypeButtons() {
  const std::pair<TCustomerType, const char*> types[] = {{ctFree, "word-sp-Ｆ"},
                                                         {ctNew, "word-sp-新"},
                                                         {ctReturn, "word-sp-再"},
                                                         {ctFixed, "word-sp-固"}};
  for (const auto& [type, icon] : types) {
    auto* button = new QToolButton(FButtonGroupCustomerType);
    button->setText(GetCustomerTypeCaption(type));
    button->setToolTip(QString::number(type));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (TResourceModule* resources = ResourceModule())
      resources->AttachButton(QString::fromUtf8(icon), 18, button);
    FButtonGroupCustomerType->layout()->addWidget(button);
    // The type itself is the id, so SelectType can find the button from the type alone.
    FTypeButtons->addButton(button, type);
    // A plain copy for the click handler, because lambdas cannot capture structured bindings
    // before C++20.
    const TCustomerType chosen = type;
    connect(button, &QToolButton::clicked, this, Guarded([this, chosen] { SelectType(chosen); }));
  }
  FitPanel(FButtonGroupCustomerType, ButtonsHeight(FTypeButtons));
}

// Defines the columns as functions that read FListRows by row index when a cell is needed. The
// grid thus shows whatever the last query left there, and a new listing replaces the rows without
// defining the columns again.
void TCustomerListForm::BuildCustomerGrid() {
  TExGrid* grid = FGridCustomer;
  grid->SetReadOnly(true);
  grid->SetRowSelect(true);
  grid->SetColSizing(true);
  grid->SetStoreColWidths(true);
  if (TResourceModule* resources = ResourceModule()) grid->SetImages(resources->ImageLists(18));
  // Fields are looked up by name on each call, so the order of the query's columns does not
  // matter, but their names must match those used here.
  const auto field = [this](const int& ARow, const char* AName) {
    return FListRows.Text(ARow, FListRows.FieldIndex(QString::fromLatin1(AName)));
  };
  const auto isNull = [this](const int& ARow, const char* AName) {
    return FListRows.IsNull(ARow, FListRows.FieldIndex(QString::fromLatin1(AName)));
  };
  // The customer's key stands behind its icon.
  FColumns.AddText(QString(), 28, [field](const int& A) { return field(A, "customerKey"); });
  FColumns.AddText(
      QStringLiteral("ID"), 72, [field](const int& A) { return field(A, "code"); }, taRightJustify);
  FColumns.AddText(QStringLiteral("名前"), 116, [field](const int& A) {
    return field(A, "familyName") + QLatin1Char(' ') + field(A, "firstName");
  });
  FColumns.AddText(QStringLiteral("かな"), 136, [field](const int& A) {
    return field(A, "kanaFamilyName") + QLatin1Char(' ') + field(A, "kanaFirstName");
  });
  FColumns.AddText(
      QStringLiteral("性別"), 60,
      [this, isNull](const int& A) {
        // A null field must be caught before it is read as a number, so that an unknown value
        // shows as blank.
        return isNull(A, "sexuality") ? QString()
                                      : GetSexualityCaption(static_cast<qint8>(FListRows.Int(
                                            A, FListRows.FieldIndex(QStringLiteral("sexuality")))));
      },
      taCenter);
  FColumns.AddText(
      QStringLiteral("年齢"), 60,
      [this, isNull](const int& A) {
        return isNull(A, "birthday")
                   ? QString()
                   : TBirthday::GetAgeString(
                         FListRows.DateTime(A, FListRows.FieldIndex(QStringLiteral("birthday"))),
                         0);
      },
      taRightJustify);
  FColumns.AddText(
      QStringLiteral("種別"), 60,
      [this](const int& A) {
        return GetCustomerTypeCaption(static_cast<TCustomerType>(
            FListRows.Int(A, FListRows.FieldIndex(QStringLiteral("customerType")))));
      },
      taCenter);
  FColumns.AddText(QStringLiteral("最終来店日"), 120, [this, isNull](const int& A) {
    // A null date becomes 0, and values up to 1 show as blank, so a customer without a visit gets
    // an empty cell.
    const TDateTime last =
        isNull(A, "lastDate")
            ? 0
            : FListRows.DateTime(A, FListRows.FieldIndex(QStringLiteral("lastDate")));
    return last > 1 ? FormatDateTime(QStringLiteral("yyyy年MM月dd日"), last) : QString();
  });
  FColumns.AddText(QStringLiteral("最終担当者"), 100, [this, field](const int& A) {
    // The query gives only the staff key; the name comes from FStaffList, which RefreshForm loads
    // again.
    return TBaseList<TStaff>::FindName(FStaffList, field(A, "lastStaffKey"), true);
  });
  FColumns.SetupGrid(*grid);
  grid->SetFixedCols(0);
  grid->SetRowCount(2);
  grid->LoadDisplaySettings();
  grid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridCustomerGetCellParam(ACol, ARow, AParam);
  };
  grid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    // Only the heading row sorts. Clicks on other fixed cells do nothing.
    if (ARow == 0) RunGuarded([this, ACol] { SortByColumn(ACol); });
  };
  // The flag that could refuse the selection is left alone, so every row can be selected. The row
  // is passed on because this callback is about the new cell.
  grid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) {
    RunGuarded([this, ARow] { SendCustomerMessage(ARow); });
  };
  grid->OnDblClick = [this](TExGrid*) {
    // A double click follows the edit action's state, so it does nothing where the button is
    // disabled.
    if (FActionEdit->isEnabled()) RunGuarded([this] { ActionEditExecute(); });
  };
}

// In the heading only the sorted column is marked, with an arrow for the direction. Below it, the
// icon column is handled here and the other columns by FColumns.
void TCustomerListForm::GridCustomerGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    if (ACol == FParams.SortColumn()) {
      AParam.BackColor = palette().color(QPalette::Mid);
      AParam.ImageIndex = FParams.SortDesc() ? FSortDownIndex : FSortUpIndex;
    }
    return;
  }
  switch (ACol) {
    case clcIcon:
      // The cell's text is the customer's key, which other methods read but the user should not
      // see. A row without a key gets no icon. Free customers are told apart by the caption in the
      // type column, so both places must use GetCustomerTypeCaption.
      AParam.Text.clear();
      if (!FGridCustomer->Cells(clcIcon, ARow).isEmpty())
        AParam.ImageIndex = FGridCustomer->Cells(clcType, ARow) == GetCustomerTypeCaption(ctFree)
                                ? FFreeIndex
                                : FPersonIndex;
      break;
    default:
      FColumns.GetCellParam(ACol, ARow, AParam);
      break;
  }
}

// Keeps the selectors in step with the method: the kana grid repaints its highlight, and the ID
// and type buttons lose their check mark when another method is in use.
void TCustomerListForm::MethodChanged() {
  FGridKana->viewport()->update();
  if (FParams.Method() != clmID) {
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
    // the loop and restored after it.
    FIDButtons->setExclusive(false);
    for (QAbstractButton* button : FIDButtons->buttons()) button->setChecked(false);
    FIDButtons->setExclusive(true);
  }
  if (FParams.Method() != clmType) {
    FTypeButtons->setExclusive(false);
    for (QAbstractButton* button : FTypeButtons->buttons()) button->setChecked(false);
    FTypeButtons->setExclusive(true);
  }
}

void TCustomerListForm::RefreshForm() {
  TGridListForm::RefreshForm();
  Database().LoadStaffs(QString(), FStaffList, false);
  LoadTags();
  // Only the first call lists customers. Later calls refresh staff and tags but leave the list,
  // its page and its selection alone.
  if (!FListedOnce) {
    FListedOnce = true;
    FParams.SetModified(true);
    RefreshList();
  }
  UpdateActions();
}

void TCustomerListForm::LoadTags() {
  FTagPanel->Clear();
  // Only tags that are not deleted and belong to the customer category are offered.
  Database().LoadMasters(QStringLiteral("TAG"), FTagItems, [](const TMasterItem* AItem) {
    const auto* tag = dynamic_cast<const TTagItem*>(AItem);
    return tag && !tag->Deleted() && tag->Categories().Contains(tcCustomer);
  });
  TTags tags;
  for (const TMasterItem* item : FTagItems) tags.Add(item->Name());
  FTagPanel->SetTags(tags);
  // The height depends on how the tags wrap, so it is computed after they are set.
  FitPanel(FSCBoxTags, FTagPanel->CalcHeight());
}

// Kana listings sort by the kana column, keeping the direction. Both setters run before the one
// RefreshList, so a click costs a single query.
void TCustomerListForm::SelectKana(const QString& AKana) {
  FParams.SetSort(clcKana, FParams.SortDesc());
  FParams.SetKana(AKana);
  RefreshList();
}

void TCustomerListForm::SelectTag(const QString& ATag) {
  FParams.SetSort(clcCode, FParams.SortDesc());
  FParams.SetTag(ATag);
  RefreshList();
}

void TCustomerListForm::SelectType(TCustomerType AType) {
  FParams.SetSort(clcCode, FParams.SortDesc());
  FParams.SetType(AType);
  // A click has already checked the button; this also covers a call that does not come from one.
  if (QAbstractButton* button = FTypeButtons->button(AType)) button->setChecked(true);
  RefreshList();
}

// Reads the range back from the tooltip, so "1001,2000" lists IDs 1001 to 2000. An unknown index,
// for example after the buttons were rebuilt with fewer ranges, does nothing.
void TCustomerListForm::SelectIDButton(int AIndex) {
  QAbstractButton* button = FIDButtons->button(AIndex);
  if (!button) return;
  const QStringList parts = button->toolTip().split(QLatin1Char(','));
  const int first = NumberOr(parts.value(0), 0);
  const int last = NumberOr(parts.value(1), 1000);
  FParams.SetSort(clcCode, FParams.SortDesc());
  FParams.SetID(first, last);
  button->setChecked(true);
  RefreshList();
}

void TCustomerListForm::SortByColumn(int AColumn) {
  // Clicking the sorted column turns the direction round; clicking another column keeps the
  // current one.
  const bool desc = AColumn == FParams.SortColumn() ? !FParams.SortDesc() : FParams.SortDesc();
  FParams.SetSort(AColumn, desc);
  RefreshList();
}

// The index is not checked here. The callers keep it in range: the arrows are disabled at the
// ends, and a page button passes on only real page numbers.
void TCustomerListForm::ShowPage(int APageIndex) {
  FParams.SetPageIndex(APageIndex);
  RefreshList();
  // A click on the shown page's own button unchecks it and lists nothing new.
  ShowPagingSlots();
}

// The one place that runs the listing query, and only when the parameters are marked as modified.
// Callers whose data changed without a new choice must call SetModified(true) first.
void TCustomerListForm::RefreshList() {
  if (FParams.Modified()) {
    // The return value counts all matching customers, while FListRows holds only the page's rows.
    // The paging bar needs the new total, so it is updated after this line.
    FTotalCount = Database().ListCustomers(FParams.Query(PageSize()), FListRows);
    FColumns.FillIndexes(*FGridCustomer, FListRows.RecordCount());
    ShowPagingBar();
    FLabelTitle->setText(FParams.GetCaption() + QStringLiteral(" ( ") +
                         FormatFloat(QStringLiteral(",0 人"), FTotalCount) + QStringLiteral(" )"));
  }
  // Cleared only after the query, so if that throws, the next call tries again.
  FParams.SetModified(false);
  // The kana grid repaints when the method or the kana changes (MethodChanged).
  FGridCustomer->viewport()->update();
  UpdateActions();
}

// Rounds up: 101 customers at 50 per page need 3 pages, 100 need 2, and none gives 0.
int TCustomerListForm::PageCount() const {
  const int size = PageSize();
  return (FTotalCount + size - 1) / size;
}

// Returns zero-based page numbers, with -1 for a gap. Once pages are left out, the length is the
// same for every shown page, which RebuildPagingBar relies on when it creates the buttons.
QList<int> CustomerListPageWindow(int APages, int APage) {
  QList<int> pages;
  if (APages <= CustomerListPageSlots) {
    for (int page = 0; page < APages; ++page) pages << page;
    return pages;
  }
  // The first and the last page, the shown one with two on either side, and a mark where
  // pages are left out; near an end the window takes the places the mark would.
  const int around = (CustomerListPageSlots - 5) / 2;
  // The clamp keeps the window between the first two and the last two places; its upper limit
  // cannot fall below 2, as there are more pages than slots. With two neighbours and 20 pages,
  // page index 10 gives 0, gap, 8 to 12, gap, 19, and page index 0 gives 0, 1, 2 to 6, gap, 19.
  const int first = std::clamp(APage - around, 2, APages - 3 - 2 * around);
  pages << 0 << (first == 2 ? 1 : -1);
  for (int page = first; page <= first + 2 * around; ++page) pages << page;
  pages << (first + 2 * around == APages - 3 ? APages - 2 : -1) << APages - 1;
  return pages;
}

void TCustomerListForm::ShowPagingBar() {
  // The same number of pages keeps its buttons: only their pages and the arrows change.
  if (PageCount() != FPagingBarPages) {
    RebuildPagingBar();
    return;
  }
  ShowPagingSlots();
}

// Writes the shown page into the existing buttons. FSlotPages is what a click reads later, so it
// must be renewed together with the captions. A gap becomes a disabled button without a check
// mark.
void TCustomerListForm::ShowPagingSlots() {
  FPagingBarPage = FParams.PageIndex();
  FSlotPages = CustomerListPageWindow(FPagingBarPages, FPagingBarPage);
  for (int i = 0; i < FPageSlots.size() && i < FSlotPages.size(); ++i) {
    QToolButton* button = FPageSlots[i];
    const int page = FSlotPages[i];
    button->setText(page < 0 ? QStringLiteral("…") : QString::number(page + 1));
    button->setEnabled(page >= 0);
    button->setCheckable(page >= 0);
    button->setChecked(page >= 0 && page == FPagingBarPage);
  }
  // With fewer than two pages there are no arrows, and both pointers are null.
  if (FPagePrior) FPagePrior->setEnabled(FPagingBarPage > 0);
  if (FPageNext) FPageNext->setEnabled(FPagingBarPage < FPagingBarPages - 1);
}

void TCustomerListForm::RebuildPagingBar() {
  FPanelPagingTool->setEnabled(false);
  FPanelPagingTool->setUpdatesEnabled(false);
  // Built hidden: buttons added to a shown bar are each shown by a queued call and lay the
  // bar out again; a hidden bar shows them all with itself, laid out once.
  FPanelPagingTool->hide();
  const int pages = PageCount();
  // Remembered so that ShowPagingBar can tell whether the next listing needs other buttons.
  FPagingBarPages = pages;
  QLayout* layout = FPanelPagingTool->layout();
  // takeAt hands the layout item over to the caller, so it is deleted here; the buttons themselves
  // go in the next line. Counting down keeps the remaining indexes valid.
  for (int i = layout->count() - 1; i >= 0; --i) delete layout->takeAt(i);
  qDeleteAll(PagingButtons());
  // These pointers refer to buttons just deleted and must be reset before ShowPagingSlots runs,
  // because with fewer than two pages no new ones replace them.
  FPageSlots.clear();
  FPagePrior = nullptr;
  FPageNext = nullptr;
  if (pages >= 2) {
    const int side = FComboShop->sizeHint().height();
    auto addButton = [&](const QString& ACaption, const std::function<void()>& AOnClick) {
      auto* button = new QToolButton(FPanelPagingTool);
      button->setText(ACaption);
      // Square for one digit, wider for the numbers of many pages.
      button->setFixedHeight(side);
      button->setMinimumWidth(side);
      button->setAutoRaise(true);
      layout->addWidget(button);
      connect(button, &QToolButton::clicked, this, Guarded(AOnClick));
      return button;
    };
    // The arrows and the buttons go from the page the bar shows, which changes without a
    // rebuild; a bar of many pages shows a window of them, so its buttons stay few.
    FPagePrior = addButton(QStringLiteral("＜"), [this] { ShowPage(FPagingBarPage - 1); });
    // Any page would give the same count, so page 0 serves here.
    const int slotCount = int(CustomerListPageWindow(pages, 0).size());
    for (int i = 0; i < slotCount; ++i)
      FPageSlots << addButton(QString(), [this, i] {
        // The page is looked up at the time of the click, since the same button stands for
        // different pages as the window moves.
        if (i < FSlotPages.size() && FSlotPages[i] >= 0) ShowPage(FSlotPages[i]);
      });
    FPageNext = addButton(QStringLiteral("＞"), [this] { ShowPage(FPagingBarPage + 1); });
  }
  ShowPagingSlots();
  FPanelPagingTool->setVisible(pages >= 2);
  FPanelPagingTool->setUpdatesEnabled(true);
  FPanelPagingTool->setEnabled(true);
}

// Only direct children count, so buttons inside other widgets are left out. RebuildPagingBar
// deletes everything this returns.
QList<QToolButton*> TCustomerListForm::PagingButtons() const {
  return FPanelPagingTool->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QToolButton*> TCustomerListForm::IDButtons() const {
  return FButtonGroupID->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QToolButton*> TCustomerListForm::TypeButtons() const {
  return FButtonGroupCustomerType->findChildren<QToolButton*>(QString(),
                                                              Qt::FindDirectChildrenOnly);
}

void TCustomerListForm::LoadOptions() {
  TGridListForm::LoadOptions();
  // The loaded text is remembered so that SaveOptions can tell whether the user changed it.
  FCountPerPageShown = QString::number(ReadCustomerListSettings(LocalSetting()).CountPerPage);
  FEBoxCountPerPage->setText(FCountPerPageShown);
}

// Unchanged text saves and reloads nothing. Text that is no int, such as an empty box, throws
// before anything is written for the page size.
void TCustomerListForm::SaveOptions() {
  TGridListForm::SaveOptions();
  if (FEBoxCountPerPage->text() == FCountPerPageShown) return;
  bool ok = false;
  const int count = FEBoxCountPerPage->text().toInt(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'%1' は整数ではありません").arg(FEBoxCountPerPage->text()));
  WriteCustomerListSettings(LocalSetting(), {count});
  FCountPerPageShown = FEBoxCountPerPage->text();
  // The old index counted pages of the old size, so the list starts again at the first page.
  // SetPageIndex marks nothing when the index is already 0, which is why SetModified follows.
  FParams.SetPageIndex(0);
  FParams.SetModified(true);
  RefreshList();
}

void TCustomerListForm::ButtonIDRangeEditClick() {
  // Only the buttons are rebuilt; the customers on the screen stay listed as they were.
  if (GetSettingDialog().Execute(TSettingSections{ssCustomerList})) BuildIDButtons();
}

void TCustomerListForm::UpdateActions() {
  // The actions are created in AddActions; before that there is nothing to switch.
  if (!FActionAdd) return;
  const bool hasKey = !SelectedKey().isEmpty();
  const bool editor = CustomerEditorAvailable();
  FActionAdd->setEnabled(editor && CustomerRegistAvailable());
  FActionAddFree->setEnabled(FActionAdd->isEnabled());
  FActionEdit->setEnabled(editor && hasKey);
  FActionDel->setEnabled(hasKey);
  FActionView->setEnabled(hasKey && GetWidgetManager().Catalogs().contains(CustomerCardCaption()));
}

// Reads the key from the icon column. The heading, a row out of range or a blank row gives an
// empty key, which callers treat as no selection.
QString TCustomerListForm::SelectedKey() const {
  const int row = FGridCustomer->Row();
  if (row < 1 || row >= FGridCustomer->RowCount()) return QString();
  return FGridCustomer->Cells(clcIcon, row);
}

// Tells the rest of the program which customer is selected; the key is empty when the row has
// none. The action states come from this row and not from SelectedKey, which reads the grid's
// current row and need not match the row being selected.
void TCustomerListForm::SendCustomerMessage(int ARow) {
  TCustomerMessageData data;
  data.ShopKey = FParams.ShopKey();
  if (ARow >= 1 && ARow < FGridCustomer->RowCount())
    data.CustomerKey = FGridCustomer->Cells(clcIcon, ARow);
  data.Param = 0;
  TMessageManager::DefaultManager().SendMessage(this, data);
  if (FActionEdit) {
    const bool hasKey = !data.CustomerKey.isEmpty();
    FActionEdit->setEnabled(hasKey && CustomerEditorAvailable());
    FActionDel->setEnabled(hasKey);
    FActionView->setEnabled(hasKey &&
                            GetWidgetManager().Catalogs().contains(CustomerCardCaption()));
  }
}

// Registration yields the new customer, the editor completes it, and the callback stores it.
// Ending either step without a result returns before the log entry and the new listing.
void TCustomerListForm::ActionAddExecute(bool AFree) {
  if (!CustomerRegistAvailable() || !CustomerEditorAvailable()) return;
  std::unique_ptr<TCustomer> customer = RunCustomerRegist(FParams.ShopKey());
  if (!customer) return;
  // Set before the editor opens, so it already works on a free customer.
  if (AFree) customer->SetCustomerType(ctFree);
  if (!RunCustomerEditor(*customer, [&](const TEditorRun&) {
         Database().SaveCustomer(*customer);
       }).Ok)
    return;
  if (TLog* log = Context().ApplicationLog())
    log->AddNotice(
        QStringLiteral("顧客が追加されました:[%1]%2").arg(customer->Key(), customer->Name()));
  ShowSavedCustomer(*customer);
}

// Loads the customer afresh instead of using the listed row, which holds only some of its fields.
// A customer that no longer exists raises an error with the key.
void TCustomerListForm::ActionEditExecute() {
  const QString key = SelectedKey();
  if (key.isEmpty()) throw EApplicationError(QStringLiteral("顧客が指定されていません"));
  if (!CustomerEditorAvailable()) return;
  std::unique_ptr<TCustomer> customer = Database().LoadCustomer(key);
  if (!customer)
    throw EApplicationError(QStringLiteral("指定された顧客が見つかりませんでした[") + key +
                            QLatin1Char(']'));
  // Goes on only if the editor reports a change, so closing it without one writes no log entry and
  // runs no query.
  if (!RunCustomerEditor(*customer, [&](const TEditorRun& ARun) {
         if (ARun.Modified) Database().SaveCustomer(*customer);
       }).Modified)
    return;
  if (TLog* log = Context().ApplicationLog())
    log->AddNotice(
        QStringLiteral("顧客データが変更されました:[%1]%2").arg(customer->Key(), customer->Name()));
  ShowSavedCustomer(*customer);
}

// Brings a stored customer into view. The tags are reloaded in any case, but the list only if the
// customer fits the current method and shop; otherwise the user's listing stays as it is.
void TCustomerListForm::ShowSavedCustomer(const TCustomer& ACustomer) {
  LoadTags();
  const QString code = ACustomer.GetCodeOfShop(FParams.ShopKey());
  // A code that is missing or no number becomes -1.
  const int number = NumberOr(code, -1);
  if (!CustomerBelongsToListing(FParams.Query(PageSize()), ACustomer, number)) return;
  FParams.SetModified(true);
  RefreshList();
  // Only the loaded page is searched. If the customer falls on another page, the selection is not
  // moved.
  for (int row = 1; row < FGridCustomer->RowCount(); ++row)
    if (FGridCustomer->Cells(clcIcon, row) == ACustomer.Key()) {
      FGridCustomer->SetRow(row);
      break;
    }
  UpdateActions();
}

// The card widget is shared, so it receives the shop and the customer each time; without one the
// action does nothing.
void TCustomerListForm::ActionViewExecute() {
  const QString key = SelectedKey();
  TCustomerCardWidget* card = SharedCustomerCard();
  if (!card) return;
  card->SetShopKey(GetComboKey(FComboShop));
  card->show();
  card->SetCustomerKey(key);
}

// The dialog decides what becomes of the customer's slips, and MergeCustomer carries it out.
// Cancelling or having no selection ends the method before any change.
void TCustomerListForm::ActionDelExecute() {
  TDeleteCustomerParam param;
  param.Init();
  param.SourceKey = SelectedKey();
  if (param.SourceKey.isEmpty()) return;
  if (!TCommonDlg::ExecuteDeleteCustomer(param)) return;
  // For dctNoConvert nothing is moved, so the target key is neither checked here nor needed.
  const bool move = param.DeleteType != dctNoConvert;
  if (move && param.DestKey.compare(param.SourceKey, Qt::CaseInsensitive) == 0) {
    // Its slips would stay on a deleted customer.
    ShowMessage(QStringLiteral("削除する顧客自身には伝票を移せません"));
    return;
  }
  // The target's name is passed only when the slips go to another customer; for the other choices
  // it is empty.
  Database().MergeCustomer(param.SourceKey, param.DestKey,
                           param.DeleteType == dctConvertToOther ? param.DestName : QString(),
                           move);
  // The parameters themselves did not change, so the flag is set by hand to make RefreshList query
  // again.
  FParams.SetModified(true);
  RefreshList();
}

}  // namespace pelok
