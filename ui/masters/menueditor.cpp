/*
 * Edits one sale menu (technique, retail item or course) through a private draft. SetSaleMenu
 * copies the target into the draft and RefreshSaleMenu fills the controls from it; while the user
 * types, the handlers keep price, tax, quantity, caption and enabled states in step. CheckInput
 * tests the input, ApplyDialog writes the controls into the draft, and CommitTarget copies the
 * draft back to the target. The FFilling flag, shared by most handlers, marks changes made by code
 * so that they are not taken for user input. The price box and the cost panel exist once and move
 * between pages.
 */
#include "ui/masters/menueditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/settings/dialogsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/tax.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/menukindimages.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/keyfilter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The minus sign lets the amount boxes take negative values; the boxes limited to kDigits cannot.
// The filter works on characters and not on the form of the number, so the text still has to be
// parsed.
const QString kMoneyChars = QStringLiteral("0123456789-");
const QString kDigits = QStringLiteral("0123456789");
// Holds the key of a line's work in the works list. The line's text is just the name, so
// ApplyDialog reads the keys back through this role.
constexpr int kWorkKeyRole = Qt::UserRole + 1;

// A host for a control that moves between pages.
QWidget* NewHost(QWidget* AParent, const char* AName) {
  // The layout has no margins, so a control placed in the host lines up with the fields around it.
  // The object is named so that it can be found by name.
  auto* host = new QWidget(AParent);
  host->setObjectName(QString::fromLatin1(AName));
  auto* layout = new QHBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  return host;
}

void MoveInto(QWidget* AHost, QWidget* AControl) {
  // Nothing to do when the control is already in this host, which spares a needless reparenting
  // when the same page or kind comes up again.
  if (AControl->parentWidget() == AHost) return;
  // Adding the control to the layout makes the host its parent. Qt hides a widget when its parent
  // changes, hence the show() that follows.
  AHost->layout()->addWidget(AControl);
  AControl->show();
}

void FillDealerCombo(QComboBox* ACombo, const TObjectList<TDealer>& ADealers) {
  TStringList lines;
  lines.Add(masteritem::kNotSelected);
  for (TDealer* dealer : ADealers) lines.AddObject(dealer->Name(), dealer);
  AssignPickList(ACombo, lines);
}

// The effective rate of a menu's prices: its own, today's when it keeps none.
double EffectiveRate(double ARate) {
  // Zero and negative rates both count as none kept, so the result can be used for a calculation
  // without a further test.
  return ARate > 0 ? ARate : TTax::GetRate(0);
}

}  // namespace

// The base class handles the press first, then OnClick runs for the left button if one is set.
// RunGuarded keeps an exception of the callback from escaping into Qt's event loop, which does not
// support that.
void TClickableLabel::mousePressEvent(QMouseEvent* AEvent) {
  QLabel::mousePressEvent(AEvent);
  if (AEvent->button() == Qt::LeftButton && OnClick) RunGuarded(OnClick);
}

// A draft exists from the start, so methods that dereference FDraft work even before SetSaleMenu
// has been called.
TMenuEditor::TMenuEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TSaleMenu>()) {}

TMenuEditor::~TMenuEditor() {
  // The list is a child widget and is deleted by the base class after this destructor has run, so
  // the filter comes off while the editor is still whole. The test covers an editor destroyed
  // before its controls were built.
  if (FLBoxWorks) FLBoxWorks->viewport()->removeEventFilter(this);
}

// The one place where the target is written. Until it runs, a cancelled dialog leaves the caller's
// menu as it was; without a target it does nothing.
void TMenuEditor::CommitTarget() {
  if (FSaleMenu) FSaleMenu->Assign(FDraft.get());
}

// Initialize has to come first because RefreshSaleMenu fills the controls. The pointer is kept,
// not owned, so the menu must live until CommitTarget or the next call. The kind is handed to the
// draft's constructor, and a null menu gives an empty draft of kind mkTech. The modified mark is
// cleared here and set anew by ApplyDialog.
void TMenuEditor::SetSaleMenu(TSaleMenu* AValue) {
  Initialize();
  FSaleMenu = AValue;
  FDraft = std::make_unique<TSaleMenu>(AValue ? AValue->Kind() : mkTech);
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
  RefreshSaleMenu();
}

void TMenuEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);

  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setMinimumSize(560, 440);
  layout->addWidget(FPageMain, 1);
  // Created without a parent, since it belongs to neither page for good: PlacePriceBox puts it
  // into the host of the page in front.
  FEBoxPrice = NewEdit(nullptr, "EBoxPrice", 120);
  FEBoxPrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FSheetBasic = CreateBasicPage();
  FSheetDetail = CreateDetailPage();
  FPageMain->addTab(FSheetBasic, QStringLiteral("　基本情報　"));
  FPageMain->addTab(FSheetDetail, QStringLiteral("　詳細　"));
  SetActiveControl(FEBoxName);

  // These loops need the boxes made by both page builders, so they can only run after
  // CreateBasicPage and CreateDetailPage.
  for (QLineEdit* edit : {FEBoxPrice, FEBoxCost, FEBoxPrice2, FEBoxPriceTax})
    AllowOnlyChars(edit, kMoneyChars);
  for (QLineEdit* edit : {FEBoxExpire, FEBoxWarningCount, FEBoxQuantity, FEBoxMinutes})
    AllowOnlyChars(edit, kDigits);

  // Connected after the pages were added, so adding the first tab does not run the handler while
  // the rest is still being set up. Turning the page moves the price box along.
  connect(FPageMain, &QTabWidget::currentChanged, this, Guarded([this] {
            PlacePriceBox();
            UpdateMenuInput();
          }));
  // Without the FFilling test, RefreshSaleMenu would trigger a calculation as soon as it sets the
  // price, before the menu's tax rate is selected, and CalcMenuPrice would store that wrong split
  // in the draft.
  connect(FEBoxPrice, &QLineEdit::textChanged, this, Guarded([this] {
            if (!FFilling) CalcMenuPrice();
          }));
  connect(FComboTaxType, &QComboBox::currentIndexChanged, this, Guarded([this] {
            if (!FFilling) ComboTaxTypeChange();
          }));
  connect(FComboTaxRate, &QComboBox::currentIndexChanged, this, Guarded([this] {
            if (!FFilling) CalcMenuPrice();
          }));
  connect(FComboCostType, &QComboBox::currentIndexChanged, this, Guarded([this] {
            if (!FFilling) UpdateMenuInput();
          }));
  // This and the next handler have no FFilling test and also run during a fill. RefreshSaleMenu
  // calls UpdateMenuInput once more at its end, so the final state does not depend on these early
  // calls.
  connect(FCBoxManualWorks, &QCheckBox::toggled, this, Guarded([this] { UpdateMenuInput(); }));
  connect(FCBoxManualAggregates, &QCheckBox::toggled, this, Guarded([this] { UpdateMenuInput(); }));
  // Needs no test of its own because UpdateMenuCaption returns while FFilling is set.
  connect(FEBoxName, &QLineEdit::textChanged, this, Guarded([this] { UpdateMenuCaption(); }));
  // The service is copied into the draft at once, while the category key itself waits for
  // ApplyDialog.
  connect(FComboCategory, &QComboBox::currentIndexChanged, this, Guarded([this] {
            if (FFilling) return;
            ApplyCategoryService();
            UpdateMenuCaption();
          }));
  connect(FComboQuantityKind, &QComboBox::currentIndexChanged, this, Guarded([this] {
            if (!FFilling) ComboQuantityKindChange();
          }));
  connect(FEBoxQuantity, &QLineEdit::textChanged, this, Guarded([this] {
            if (!FFilling) EBoxQuantityChange();
          }));
  connect(FCBoxShowQuantity, &QCheckBox::toggled, this, Guarded([this] { UpdateMenuCaption(); }));
  connect(FButtonAddWork, &QPushButton::clicked, this, Guarded([this] { ButtonAddWorkClick(); }));
  connect(FButtonDelWork, &QPushButton::clicked, this, Guarded([this] { ButtonDelWorkClick(); }));
  // The hint about an unusual tax rate leads to the page where the rate is chosen; the page change
  // then brings the price box there too.
  FLabelTaxInfo->OnClick = [this] { FPageMain->setCurrentWidget(FSheetDetail); };
}

QWidget* TMenuEditor::CreateBasicPage() {
  // The page has no parent yet; the tab widget takes it over when CreateControls adds it.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("SheetBasic"));
  auto* form = new QGridLayout(page);
  FComboCategory = NewCombo(page, "ComboCategory", 160);
  FEBoxName = NewEdit(page, "EBoxName");
  FLabelPrice = new QLabel(QStringLiteral("金額 "), page);
  FLabelPrice->setObjectName(QStringLiteral("LabelPrice"));
  // Stays empty until PlacePriceBox moves the shared price box in.
  FPriceHostBasic = NewHost(page, "PriceHostBasic");
  FLabelTaxInfo = new TClickableLabel(page);
  FLabelTaxInfo->setObjectName(QStringLiteral("LabelTaxInfo"));
  FLabelTaxInfo->setCursor(Qt::PointingHandCursor);
  QPalette red = FLabelTaxInfo->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  FLabelTaxInfo->setPalette(red);
  auto* priceRow = new QHBoxLayout;
  priceRow->addWidget(FPriceHostBasic);
  priceRow->addWidget(FLabelTaxInfo);
  priceRow->addStretch(1);
  FEBoxMemo = NewEdit(page, "EBoxMemo");
  form->addWidget(new QLabel(QStringLiteral("カテゴリ"), page), 0, 0);
  form->addWidget(FComboCategory, 0, 1, Qt::AlignLeft);
  form->addWidget(new QLabel(QStringLiteral("名前 "), page), 1, 0);
  form->addWidget(FEBoxName, 1, 1);
  form->addWidget(FLabelPrice, 2, 0);
  form->addLayout(priceRow, 2, 1);
  form->addWidget(new QLabel(QStringLiteral("備考 "), page), 3, 0);
  form->addWidget(FEBoxMemo, 3, 1);

  FPageKind = new QTabWidget(page);
  FPageKind->setObjectName(QStringLiteral("PageKind"));
  form->addWidget(FPageKind, 4, 0, 1, 2);
  form->setRowStretch(4, 1);

  // 技術メニュー
  FSheetBasicTech = new QWidget;
  FSheetBasicTech->setObjectName(QStringLiteral("SheetBasicTech"));
  FPageKind->addTab(FSheetBasicTech, QStringLiteral("技術メニュー"));
  auto* tech = new QGridLayout(FSheetBasicTech);
  FEBoxMinutes = NewEdit(FSheetBasicTech, "EBoxMinutes", 80);
  FComboCostType = NewCombo(FSheetBasicTech, "ComboCostType", 160);
  FCostHostTech = NewHost(FSheetBasicTech, "CostHostTech");
  // The cost panel is made once and starts on the technique page. RefreshSaleMenu moves it to the
  // retail page for an item, so both kinds use the same edit box and label.
  FPanelCost = new QWidget;
  FPanelCost->setObjectName(QStringLiteral("PanelCost"));
  auto* cost = new QHBoxLayout(FPanelCost);
  cost->setContentsMargins(0, 0, 0, 0);
  FLabelCost = new QLabel(FPanelCost);
  FLabelCost->setObjectName(QStringLiteral("LabelCost"));
  FEBoxCost = NewEdit(FPanelCost, "EBoxCost", 100);
  FEBoxCost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cost->addWidget(FLabelCost);
  cost->addWidget(FEBoxCost);
  cost->addStretch(1);
  FCostHostTech->layout()->addWidget(FPanelCost);
  FCBoxManualWorks =
      NewCheck(FSheetBasicTech, "CBoxManualWorks", QStringLiteral("作業を個別に指定する"));
  FLBoxWorks = new QListWidget(FSheetBasicTech);
  FLBoxWorks->setObjectName(QStringLiteral("LBoxWorks"));
  // Lets the user sort the works by dragging. The order counts, since ApplyDialog stores the keys
  // from top to bottom.
  FLBoxWorks->setDragDropMode(QAbstractItemView::InternalMove);
  // Qt delivers drop events of a scroll area to its viewport, so a filter on the list itself would
  // not see them.
  FLBoxWorks->viewport()->installEventFilter(this);
  FButtonAddWork = new QPushButton(FSheetBasicTech);
  FButtonAddWork->setObjectName(QStringLiteral("ButtonAddWork"));
  FButtonDelWork = new QPushButton(FSheetBasicTech);
  FButtonDelWork->setObjectName(QStringLiteral("ButtonDelWork"));
  auto* workButtons = new QVBoxLayout;
  workButtons->addWidget(FButtonAddWork);
  workButtons->addWidget(FButtonDelWork);
  workButtons->addStretch(1);
  FEBoxExpire = NewEdit(FSheetBasicTech, "EBoxExpire", 80);
  tech->addWidget(new QLabel(QStringLiteral("時間[分] "), FSheetBasicTech), 0, 0);
  tech->addWidget(FEBoxMinutes, 0, 1, Qt::AlignLeft);
  tech->addWidget(new QLabel(QStringLiteral("コスト"), FSheetBasicTech), 1, 0);
  tech->addWidget(FComboCostType, 1, 1, Qt::AlignLeft);
  tech->addWidget(FCostHostTech, 2, 1);
  tech->addWidget(FCBoxManualWorks, 3, 0, 1, 2);
  auto* works = new QHBoxLayout;
  works->addWidget(FLBoxWorks, 1);
  works->addLayout(workButtons);
  tech->addLayout(works, 4, 0, 1, 2);
  tech->addWidget(new QLabel(QStringLiteral("有効期間[日] "), FSheetBasicTech), 5, 0);
  tech->addWidget(FEBoxExpire, 5, 1, Qt::AlignLeft);

  // 店販メニュー
  FSheetBasicItem = new QWidget;
  FSheetBasicItem->setObjectName(QStringLiteral("SheetBasicItem"));
  FPageKind->addTab(FSheetBasicItem, QStringLiteral("店販メニュー"));
  auto* item = new QGridLayout(FSheetBasicItem);
  // The two usage boxes get their captions in InitControls, from the same source as other texts
  // for these usages.
  FCBoxUsageSale = NewCheck(FSheetBasicItem, "CBoxUsageSale", QString());
  FCBoxUsageInner = NewCheck(FSheetBasicItem, "CBoxUsageInner", QString());
  FComboSupplier = NewCombo(FSheetBasicItem, "ComboSupplier", 160);
  FComboMaker = NewCombo(FSheetBasicItem, "ComboMaker", 160);
  FCostHostItem = NewHost(FSheetBasicItem, "CostHostItem");
  FEBoxWarningCount = NewEdit(FSheetBasicItem, "EBoxWarningCount", 80);
  FGroupQuantity = new QGroupBox(QStringLiteral("容量"), FSheetBasicItem);
  FGroupQuantity->setObjectName(QStringLiteral("GroupQuantity"));
  auto* quantity = new QHBoxLayout(FGroupQuantity);
  FEBoxQuantity = NewEdit(FGroupQuantity, "EBoxQuantity", 80);
  FComboQuantityKind = new QComboBox(FGroupQuantity);
  FComboQuantityKind->setObjectName(QStringLiteral("ComboQuantityKind"));
  FCBoxShowQuantity = NewCheck(FGroupQuantity, "CBoxShowQuantity", QStringLiteral("名前に表示"));
  quantity->addWidget(FEBoxQuantity);
  quantity->addWidget(FComboQuantityKind);
  quantity->addWidget(FCBoxShowQuantity);
  quantity->addStretch(1);
  auto* usages = new QHBoxLayout;
  usages->addWidget(FCBoxUsageSale);
  usages->addWidget(FCBoxUsageInner);
  usages->addStretch(1);
  item->addLayout(usages, 0, 0, 1, 2);
  item->addWidget(new QLabel(QStringLiteral("仕入先"), FSheetBasicItem), 1, 0);
  item->addWidget(FComboSupplier, 1, 1, Qt::AlignLeft);
  item->addWidget(new QLabel(QStringLiteral("メーカー"), FSheetBasicItem), 2, 0);
  item->addWidget(FComboMaker, 2, 1, Qt::AlignLeft);
  item->addWidget(FCostHostItem, 3, 0, 1, 2);
  item->addWidget(new QLabel(QStringLiteral("警告数 "), FSheetBasicItem), 4, 0);
  item->addWidget(FEBoxWarningCount, 4, 1, Qt::AlignLeft);
  item->addWidget(FGroupQuantity, 5, 0, 1, 2);
  item->setRowStretch(6, 1);
  return page;
}

QWidget* TMenuEditor::CreateDetailPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("SheetDetail"));
  auto* form = new QGridLayout(page);
  // The positions 0, 1 and 2 are cast straight to TTaxType and back, so these three lines must
  // stay in the order of that enum: no tax, tax excluded, tax included.
  FComboTaxType = NewCombo(page, "ComboTaxType", 160);
  FComboTaxType->addItems(
      {QStringLiteral("税なし"), QStringLiteral("外税"), QStringLiteral("内税")});
  FComboTaxRate = NewCombo(page, "ComboTaxRate", 160);
  FPriceHostDetail = NewHost(page, "PriceHostDetail");
  FLabelPrice2 = new QLabel(QStringLiteral("金額　"), page);
  FLabelPrice2->setObjectName(QStringLiteral("LabelPrice2"));
  FEBoxPrice2 = NewEdit(page, "EBoxPrice2", 120);
  FLabelPriceTax = new QLabel(QStringLiteral("消費税額 "), page);
  FEBoxPriceTax = NewEdit(page, "EBoxPriceTax", 120);
  for (QLineEdit* edit : {FEBoxPrice2, FEBoxPriceTax})
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FCBoxNeedPayment = NewCheck(page, "CBoxNeedPayment", QStringLiteral("金額の支払いが必要"));
  FCBoxPrintable = NewCheck(page, "CBoxPrintable", QStringLiteral("レシートに印字する"));
  FCBoxIncludeScore = NewCheck(page, "CBoxIncludeScore", QStringLiteral("成績に含める"));
  FCBoxManageStock = NewCheck(page, "CBoxManageStock", QStringLiteral("在庫管理を行う"));
  FCBoxManualAggregates =
      NewCheck(page, "CBoxManualAggregates", QStringLiteral("集計カテゴリを個別に指定する"));
  FCLBoxAggregates = new QListWidget(page);
  FCLBoxAggregates->setObjectName(QStringLiteral("CLBoxAggregates"));
  // Lines run downwards and wrap into further columns. How many fit depends on the grid size that
  // RefreshSaleMenu sets from the local settings.
  FCLBoxAggregates->setFlow(QListView::TopToBottom);
  FCLBoxAggregates->setWrapping(true);
  FCLBoxAggregates->setResizeMode(QListView::Adjust);
  auto* taxRow = new QHBoxLayout;
  taxRow->addWidget(FComboTaxType);
  taxRow->addWidget(FComboTaxRate);
  taxRow->addStretch(1);
  form->addWidget(new QLabel(QStringLiteral("消費税"), page), 0, 0);
  form->addLayout(taxRow, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("税込み金額 "), page), 1, 0);
  form->addWidget(FPriceHostDetail, 1, 1, Qt::AlignLeft);
  form->addWidget(FLabelPrice2, 2, 0);
  form->addWidget(FEBoxPrice2, 2, 1, Qt::AlignLeft);
  form->addWidget(FLabelPriceTax, 3, 0);
  form->addWidget(FEBoxPriceTax, 3, 1, Qt::AlignLeft);
  auto* switches = new QGridLayout;
  switches->addWidget(FCBoxNeedPayment, 0, 0);
  switches->addWidget(FCBoxPrintable, 0, 1);
  switches->addWidget(FCBoxIncludeScore, 1, 0);
  switches->addWidget(FCBoxManageStock, 1, 1);
  form->addLayout(switches, 4, 0, 1, 2);
  form->addWidget(FCBoxManualAggregates, 5, 0, 1, 2);
  form->addWidget(FCLBoxAggregates, 6, 0, 1, 2);
  form->setRowStretch(6, 1);
  // The caption in front of the moving price box follows the tax type.
  form->itemAtPosition(1, 0)->widget()->setObjectName(QStringLiteral("LabelPriceDetail"));
  return page;
}

void TMenuEditor::InitControls() {
  TBaseDialog::InitControls();
  SetEnabledCancel(true);
  // Filling a combo changes its current index and fires the handlers connected in CreateControls.
  // The flag keeps those that test it from working on half-filled lists.
  FFilling = true;
  AttachMenuCostTypes(&FCostTypes, QString(), TMenuCostTypes{mctMaterial, mctAmount});
  AssignPickList(FComboCostType, FCostTypes);
  FCBoxUsageSale->setText(GetMenuUsageCaption(muSale) + QStringLiteral("で使用"));
  FCBoxUsageInner->setText(GetMenuUsageCaption(muInner) + QStringLiteral("で使用"));
  TStringList units;
  // Asks for the complete set of kinds because ApplyDialog casts the chosen position to
  // TQuantityKind; a kind left out would shift the ones after it.
  AttachQuantityKinds(&units, TQuantityKinds::FromBits(TQuantityKinds::AllBits));
  AssignPickList(FComboQuantityKind, units);
  // FRates and the combo must keep the same order: SelectedRate and RefreshSaleMenu translate
  // between a rate and its position through FRates.
  TTax::AttachRates(&FRates);
  AssignPickList(FComboTaxRate, FRates);
  FLabelTaxInfo->clear();
  FFilling = false;
  // Without a resource module the editor still works; the two buttons just get no image.
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachButton(QStringLiteral("plus"), 18, FButtonAddWork);
    resources->AttachButton(QStringLiteral("close"), 18, FButtonDelWork);
    FWorkImageIndex = resources->ImageIndex(QStringLiteral("android-hand"), 18);
  }
}

const TMenuCategory* TMenuEditor::SelectedCategory() const {
  // Index 0 is the line for no selection and -1 an empty combo, and both give nullptr. The result
  // points to an object of the pick list, so don't keep it over a reload of the categories.
  const int index = FComboCategory->currentIndex();
  if (index <= 0) return nullptr;
  return dynamic_cast<const TMenuCategory*>(PickObject(*FComboCategory->model(), index));
}

TTaxType TMenuEditor::SelectedTaxType() const {
  // No selection (-1) is raised to 0 and so reads as no tax, which avoids casting a value outside
  // the enum.
  return TTaxType(std::max(0, FComboTaxType->currentIndex()));
}

double TMenuEditor::SelectedRate() const {
  return TTax::SelectedRate(&FRates, FComboTaxRate->currentIndex());
}

void TMenuEditor::RefreshSaleMenu() {
  // Stays set until the controls are filled, because the order below is by topic and in between
  // they don't fit together.
  FFilling = true;
  TSaleMenu& menu = *FDraft;
  const TMenuKind kind = menu.Kind();
  // 1, 2: category, texts, tax
  FCategories.Clear();
  Database().LoadCategories(kind, FCategories);
  masteritem::FillMasterCombo(FComboCategory, FCategories, true);
  // A negative result means the stored key is not in the list, as for a category that is gone. The
  // combo then shows the line for no selection, and CheckInput asks for a choice.
  if (SetComboKey(FComboCategory, menu.CategoryKey()) < 0) FComboCategory->setCurrentIndex(0);
  FEBoxName->setText(menu.Name());
  FEBoxMemo->setText(menu.Memo());
  FComboTaxType->setCurrentIndex(int(menu.TaxType()));
  // The one amount shown depends on the tax type: the value with tax for an inclusive menu, the
  // value without it for an exclusive one.
  FEBoxPrice->setText(QString::number(menu.Price().GetValue(menu.TaxType())));
  FEBoxExpire->setText(QString::number(menu.Expire()));
  FComboTaxRate->setCurrentIndex(TTax::FindRate(&FRates, menu.TaxRate()));
  // 3, 4: kind pages and cost
  FPageKind->setTabVisible(FPageKind->indexOf(FSheetBasicTech), kind == mkTech);
  // Just the page that fits the kind is shown. A course has neither, so the whole tab widget is
  // hidden on the next line.
  FPageKind->setTabVisible(FPageKind->indexOf(FSheetBasicItem), kind == mkItem);
  FPageKind->setVisible(kind == mkTech || kind == mkItem);
  FEBoxMinutes->setText(QString::number(menu.Minutes()));
  FEBoxCost->setText(QString::number(menu.Cost().GetValue(menu.TaxType())));
  // The editor may have shown a course before, which disables this box, so it is enabled again
  // before the branches by kind.
  FCBoxManualAggregates->setEnabled(true);
  if (kind == mkTech) {
    // A stored type that is not offered shows none; OK keeps it (ApplyDialog).
    FComboCostType->setCurrentIndex(SetComboValue(FComboCostType, int(menu.CostType())));
    MoveInto(FCostHostTech, FPanelCost);
  } else if (kind == mkItem) {
    MoveInto(FCostHostItem, FPanelCost);
  } else if (kind == mkCourse) {
    // A course takes no totals categories of its own, so the box is cleared and locked, and the
    // later line that sets it from the menu leaves courses out.
    FCBoxManualAggregates->setChecked(false);
    FCBoxManualAggregates->setEnabled(false);
    FCLBoxAggregates->setEnabled(false);
  }
  // 5, 6, 7
  FCBoxUsageSale->setChecked(menu.ForSale());
  FCBoxUsageInner->setChecked(menu.ForInner());
  FSuppliers.Clear();
  FMakers.Clear();
  Database().LoadDealers(TDealerKinds{dkSupplier}, FSuppliers, 0);
  Database().LoadDealers(TDealerKinds{dkMaker}, FMakers, 0);
  FillDealerCombo(FComboSupplier, FSuppliers);
  FillDealerCombo(FComboMaker, FMakers);
  if (SetComboKey(FComboSupplier, menu.SupplierKey()) < 0) FComboSupplier->setCurrentIndex(0);
  if (SetComboKey(FComboMaker, menu.MakerKey()) < 0) FComboMaker->setCurrentIndex(0);
  FEBoxWarningCount->setText(QString::number(menu.WarningCount()));
  FCBoxManageStock->setChecked(menu.ManageStock());
  FCBoxManageStock->setVisible(kind == mkItem);
  FCBoxNeedPayment->setChecked(menu.NeedPayment());
  FCBoxPrintable->setChecked(menu.Printable());
  FCBoxIncludeScore->setChecked(menu.IncludeScore());
  // 8: totals categories of the kind
  FAggregates.Clear();
  Database().LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
  FCLBoxAggregates->clear();
  for (TMasterItem* item : FAggregates) {
    auto* aggregate = dynamic_cast<TAggregateCategory*>(item);
    // Rows of another type, deleted rows and categories made for another menu kind get no line.
    if (!aggregate || aggregate->Deleted() || aggregate->MenuKind() != kind) continue;
    auto* line = new QListWidgetItem(aggregate->Name(), FCLBoxAggregates);
    line->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    line->setData(Qt::UserRole, aggregate->Parameter());
    // Parameter is tested as a bit in the menu's mask. With Aggregates 5, a category with
    // Parameter 4 is ticked (5 & 4 = 4) and one with Parameter 2 is not (5 & 2 = 0). SumAggregates
    // is the way back.
    line->setCheckState((aggregate->Parameter() & menu.Aggregates()) > 0 ? Qt::Checked
                                                                         : Qt::Unchecked);
  }
  // The lower limit of 1 keeps a setting of 0 from dividing by zero below. The cell width is 500 /
  // columns but at least 80: 3 columns give 166, 8 would give 62 and so get 80.
  const int columns = std::max(1, ReadMenuEditorSettings(LocalSetting()).AggregatesColumns);
  FCLBoxAggregates->setGridSize(QSize(std::max(80, 500 / columns), 22));
  // The box is the reverse of the stored flag: ticked means the menu does not inherit its totals
  // categories. The works box below follows the same rule.
  if (kind != mkCourse) FCBoxManualAggregates->setChecked(!menu.Inherits().Contains(mpAggregate));
  // 9: works
  FWorks.Clear();
  Database().LoadMasters(QStringLiteral("WORK"), FWorks, 0);
  FCBoxManualWorks->setChecked(!menu.Inherits().Contains(mpWork));
  FLBoxWorks->clear();
  const QIcon workIcon = NamedIcon(QStringLiteral("android-hand"));
  // Lines appear in the order of the stored keys, not of the master list. A key without a row in
  // FWorks gets no line.
  for (int i = 0; i < menu.WorkKeys().Count(); ++i) {
    const QString key = menu.WorkKeys().Strings(i);
    for (TMasterItem* work : FWorks)
      if (work->Key() == key) {
        auto* line = new QListWidgetItem(workIcon, work->Name(), FLBoxWorks);
        line->setData(kWorkKeyRole, key);
        break;
      }
  }
  // 10: quantity
  FComboQuantityKind->setCurrentIndex(int(menu.QuantityKind()));
  FEBoxQuantity->setText(QString::number(menu.Quantity()));
  FGroupQuantity->setVisible(kind == mkItem);
  // The quantity can be shown in the name only when there is both a unit and an amount above 0.
  FCBoxShowQuantity->setEnabled(menu.QuantityKind() != qkNone && menu.Quantity() > 0);
  FCBoxShowQuantity->setChecked(menu.Options().Contains(moShowQuantity));
  // 11
  const int kindIndex = int(kind);
  // Guards the access to the picture table; a kind outside 0 to 3 keeps the picture already there.
  if (kindIndex >= 0 && kindIndex < 4)
    AttachDialogPicture(FImageIcon, QString::fromLatin1(MenuKindImages[kindIndex]));
  FPageMain->setCurrentIndex(0);
  // The flag must be off before the calls below, or UpdateMenuCaption would return at once.
  // PlacePriceBox is called directly because setCurrentIndex sends no signal when page 0 was
  // already in front. CalcMenuPrice comes last and fills the tax and second price boxes from the
  // loaded values.
  FFilling = false;
  PlacePriceBox();
  UpdateMenuInput();
  UpdateMenuCaption();
  CalcMenuPrice();
}

void TMenuEditor::PlacePriceBox() {
  // Moving one box, instead of keeping two in step, means both pages show the same text and the
  // price has a single source.
  MoveInto(FPageMain->currentWidget() == FSheetDetail ? FPriceHostDetail : FPriceHostBasic,
           FEBoxPrice);
}

void TMenuEditor::UpdateMenuInput() {
  const TTaxType taxType = SelectedTaxType();
  // Without tax there is nothing to split, so the second price, the tax amount and the rate are
  // hidden.
  const bool split = taxType != ttNone;
  FEBoxPrice2->setVisible(split);
  FEBoxPriceTax->setVisible(split);
  FLabelPrice2->setVisible(split);
  FLabelPriceTax->setVisible(split);
  // For an inclusive price the user may correct how it divides into net and tax. For an exclusive
  // one both figures are results of the calculation and stay locked.
  const bool editable = taxType == ttInclude && !ReadOnly();
  FEBoxPrice2->setEnabled(editable);
  FEBoxPriceTax->setEnabled(editable);
  // The caption has no member of its own; it is found by the object name that CreateDetailPage
  // gives it, so the two names must match.
  QLabel* detailCaption = FSheetDetail->findChild<QLabel*>(QStringLiteral("LabelPriceDetail"));
  const QString priceCaption = taxType == ttNone      ? QStringLiteral("金額 ")
                               : taxType == ttExclude ? QStringLiteral("税抜き金額 ")
                                                      : QStringLiteral("税込み金額 ");
  FLabelPrice->setText(priceCaption);
  if (detailCaption) detailCaption->setText(priceCaption);
  // The second price is the counterpart of the first: with tax when the main box is without it,
  // otherwise without tax.
  FLabelPrice2->setText(taxType == ttExclude ? QStringLiteral("税込み金額 ")
                                             : QStringLiteral("税抜き金額 "));
  FComboTaxRate->setVisible(split);
  const bool editing = !ReadOnly();
  // The list is open only when the categories are set by hand and the editor is not read-only. The
  // works list and its two buttons follow the same pattern.
  FCLBoxAggregates->setEnabled(editing && FCBoxManualAggregates->isChecked());
  FLBoxWorks->setEnabled(editing && FCBoxManualWorks->isChecked());
  FButtonAddWork->setEnabled(FLBoxWorks->isEnabled());
  FButtonDelWork->setEnabled(FLBoxWorks->isEnabled());
  const TMenuKind kind = FDraft->Kind();
  if (kind == mkTech) {
    FLabelCost->setText(QStringLiteral("コスト額(") + TaxTypeToStr(taxType) + QStringLiteral(")"));
    // The index is tested first since a stored cost type that is not offered leaves the combo
    // without a selection. An amount is asked for only with mctAmount.
    FPanelCost->setVisible(FComboCostType->currentIndex() >= 0 &&
                           GetComboValue(FComboCostType) == mctAmount);
  } else if (kind == mkItem) {
    FPanelCost->setVisible(true);
    FLabelCost->setText(QStringLiteral("仕入額(") + TaxTypeToStr(taxType) + QStringLiteral(")"));
  } else if (kind == mkCourse) {
    // Clearing a ticked box sends toggled and so enters this method again. The second pass finds
    // the box already clear, no signal follows, and the recursion ends there.
    FCBoxManualAggregates->setChecked(false);
    FCBoxManualAggregates->setEnabled(false);
    FCLBoxAggregates->setEnabled(false);
  }
}

void TMenuEditor::UpdateMenuCaption() {
  if (FFilling) return;
  QString title;
  // The category's service comes first, joined by a particle, then kind and name. Without a
  // category or a service name the title starts with the kind.
  if (const TMenuCategory* category = SelectedCategory()) {
    const QString service = Database().GetMasterName(category->ServiceKey(), QString());
    if (!service.isEmpty()) title = service + QStringLiteral("の");
  }
  title += GetMenuKindCaption(FDraft->Kind()) + QStringLiteral("メニュー : ") + FEBoxName->text();
  // isVisibleTo is used because the title is also built before the dialog is on screen, when
  // isVisible would be false. With the quantity text 200 and the unit text ml, the title ends in "
  // 200ml".
  if (FGroupQuantity->isVisibleTo(this) && FCBoxShowQuantity->isChecked() &&
      FComboQuantityKind->currentIndex() > 0 && !FEBoxQuantity->text().isEmpty())
    title += QStringLiteral(" ") + FEBoxQuantity->text() + FComboQuantityKind->currentText();
  setWindowTitle(title);
}

void TMenuEditor::CalcMenuPrice() {
  const TTaxType taxType = SelectedTaxType();
  // Cleared before the early return, so a hint left from a former rate goes away when the menu is
  // switched to no tax. That case leaves the draft's price alone.
  FLabelTaxInfo->clear();
  if (taxType == ttNone) return;
  double rate = SelectedRate();
  // The rates are compared as percentages, not as raw doubles, so a tiny difference in
  // representation does not raise the hint. A rate of 0 means none kept and gets today's rate
  // below, so it is no deviation.
  if (rate != 0 && TTax::RateToPercent(rate) != TTax::RateToPercent(TTax::GetRate(0)))
    FLabelTaxInfo->setText(QStringLiteral("※標準とは異なる税率です"));
  rate = EffectiveRate(rate);
  TPrice price;
  // Text that is no number, such as an empty box or a lone minus, counts as 0. With tax excluded,
  // 1000 at 10 percent gives a tax of 100, and the second box shows 1100.
  price.SetValue(StrToIntDef(FEBoxPrice->text(), 0), taxType, rate);
  // The draft follows the typing because ComboTaxTypeChange reads the price from it when the tax
  // type is switched.
  FDraft->SetPrice(price);
  FEBoxPriceTax->setText(QString::number(price.Tax));
  FEBoxPrice2->setText(QString::number(taxType == ttExclude ? price.WithTax : price.WithoutTax));
}

void TMenuEditor::ComboTaxTypeChange() {
  UpdateMenuInput();
  FFilling = true;
  // Shows the draft's price in the new tax type. A price of 1000 without and 1100 with tax changes
  // from 1000 to 1100 when the menu goes from excluded to included. FFilling holds back the text
  // handler, so the calculation runs once, at the end.
  FEBoxPrice->setText(QString::number(FDraft->Price().GetValue(SelectedTaxType())));
  FFilling = false;
  CalcMenuPrice();
}

void TMenuEditor::ApplyCategoryService() {
  // Without a category the draft keeps the service key it had.
  if (const TMenuCategory* category = SelectedCategory())
    FDraft->SetServiceKey(category->ServiceKey());
}

void TMenuEditor::ComboQuantityKindChange() {
  if (FComboQuantityKind->currentIndex() > 0) {
    FCBoxShowQuantity->setEnabled(true);
  } else {
    // Removing the unit empties the amount as well. The flag keeps clear() from calling
    // EBoxQuantityChange, which would set the combo in turn.
    FFilling = true;
    FEBoxQuantity->clear();
    FFilling = false;
    FCBoxShowQuantity->setEnabled(false);
  }
  UpdateMenuCaption();
}

void TMenuEditor::EBoxQuantityChange() {
  const int quantity = StrToIntDef(FEBoxQuantity->text(), 0);
  FFilling = true;
  // Amount and unit are kept together: typing 50 with no unit selects the first one (index 1), and
  // emptying the box gives 0 and goes back to index 0. A unit already chosen stays for a non-zero
  // amount. FFilling stops the combo's handler from answering the change.
  if (quantity != 0 && FComboQuantityKind->currentIndex() <= 0)
    FComboQuantityKind->setCurrentIndex(1);
  else if (quantity == 0)
    FComboQuantityKind->setCurrentIndex(0);
  FFilling = false;
  FCBoxShowQuantity->setEnabled(FComboQuantityKind->currentIndex() > 0);
  UpdateMenuCaption();
}

void TMenuEditor::ButtonAddWorkClick() {
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  // The dialog is obtained from a shared accessor, so type, multiple selection and the keys left
  // from an earlier use are set afresh before it is shown.
  dialog.SetMasterType(QStringLiteral("WORK"));
  dialog.SetMultiSelect(true);
  dialog.SelectedKeys().Clear();
  if (!dialog.Execute()) return;
  const QIcon workIcon = NamedIcon(QStringLiteral("android-hand"));
  for (int i = 0; i < dialog.SelectedKeys().Count(); ++i) {
    const QString key = dialog.SelectedKeys().Strings(i);
    // The dialog returns just keys; the name comes from FWorks, loaded by RefreshSaleMenu, and a
    // key not found there is skipped. New works go to the end, and one already in the list is
    // added a second time.
    for (TMasterItem* work : FWorks)
      if (work->Key() == key) {
        auto* line = new QListWidgetItem(workIcon, work->Name(), FLBoxWorks);
        line->setData(kWorkKeyRole, key);
        break;
      }
  }
}

void TMenuEditor::ButtonDelWorkClick() {
  const int row = FLBoxWorks->currentRow();
  // takeItem hands the line over to the caller, so it must be deleted here. Without a current line
  // the row is -1 and nothing happens.
  if (row >= 0) delete FLBoxWorks->takeItem(row);
}

void TMenuEditor::MoveWork(int AFrom, int ATo) {
  // The range test also takes the -1 that eventFilter passes when there is no current line or the
  // drop missed the lines.
  if (AFrom < 0 || ATo < 0 || AFrom >= FLBoxWorks->count() || ATo >= FLBoxWorks->count() ||
      AFrom == ATo)
    return;
  // The line is taken out first, so ATo is its final place in either direction. From A B C D,
  // moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
  QListWidgetItem* line = FLBoxWorks->takeItem(AFrom);
  FLBoxWorks->insertItem(ATo, line);
  FLBoxWorks->setCurrentRow(ATo);
}

bool TMenuEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (FLBoxWorks && AWatched == FLBoxWorks->viewport() && AEvent->type() == QEvent::Drop) {
    // The dragged line takes the place of the line under the drop point; the list's own
    // move would insert between lines.
    auto* drop = static_cast<QDropEvent*>(AEvent);
    // Drops from elsewhere are swallowed below without changing the list.
    if (drop->source() == FLBoxWorks) {
      const int from = FLBoxWorks->currentRow();
      // itemAt gives nullptr below the last line and row() then gives -1, which MoveWork ignores.
      const int to = FLBoxWorks->row(FLBoxWorks->itemAt(drop->position().toPoint()));
      RunGuarded([&] { MoveWork(from, to); });
    }
    // MoveWork has already moved the line. Reporting a move action would make the view remove the
    // dragged row once the drag ends; returning true keeps its own drop handling from running.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    return true;
  }
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

int TMenuEditor::SumAggregates() const {
  int sum = 0;
  for (int i = 0; i < FCLBoxAggregates->count(); ++i) {
    QListWidgetItem* line = FCLBoxAggregates->item(i);
    // Adding gives the same mask as a bitwise or as long as the ticked categories have different
    // bits: 1 and 4 give 5.
    if (line->checkState() == Qt::Checked) sum += line->data(Qt::UserRole).toInt();
  }
  return sum;
}

bool TMenuEditor::CheckInput() {
  // Missing input is reported by an exception, while false is returned when the user declines the
  // question further down.
  if (FEBoxName->text().isEmpty()) throw EValidationError(QStringLiteral("名前を入力してください"));
  if (!SelectedCategory()) throw EValidationError(QStringLiteral("カテゴリを選択してください"));
  const TTaxType taxType = SelectedTaxType();
  const int price = StrictInt(FEBoxPrice, FLabelPrice->text().trimmed());
  // Without tax the second price and the tax amount are hidden, so their contents must not hold up
  // the dialog.
  if (taxType == ttNone) return true;
  const int price2 = StrictInt(FEBoxPrice2, FLabelPrice2->text().trimmed());
  const int tax = StrictInt(FEBoxPriceTax, QStringLiteral("消費税額"));
  // Only the inclusive type lets the user edit the parts, so only there can they disagree with the
  // total: 1100 against 1000 + 99 asks, and Yes accepts the figures as typed.
  if (taxType == ttInclude && price != price2 + tax &&
      MessageBoxes().MessageDlg(
          QStringLiteral("税抜き金額＋消費税 が 税込み金額と合っていません。\r\nよろしいですか？"),
          mtWarning, mbYes | mbCancel) != mrYes)
    return false;
  return true;
}

void TMenuEditor::ApplyDialog() {
  // Writes to the draft alone; the target stays as it is and serves at the end for the comparison
  // that decides whether the dialog counts as modified. Without a target it counts as modified.
  TSaleMenu& menu = *FDraft;
  const TMenuCategory* category = SelectedCategory();
  // 1
  menu.SetCategoryKey(category ? category->Key() : QString());
  menu.SetName(FEBoxName->text());
  menu.SetMemo(FEBoxMemo->text());
  const TTaxType taxType = SelectedTaxType();
  menu.SetTaxType(taxType);
  menu.SetTaxRate(SelectedRate());
  // Starts empty and replaces the draft's options as a whole, so an option not included below is
  // dropped.
  TMenuOptions options;
  // 2: price
  TPrice price;
  if (taxType == ttInclude) {
    // Net, tax and total are stored as typed, which keeps a split corrected by hand; calculating
    // it again would undo the correction. As the figures are then fixed, a menu without a rate
    // gets today's rate written in.
    price.SetValues(StrToIntDef(FEBoxPrice2->text(), 0), StrToIntDef(FEBoxPriceTax->text(), 0),
                    StrToIntDef(FEBoxPrice->text(), 0));
    if (menu.TaxRate() == 0) menu.SetTaxRate(TTax::GetRate(0));
  } else {
    // Here the parts are calculated. A menu without a rate uses today's for the calculation but
    // keeps 0 as its stored rate.
    price.SetValue(StrToIntDef(FEBoxPrice->text(), 0), taxType, EffectiveRate(menu.TaxRate()));
  }
  menu.SetPrice(price);
  // 3: cost
  const double costRate = EffectiveRate(menu.TaxRate());
  if (menu.Kind() == mkTech) {
    // A stored cost type the list does not offer is kept with its cost.
    if (FComboCostType->currentIndex() >= 0) {
      menu.SetCostType(TMenuCostType(GetComboValue(FComboCostType)));
      TPrice cost;
      // For mctMaterial the typed amount is ignored and an empty price is stored, in line with the
      // hidden cost panel.
      if (menu.CostType() != mctMaterial)
        cost.SetValue(StrToIntDef(FEBoxCost->text(), 0), taxType, costRate);
      menu.SetCost(cost);
    }
  } else {
    // Reached by retail items and courses alike; the kind is not tested again. Quantity and its
    // display option are written only in this branch.
    menu.SetCostType(mctBuy);
    TPrice cost;
    cost.SetValue(StrToIntDef(FEBoxCost->text(), 0), taxType, costRate);
    menu.SetCost(cost);
    menu.SetQuantityKind(TQuantityKind(std::max(0, FComboQuantityKind->currentIndex())));
    menu.SetQuantity(StrToIntDef(FEBoxQuantity->text(), 0));
    if (FCBoxShowQuantity->isChecked()) options.Include(moShowQuantity);
  }
  menu.SetOptions(options);
  // 4
  menu.SetExpire(StrToIntDef(FEBoxExpire->text(), 0));
  menu.SetForSale(FCBoxUsageSale->isChecked());
  menu.SetForInner(FCBoxUsageInner->isChecked());
  // Index 0 stands for no supplier and is stored as an empty key. The maker is handled the same
  // way.
  menu.SetSupplierKey(FComboSupplier->currentIndex() > 0 ? GetComboKey(FComboSupplier) : QString());
  menu.SetMakerKey(FComboMaker->currentIndex() > 0 ? GetComboKey(FComboMaker) : QString());
  menu.SetMinutes(StrToIntDef(FEBoxMinutes->text(), 0));
  menu.SetWarningCount(StrToIntDef(FEBoxWarningCount->text(), 0));
  menu.SetManageStock(FCBoxManageStock->isChecked());
  menu.SetNeedPayment(FCBoxNeedPayment->isChecked());
  menu.SetPrintable(FCBoxPrintable->isChecked());
  menu.SetIncludeScore(FCBoxIncludeScore->isChecked());
  // 5: aggregates
  TMenuProps inherits = menu.Inherits();
  if (FCBoxManualAggregates->isChecked()) {
    inherits.Exclude(mpAggregate);
    menu.SetInherits(inherits);
    // The inherit flags are set before the category is applied, so that it works with the new
    // choice. The sum of the ticked lines is written after it and so is what remains.
    menu.ApplyCategory(category);
    menu.SetAggregates(SumAggregates());
  } else {
    inherits.Include(mpAggregate);
    menu.SetInherits(inherits);
    menu.ApplyCategory(category);
  }
  // 6: works
  inherits = menu.Inherits();
  // The flags were read again from the draft just above, so the choice made for the totals
  // categories is carried on.
  if (FCBoxManualWorks->isChecked()) {
    inherits.Exclude(mpWork);
    menu.SetInherits(inherits);
    // The keys are rebuilt from the lines, so the order after dragging is the one stored.
    menu.WorkKeys().Clear();
    for (int i = 0; i < FLBoxWorks->count(); ++i)
      menu.WorkKeys().Add(FLBoxWorks->item(i)->data(kWorkKeyRole).toString());
  } else {
    // Handing the works back to the category means applying it again, now with mpWork among the
    // inherited properties.
    inherits.Include(mpWork);
    menu.SetInherits(inherits);
    menu.ApplyCategory(category);
  }
  // 7
  SetModified(!FSaleMenu || !menu.Equals(FSaleMenu));
}

void TMenuEditor::ApplyReadOnly() {
  TBaseDialog::ApplyReadOnly();
  // Runs after the base class because several controls depend on the read-only state and on the
  // user's choices at once; UpdateMenuInput works both out again.
  UpdateMenuInput();
}

TMenuEditor& GetMenuEditor() {
  // The holder owns the editor and the caller gets a reference, so don't delete it. Call
  // SetSaleMenu before showing it, or it still holds what was loaded before.
  return DialogHolder().Get<TMenuEditor>();
}

}  // namespace pelok
