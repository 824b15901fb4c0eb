#include "ui/common/masteritemeditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <set>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/mailaccounts.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"
#include "lib/tax.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masterselectdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/imageselectionlist.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/keyfilter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

const TColor TMasterItemEditor::kCustomColors[12] = {
    0x00D0D0FF, 0x00D0FFD0, 0x00C0FFFF, 0x00FFDDAA, 0x00B0D0FF, 0x00D7E7B3,
    0x00E6B6CF, 0x005C5CAD, 0x00E8D8FF, 0x00B0EACE, 0x00DEB887, 0x00EBE3AF};

namespace masteritem {

const QString kNotSelected = QStringLiteral("(未選択)");

QColor ToQColor(TColor AColor) {
  const quint32 value = quint32(AColor);
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor ToTColor(const QColor& AColor) {
  return TColor((AColor.blue() << 16) | (AColor.green() << 8) | AColor.red());
}

void FillMasterCombo(QComboBox* ACombo, const TMasterList& AList, bool AWithNone) {
  TStringList lines;
  if (AWithNone) lines.Add(kNotSelected);
  for (TMasterItem* item : AList) lines.AddObject(item->Name(), item);
  AssignPickList(ACombo, lines);
}

QLineEdit* NewEdit(QWidget* AParent, const char* AName, int AWidth) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(QString::fromLatin1(AName));
  if (AWidth > 0) edit->setFixedWidth(AWidth);
  return edit;
}

QCheckBox* NewCheck(QWidget* AParent, const char* AName, const QString& ACaption) {
  auto* box = new QCheckBox(ACaption, AParent);
  box->setObjectName(QString::fromLatin1(AName));
  return box;
}

QComboBox* NewCombo(QWidget* AParent, const char* AName, bool AEditable) {
  auto* combo = new QComboBox(AParent);
  combo->setObjectName(QString::fromLatin1(AName));
  combo->setEditable(AEditable);
  combo->setMinimumWidth(160);
  return combo;
}

QHBoxLayout* Row(std::initializer_list<QObject*> AParts) {
  auto* row = new QHBoxLayout;
  for (QObject* part : AParts) {
    if (auto* widget = qobject_cast<QWidget*>(part))
      row->addWidget(widget);
    else if (auto* layout = qobject_cast<QLayout*>(part))
      row->addLayout(layout);
  }
  row->addStretch(1);
  return row;
}

QLabel* Text(QWidget* AParent, const QString& ACaption) {
  return new QLabel(ACaption, AParent);
}

}  // namespace masteritem

using namespace masteritem;

namespace {

constexpr int kWorkIconSize = 18;
const QString kDigits = QStringLiteral("0123456789");

const char* const kKindImages[] = {"scissors", "soup-can-outline", "merge", "cube"};

void FillCheckList(QListWidget* AList, const TMasterList& AItems) {
  AList->clear();
  for (TMasterItem* item : AItems) {
    auto* line = new QListWidgetItem(item->Name(), AList);
    line->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    line->setCheckState(Qt::Unchecked);
    line->setData(kPickKeyRole, item->Key());
  }
}

// Columns of equal width; the entries flow top to bottom, then into the next column.
void SetCheckListColumns(QListWidget* AList, int AColumns, int AWidth, int AHeight) {
  AList->setFixedSize(AWidth, AHeight);
  AList->setFlow(QListView::TopToBottom);
  AList->setWrapping(true);
  AList->setResizeMode(QListView::Adjust);
  AList->setUniformItemSizes(true);
  const int inner = AWidth - 2 * AList->frameWidth() - 2;
  AList->setGridSize(QSize(inner / std::max(1, AColumns), 20));
}

bool IsChecked(const QListWidgetItem* AItem) {
  return AItem->checkState() == Qt::Checked;
}

}  // namespace

// A swatch that shows a colour and opens the colour dialog on a left-button press.
class TMasterItemColorSwatch : public QFrame {
 public:
  using TPressEvent = std::function<void(TMasterItemColorSwatch*)>;

  explicit TMasterItemColorSwatch(QWidget* AParent, const char* AName) : QFrame(AParent) {
    setObjectName(QString::fromLatin1(AName));
    setFrameShape(QFrame::Box);
    setFixedSize(64, 24);
    setAutoFillBackground(true);
    SetColor(clWhite);
  }
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue) {
    FColor = AValue;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(AValue));
    setPalette(palette);
  }
  TPressEvent OnPress;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override {
    if (AEvent->button() == Qt::LeftButton && OnPress && isEnabled())
      RunGuarded([this] { OnPress(this); });
    QFrame::mousePressEvent(AEvent);
  }

 private:
  TColor FColor = clWhite;
};

// --- the dialog --------------------------------------------------------------------------

namespace {

// The page of an item's class, tested in this order: the first match wins.
enum TMasterPage {
  mpgReason,
  mpgGeneration,
  mpgCycle,
  mpgService,
  mpgCategory,
  mpgClaim,
  mpgWork,
  mpgJob,
  mpgAggregate,
  mpgStaffRank,
  mpgMenuSheet,
  mpgCashCategory,
  mpgShift,
  mpgShiftGroup,
  mpgAttendance,
  mpgTimeShift,
  mpgCredit,
  mpgDiscount,
  mpgMailAccount,
  mpgMailFilter,
  mpgMailFolder,
  mpgTag,
  mpgMenuRank,
  mpgTemplate,
  mpgTimePeriod,
  mpgBlank
};

template <class T>
bool Is(const TMasterItem* AItem) {
  return dynamic_cast<const T*>(AItem) != nullptr;
}

TMasterPage PageOf(const TMasterItem* AItem) {
  if (Is<TReason>(AItem)) return mpgReason;
  if (Is<TGeneration>(AItem)) return mpgGeneration;
  if (Is<TCycle>(AItem)) return mpgCycle;
  if (Is<TService>(AItem)) return mpgService;
  if (Is<TMenuCategory>(AItem)) return mpgCategory;
  if (Is<TClaim>(AItem)) return mpgClaim;
  if (Is<TWork>(AItem)) return mpgWork;
  if (Is<TJob>(AItem)) return mpgJob;
  if (Is<TAggregateCategory>(AItem)) return mpgAggregate;
  if (Is<TStaffRank>(AItem)) return mpgStaffRank;
  if (Is<TMenuSheet>(AItem)) return mpgMenuSheet;
  if (Is<TCashCategory>(AItem)) return mpgCashCategory;
  if (Is<TShiftDetail>(AItem)) return mpgShift;
  if (Is<TShiftDetailGroup>(AItem)) return mpgShiftGroup;
  if (Is<TAttendanceDetail>(AItem)) return mpgAttendance;
  if (Is<TTimeShift>(AItem)) return mpgTimeShift;
  if (Is<TCreditCard>(AItem)) return mpgCredit;
  if (Is<TDiscountItem>(AItem)) return mpgDiscount;
  if (Is<TMailAccount>(AItem)) return mpgMailAccount;
  if (Is<TMailFilter>(AItem)) return mpgMailFilter;
  if (Is<TMailFolder>(AItem)) return mpgMailFolder;
  if (Is<TTagItem>(AItem)) return mpgTag;
  if (Is<TMenuRank>(AItem)) return mpgMenuRank;
  if (Is<TTemplateText>(AItem)) return mpgTemplate;
  if (Is<TTimePeriod>(AItem)) return mpgTimePeriod;
  return mpgBlank;
}

const TMenuManage kManages[] = {mpVisibility, mpUsage, mpPrice, mpCost, mpSupplier};

}  // namespace

void RemoveWithDescendants(TMasterList& AList, const QString& AKey) {
  if (AKey.isEmpty()) return;
  std::set<QString> removed{AKey};
  for (bool grown = true; grown;) {
    grown = false;
    for (TMasterItem* item : AList)
      if (!item->ParentKey().isEmpty() && removed.count(item->ParentKey()) &&
          removed.insert(item->Key()).second)
        grown = true;
  }
  for (int i = AList.Count() - 1; i >= 0; --i)
    if (removed.count(AList[i]->Key())) AList.Delete(i);
}

TMasterItemEditor::TMasterItemEditor(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("MasterItemEditor"));
  SetEnabledCancel(true);
}

TMasterItemEditor::~TMasterItemEditor() = default;

TMasterItemEditor& GetMasterItemEditor() {
  return DialogHolder().Get<TMasterItemEditor>();
}

void TMasterItemEditor::SetMasterItem(TMasterItem* AValue) {
  FDraft.reset();
  FMasterItem = AValue;
  if (AValue) {
    std::unique_ptr<TBaseObject> copy = AValue->NewInstance();
    FDraft.reset(static_cast<TMasterItem*>(copy.release()));
    FDraft->Assign(AValue);
  }
  SetModified(false);
}

bool TMasterItemEditor::Execute() {
  const bool result = TBaseDialog::Execute();
  if (result && FMasterItem && FDraft) FMasterItem->Assign(FDraft.get());
  return result;
}

QWidget* TMasterItemEditor::AddSheet(const char* AName, const QString& ACaption) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QString::fromLatin1(AName));
  FPageMain->addTab(sheet, ACaption);
  return sheet;
}

void TMasterItemEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);

  FPanelMain = new QWidget(ClientArea());
  FPanelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* mainLayout = new QVBoxLayout(FPanelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  FEBoxName = NewEdit(FPanelMain, "EBoxName");
  FEBoxName->setPlaceholderText(QStringLiteral("名称を入力してください"));
  mainLayout->addLayout(Row({Text(FPanelMain, QStringLiteral("名称：")), FEBoxName}));
  static_cast<QHBoxLayout*>(mainLayout->itemAt(0)->layout())->setStretch(1, 1);
  FPageMain = new QTabWidget(FPanelMain);
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setFixedSize(560, 400);
  mainLayout->addWidget(FPageMain);
  layout->addWidget(FPanelMain, 1);
  SetActiveControl(FEBoxName);
  connect(FEBoxName, &QLineEdit::textEdited, this, Guarded([this](const QString& AText) {
            if (FDraft) FDraft->SetName(AText);
          }));

  FSheetBlank = AddSheet("SheetBlank", QString());
  CreateSimplePages();
  CreateCategoryPages();
  CreateDiscountPage();
  CreateShiftPages();
  CreateMailPages();
}

void TMasterItemEditor::CreateSimplePages() {
  // Visit reasons
  FSheetReason = AddSheet("SheetReason", QString());
  {
    auto* page = new QVBoxLayout(FSheetReason);
    auto* kindBox = new QGroupBox(QStringLiteral("来店動機の種別"), FSheetReason);
    kindBox->setObjectName(QStringLiteral("RadioReasonKind"));
    auto* kinds = new QHBoxLayout(kindBox);
    for (int i = 0; i < ReasonKindCount; ++i) {
      FRadioReasonKind[i] = new QRadioButton(GetReasonKindCaption(TReasonKind(i)), kindBox);
      kinds->addWidget(FRadioReasonKind[i]);
    }
    page->addWidget(kindBox);
    auto* timingBox = new QGroupBox(QStringLiteral("使用区分"), FSheetReason);
    auto* timings = new QHBoxLayout(timingBox);
    const char* names[] = {"CBoxReasonNew", "CBoxReasonContinue", "CBoxReasonReturn"};
    for (int i = 0; i < ReasonTimingCount; ++i) {
      FCBoxReasonTiming[i] =
          NewCheck(timingBox, names[i], GetReasonTimingCaption(TReasonTiming(i)));
      timings->addWidget(FCBoxReasonTiming[i]);
    }
    page->addWidget(timingBox);
    page->addStretch(1);
  }
  // Age bands and visit cycles
  FSheetGeneration = AddSheet("SheetGeneration", QString());
  FEBoxMinAge = NewEdit(FSheetGeneration, "EBoxMinAge", 64);
  FEBoxMaxAge = NewEdit(FSheetGeneration, "EBoxMaxAge", 64);
  (new QVBoxLayout(FSheetGeneration))
      ->addLayout(Row({FEBoxMinAge, Text(FSheetGeneration, QStringLiteral("才　～　")), FEBoxMaxAge,
                       Text(FSheetGeneration, QStringLiteral("才"))}));
  static_cast<QVBoxLayout*>(FSheetGeneration->layout())->addStretch(1);
  FSheetCycle = AddSheet("SheetCycle", QString());
  FEBoxMinDays = NewEdit(FSheetCycle, "EBoxMinDays", 64);
  FEBoxMaxDays = NewEdit(FSheetCycle, "EBoxMaxDays", 64);
  (new QVBoxLayout(FSheetCycle))
      ->addLayout(Row({FEBoxMinDays, Text(FSheetCycle, QStringLiteral("日　～　")), FEBoxMaxDays,
                       Text(FSheetCycle, QStringLiteral("日"))}));
  static_cast<QVBoxLayout*>(FSheetCycle->layout())->addStretch(1);
  for (QLineEdit* edit : {FEBoxMinAge, FEBoxMaxAge, FEBoxMinDays, FEBoxMaxDays})
    AllowOnlyChars(edit, kDigits);

  // Visit kinds
  FSheetService = AddSheet("SheetService", QString());
  {
    auto* page = new QVBoxLayout(FSheetService);
    const char* names[] = {"CBoxServiceTech", "CBoxServiceItem", "CBoxServiceElse"};
    const TMenuKind kinds[] = {mkTech, mkItem, mkElse};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
      FCBoxService[i] = NewCheck(FSheetService, names[i], GetMenuKindCaption(kinds[i]));
      row->addWidget(FCBoxService[i]);
    }
    row->addStretch(1);
    page->addLayout(row);
    FShapeServiceColor = new TMasterItemColorSwatch(FSheetService, "ShapeServiceColor");
    page->addLayout(Row({Text(FSheetService, QStringLiteral("色：")), FShapeServiceColor}));
    page->addStretch(1);
  }
  // Work steps
  FSheetWork = AddSheet("SheetWork", QString());
  {
    auto* form = new QFormLayout(FSheetWork);
    FEBoxWorkMinutes = NewEdit(FSheetWork, "EBoxWorkMinutes", 100);
    FEBoxWorkPoint = NewEdit(FSheetWork, "EBoxWorkPoint", 100);
    FEBoxWorkPrice = NewEdit(FSheetWork, "EBoxWorkPrice", 100);
    form->addRow(QStringLiteral("時間[分]："), FEBoxWorkMinutes);
    form->addRow(QStringLiteral("ポイント："), FEBoxWorkPoint);
    form->addRow(QStringLiteral("金額："), FEBoxWorkPrice);
  }
  // Occupations
  FSheetJob = AddSheet("SheetJob", QString());
  FCBoxUnFixed = NewCheck(FSheetJob, "CBoxUnFixed", QStringLiteral("要確認"));
  (new QVBoxLayout(FSheetJob))->addWidget(FCBoxUnFixed, 0, Qt::AlignTop);
  // Totals categories
  FSheetAggregateCate = AddSheet("SheetAggregateCate", QString());
  {
    auto* page = new QVBoxLayout(FSheetAggregateCate);
    auto* kindBox = new QGroupBox(QStringLiteral("集計分類の種別"), FSheetAggregateCate);
    kindBox->setObjectName(QStringLiteral("RadioAggregateCategoryKind"));
    auto* kinds = new QHBoxLayout(kindBox);
    for (int i = 0; i < MenuKindCount; ++i) {
      FRadioAggregateCategoryKind[i] = new QRadioButton(GetMenuKindCaption(TMenuKind(i)), kindBox);
      kinds->addWidget(FRadioAggregateCategoryKind[i]);
    }
    page->addWidget(kindBox);
    FEBoxAggregateCategoryValue = NewEdit(FSheetAggregateCate, "EBoxAggregateCategoryValue", 100);
    FEBoxAggregateCategoryValue->setReadOnly(true);
    page->addLayout(
        Row({Text(FSheetAggregateCate, QStringLiteral("値")), FEBoxAggregateCategoryValue}));
    FShapeColor = new TMasterItemColorSwatch(FSheetAggregateCate, "ShapeColor");
    page->addLayout(Row({Text(FSheetAggregateCate, QStringLiteral("色：")), FShapeColor}));
    page->addStretch(1);
  }
  // Staff ranks
  FSheetStaffRank = AddSheet("SheetStaffRank", QString());
  {
    auto* page = new QVBoxLayout(FSheetStaffRank);
    auto* kindBox = new QGroupBox(QStringLiteral("スタッフの種別"), FSheetStaffRank);
    kindBox->setObjectName(QStringLiteral("RadioStaffKind"));
    auto* kinds = new QHBoxLayout(kindBox);
    for (int i = 0; i < StaffKindCount; ++i) {
      FRadioStaffKind[i] = new QRadioButton(GetStaffKindCaption(TStaffKind(i)), kindBox);
      kinds->addWidget(FRadioStaffKind[i]);
    }
    page->addWidget(kindBox);
    FShapeStaffRankColor = new TMasterItemColorSwatch(FSheetStaffRank, "ShapeStaffRankColor");
    page->addLayout(Row({Text(FSheetStaffRank, QStringLiteral("色：")), FShapeStaffRankColor}));
    page->addStretch(1);
  }
  for (TMasterItemColorSwatch* swatch : {FShapeServiceColor, FShapeColor, FShapeStaffRankColor})
    swatch->OnPress = [this](TMasterItemColorSwatch* ASwatch) {
      TColor color = ASwatch->Color();
      if (ChooseColor(color)) ASwatch->SetColor(color);
    };
  // Menu sheets
  FSheetMenuSheet = AddSheet("SheetMenuSheet", QString());
  {
    auto* page = new QVBoxLayout(FSheetMenuSheet);
    FCBoxMenuSheetAuto = NewCheck(FSheetMenuSheet, "CBoxMenuSheetAuto",
                                  QStringLiteral("新しいメニューを自動的に追加する"));
    page->addWidget(FCBoxMenuSheetAuto);
    auto* group = new QGroupBox(QStringLiteral("管理する項目"), FSheetMenuSheet);
    auto* boxes = new QHBoxLayout(group);
    const char* names[] = {"CBoxManageVisibility", "CBoxManageUsage", "CBoxManagePrice",
                           "CBoxManageCost", "CBoxManageSupplier"};
    const char* captions[] = {"表示", "使用方法", "金額", "仕入額", "仕入先"};
    for (int i = 0; i < 5; ++i) {
      FCBoxManages[i] = NewCheck(group, names[i], QString::fromUtf8(captions[i]));
      boxes->addWidget(FCBoxManages[i]);
    }
    page->addWidget(group);
    page->addStretch(1);
  }
  // Cash categories
  FSheetCashCategory = AddSheet("SheetCashCategory", QString());
  FRadioIn = new QRadioButton(QStringLiteral("入金"), FSheetCashCategory);
  FRadioIn->setObjectName(QStringLiteral("RadioIn"));
  FRadioOut = new QRadioButton(QStringLiteral("出金"), FSheetCashCategory);
  FRadioOut->setObjectName(QStringLiteral("RadioOut"));
  (new QVBoxLayout(FSheetCashCategory))->addLayout(Row({FRadioIn, FRadioOut}));
  static_cast<QVBoxLayout*>(FSheetCashCategory->layout())->addStretch(1);
  // Attendance details
  FSheetAttendanceDetail = AddSheet("SheetAttendanceDetail", QString());
  {
    const char* names[] = {"CBoxAttendance_Normal", "CBoxAttendance_Late", "CBoxAttendance_Early",
                           "CBoxAttendance_Absence"};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
      FCBoxAttendance[i] = NewCheck(FSheetAttendanceDetail, names[i],
                                    GetAttendanceKindCaption(TAttendanceKind(akNormal + i)));
      row->addWidget(FCBoxAttendance[i]);
    }
    row->addStretch(1);
    auto* page = new QVBoxLayout(FSheetAttendanceDetail);
    page->addLayout(row);
    page->addStretch(1);
  }
  // Shift times
  FSheetTimeShift = AddSheet("SheetTimeShift", QString());
  FDBoxTimeShiftStart = new QTimeEdit(FSheetTimeShift);
  FDBoxTimeShiftStart->setObjectName(QStringLiteral("DBoxTimeShiftStart"));
  FDBoxTimeShiftEnd = new QTimeEdit(FSheetTimeShift);
  FDBoxTimeShiftEnd->setObjectName(QStringLiteral("DBoxTimeShiftEnd"));
  (new QVBoxLayout(FSheetTimeShift))
      ->addLayout(Row({Text(FSheetTimeShift, QStringLiteral("開始時刻")), FDBoxTimeShiftStart,
                       Text(FSheetTimeShift, QStringLiteral("　～　")),
                       Text(FSheetTimeShift, QStringLiteral("終了時刻")), FDBoxTimeShiftEnd}));
  static_cast<QVBoxLayout*>(FSheetTimeShift->layout())->addStretch(1);
  // Credit cards
  FSheetCredit = AddSheet("SheetCredit", QString());
  FEBoxCreditRate = NewEdit(FSheetCredit, "EBoxCreditRate", 64);
  AllowOnlyChars(FEBoxCreditRate, kDigits);
  (new QVBoxLayout(FSheetCredit))
      ->addLayout(Row({Text(FSheetCredit, QStringLiteral("料率：")), FEBoxCreditRate,
                       Text(FSheetCredit, QStringLiteral("%"))}));
  static_cast<QVBoxLayout*>(FSheetCredit->layout())->addStretch(1);
  // Tags
  FSheetTag = AddSheet("SheetTag", QString());
  FCBoxTagCategory[0] = NewCheck(FSheetTag, "CBoxTagCustomer", QStringLiteral("顧客"));
  FCBoxTagCategory[1] = NewCheck(FSheetTag, "CBoxTagSlip", QStringLiteral("伝票"));
  (new QVBoxLayout(FSheetTag))->addLayout(Row({FCBoxTagCategory[0], FCBoxTagCategory[1]}));
  static_cast<QVBoxLayout*>(FSheetTag->layout())->addStretch(1);
  // Menu price ranks
  FSheetMenuRank = AddSheet("SheetMenuRank", QString());
  FComboMenuRankTaxType = NewCombo(FSheetMenuRank, "ComboMenuRankTaxType");
  FEBoxMinPrice = NewEdit(FSheetMenuRank, "EBoxMinPrice", 100);
  FEBoxMaxPrice = NewEdit(FSheetMenuRank, "EBoxMaxPrice", 100);
  {
    auto* page = new QVBoxLayout(FSheetMenuRank);
    page->addLayout(Row({FComboMenuRankTaxType}));
    page->addLayout(Row({FEBoxMinPrice, Text(FSheetMenuRank, QStringLiteral("円　～　")),
                         FEBoxMaxPrice, Text(FSheetMenuRank, QStringLiteral("円"))}));
    page->addStretch(1);
  }
  // Text templates
  FSheetTemplate = AddSheet("SheetTemplate", QString());
  {
    auto* form = new QFormLayout(FSheetTemplate);
    FComboTemplateKind = NewCombo(FSheetTemplate, "ComboTemplateKind");
    FComboTemplateCategory = NewCombo(FSheetTemplate, "ComboTemplateCategory", true);
    FMBoxTemplateBody = new QPlainTextEdit(FSheetTemplate);
    FMBoxTemplateBody->setObjectName(QStringLiteral("MBoxTemplateBody"));
    form->addRow(QStringLiteral("種別"), FComboTemplateKind);
    form->addRow(QStringLiteral("カテゴリ"), FComboTemplateCategory);
    form->addRow(QStringLiteral("本文"), FMBoxTemplateBody);
  }
  // Time periods
  FSheetTimePeriod = AddSheet("SheetTimePeriod", QString());
  FEBoxTimePeriodStart = NewEdit(FSheetTimePeriod, "EBoxTimePeriodStart", 64);
  FEBoxTimePeriodEnd = NewEdit(FSheetTimePeriod, "EBoxTimePeriodEnd", 64);
  FCBoxTimePeriodUsage[0] = NewCheck(FSheetTimePeriod, "CBoxTimePeriodUsage0", QString());
  FCBoxTimePeriodUsage[1] = NewCheck(FSheetTimePeriod, "CBoxTimePeriodUsage1", QString());
  {
    auto* page = new QVBoxLayout(FSheetTimePeriod);
    page->addLayout(Row({Text(FSheetTimePeriod, QStringLiteral("時間帯：")), FEBoxTimePeriodStart,
                         Text(FSheetTimePeriod, QStringLiteral("～ ")), FEBoxTimePeriodEnd}));
    page->addLayout(Row({FCBoxTimePeriodUsage[0], FCBoxTimePeriodUsage[1]}));
    page->addStretch(1);
  }
}

void TMasterItemEditor::CreateCategoryPages() {
  FSheetCategory = AddSheet("SheetCategory", QString());
  FComboService = NewCombo(FSheetCategory, "ComboService");
  FComboParentCategory = NewCombo(FSheetCategory, "ComboParentCategory");
  FCLBoxAggregates = new QListWidget(FSheetCategory);
  FCLBoxAggregates->setObjectName(QStringLiteral("CLBoxAggregates"));
  {
    auto* page = new QVBoxLayout(FSheetCategory);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("来店種別"), FComboService);
    form->addRow(QStringLiteral("親カテゴリ"), FComboParentCategory);
    page->addLayout(form);
    page->addWidget(Text(FSheetCategory, QStringLiteral("  集計カテゴリ")));
    page->addWidget(FCLBoxAggregates);
    page->addStretch(1);
  }
  connect(FComboService, &QComboBox::activated, this, Guarded([this] { ComboServiceChange(); }));
  connect(FComboParentCategory, &QComboBox::activated, this,
          Guarded([this] { ComboParentCategoryChange(); }));

  FSheetClaim = AddSheet("SheetClaim", QString());
  FComboClaimCategory = NewCombo(FSheetClaim, "ComboClaimCategory");
  (new QFormLayout(FSheetClaim))->addRow(QStringLiteral("カテゴリ"), FComboClaimCategory);

  FSheetCategoryWork = AddSheet("SheetCategoryWork", QString());
  auto* page = new QVBoxLayout(FSheetCategoryWork);
  auto* buttons = new QHBoxLayout;
  const struct {
    const char* Name;
    const char* Image;
  } buttonDefs[] = {{"ButtonAddCategoryWork", "plus"},
                    {"ButtonDelCategoryWork", "close"},
                    {"ButtonUpCategoryWork", "arrow-up-b"},
                    {"ButtonDownCategoryWork", "arrow-down-b"}};
  QPushButton* made[4] = {};
  for (int i = 0; i < 4; ++i) {
    made[i] = new QPushButton(FSheetCategoryWork);
    made[i]->setObjectName(QString::fromLatin1(buttonDefs[i].Name));
    made[i]->setProperty("ImageName", QString::fromLatin1(buttonDefs[i].Image));
    made[i]->setFixedSize(28, 28);
    buttons->addWidget(made[i]);
  }
  made[0]->setToolTip(QStringLiteral("追加"));
  made[1]->setToolTip(QStringLiteral("削除"));
  made[2]->setToolTip(QStringLiteral("上へ"));
  made[3]->setToolTip(QStringLiteral("下へ"));
  made[2]->setProperty("Tag", -1);
  made[3]->setProperty("Tag", 1);
  buttons->addStretch(1);
  page->addLayout(buttons);
  connect(made[0], &QPushButton::clicked, this, Guarded([this] { AddWorks(); }));
  connect(made[1], &QPushButton::clicked, this, Guarded([this] { DeleteWork(); }));
  connect(made[2], &QPushButton::clicked, this, Guarded([this] { MoveWork(-1); }));
  connect(made[3], &QPushButton::clicked, this, Guarded([this] { MoveWork(1); }));

  FWorkGrid = new TExGrid(FSheetCategoryWork);
  FWorkGrid->setObjectName(QStringLiteral("MasterItemEditor_WorkGrid"));
  FWorkGrid->SetColCount(3);
  FWorkGrid->SetRowCount(2);
  FWorkGrid->SetFixedRows(1);
  FWorkGrid->SetFixedCols(0);
  FWorkGrid->SetOptions(FWorkGrid->Options() | goRowMoving | goRowSelect);
  FWorkGrid->SetReadOnly(true);
  page->addWidget(FWorkGrid, 1);
  FWorkGrid->OnGetCellParam = [this](TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
    if (ACol == 0 && ARow >= 1 && !AGrid->Cells(1, ARow).isEmpty()) {
      AParam.Text.clear();
      AParam.ImageIndex = FWorkImageIndex;
      AParam.Alignment = taCenter;
    }
  };
}

void TMasterItemEditor::CreateDiscountPage() {
  FSheetDiscount = AddSheet("SheetDiscount", QString());
  auto* page = new QVBoxLayout(FSheetDiscount);
  FCBoxDiscountTech = NewCheck(FSheetDiscount, "CBoxDiscountTech", GetMenuKindCaption(mkTech));
  FCBoxDiscountItem = NewCheck(FSheetDiscount, "CBoxDiscountItem", GetMenuKindCaption(mkItem));
  page->addLayout(Row({Text(FSheetDiscount, QStringLiteral("値引き対象：")), FCBoxDiscountTech,
                       FCBoxDiscountItem}));
  FComboDiscountKind = NewCombo(FSheetDiscount, "ComboDiscountKind");
  FComboDiscountKind->setMinimumWidth(80);
  FEBoxDiscountValue = NewEdit(FSheetDiscount, "EBoxDiscountValue", 80);
  FLabelDiscountValue = Text(FSheetDiscount, QString());
  FLabelDiscountValue->setObjectName(QStringLiteral("LabelDiscountValue"));
  FCBoxDiscountValueType =
      NewCheck(FSheetDiscount, "CBoxDiscountValueType", QStringLiteral("その都度入力する"));
  page->addLayout(
      Row({FComboDiscountKind, FEBoxDiscountValue, FLabelDiscountValue, FCBoxDiscountValueType}));
  FCBoxDiscountCategory =
      NewCheck(FSheetDiscount, "CBoxDiscountCategory", QStringLiteral("指定したカテゴリのみ"));
  page->addWidget(FCBoxDiscountCategory);
  FCLBoxDiscountCategory = new QListWidget(FSheetDiscount);
  FCLBoxDiscountCategory->setObjectName(QStringLiteral("CLBoxDiscountCategory"));
  SetCheckListColumns(FCLBoxDiscountCategory, 3, 520, 200);
  page->addWidget(FCLBoxDiscountCategory);
  auto* selectAll = new QPushButton(QStringLiteral("全選択"), FSheetDiscount);
  selectAll->setObjectName(QStringLiteral("ButtonDiscountCategorySelectAll"));
  selectAll->setProperty("ImageName", QStringLiteral("checkmark"));
  selectAll->setProperty("Tag", 1);
  auto* clear = new QPushButton(QStringLiteral("クリア"), FSheetDiscount);
  clear->setObjectName(QStringLiteral("ButtonDiscountCategoryClear"));
  clear->setProperty("Tag", 0);
  selectAll->setFixedHeight(24);
  clear->setFixedHeight(24);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(1, 0, 1, 0);
  buttons->addWidget(selectAll);
  buttons->addStretch(1);
  buttons->addWidget(clear);
  page->addSpacing(4);
  page->addLayout(buttons);
  page->addStretch(1);
  connect(FCBoxDiscountTech, &QCheckBox::clicked, this,
          Guarded([this] { UpdateDiscountCategoryInput(); }));
  connect(FCBoxDiscountItem, &QCheckBox::clicked, this,
          Guarded([this] { UpdateDiscountCategoryInput(); }));
  connect(FCBoxDiscountCategory, &QCheckBox::clicked, this,
          Guarded([this] { UpdateDiscountCategoryInput(); }));
  connect(FCBoxDiscountValueType, &QCheckBox::clicked, this,
          Guarded([this] { UpdateDiscountValueInput(); }));
  connect(FComboDiscountKind, &QComboBox::currentIndexChanged, this, Guarded([this](int AIndex) {
            FLabelDiscountValue->setText(AIndex == dkDirect ? QStringLiteral(" 円")
                                                            : QStringLiteral(" ％"));
          }));
  connect(selectAll, &QPushButton::clicked, this,
          Guarded([this] { SetDiscountCategoryChecks(true); }));
  connect(clear, &QPushButton::clicked, this,
          Guarded([this] { SetDiscountCategoryChecks(false); }));
}

void TMasterItemEditor::CreateShiftPages() {
  FSheetShiftDetail = AddSheet("SheetShiftDetail", QString());
  auto* page = new QVBoxLayout(FSheetShiftDetail);
  FEBoxShortName = NewEdit(FSheetShiftDetail, "EBoxShortName", 100);
  page->addLayout(Row({Text(FSheetShiftDetail, QStringLiteral("略称：")), FEBoxShortName}));
  auto* shiftBox = new QGroupBox(QStringLiteral("種別"), FSheetShiftDetail);
  shiftBox->setObjectName(QStringLiteral("RadioTimecardShift"));
  auto* shifts = new QGridLayout(shiftBox);
  const char* captions[] = {"出勤", "休み", "社用"};
  for (int i = 0; i < 3; ++i) {
    FRadioTimecardShift[i] = new QRadioButton(QString::fromUtf8(captions[i]), shiftBox);
    shifts->addWidget(FRadioTimecardShift[i], 0, i);
    connect(FRadioTimecardShift[i], &QRadioButton::clicked, this,
            Guarded([this] { UpdateShiftDetailInput(); }));
  }
  page->addWidget(shiftBox);
  FCBoxShiftDetailTimeRange =
      NewCheck(FSheetShiftDetail, "CBoxShiftDetailTimeRange", QStringLiteral("勤務時間を指定"));
  page->addWidget(FCBoxShiftDetailTimeRange);
  connect(FCBoxShiftDetailTimeRange, &QCheckBox::clicked, this,
          Guarded([this] { UpdateShiftDetailInput(); }));
  FPanelShiftDetailTime = new QWidget(FSheetShiftDetail);
  FPanelShiftDetailTime->setObjectName(QStringLiteral("PanelShiftDetailTime"));
  FDBoxShiftDetailStartTime = new QTimeEdit(FPanelShiftDetailTime);
  FDBoxShiftDetailStartTime->setObjectName(QStringLiteral("DBoxShiftDetailStartTime"));
  FDBoxShiftDetailEndTime = new QTimeEdit(FPanelShiftDetailTime);
  FDBoxShiftDetailEndTime->setObjectName(QStringLiteral("DBoxShiftDetailEndTime"));
  auto* timeRow =
      Row({Text(FPanelShiftDetailTime, QStringLiteral("勤務時間：")), FDBoxShiftDetailStartTime,
           Text(FPanelShiftDetailTime, QStringLiteral("～")), FDBoxShiftDetailEndTime});
  timeRow->setContentsMargins(0, 0, 0, 0);
  FPanelShiftDetailTime->setLayout(timeRow);
  page->addWidget(FPanelShiftDetailTime);
  FComboShiftDetailDays = NewCombo(FSheetShiftDetail, "ComboShiftDetailDays");
  FComboShiftDetailDays->setMinimumWidth(80);
  page->addLayout(Row({Text(FSheetShiftDetail, QStringLiteral("日数：")), FComboShiftDetailDays}));
  FCBoxShiftDetailVisible =
      NewCheck(FSheetShiftDetail, "CBoxShiftDetailVisible", QStringLiteral("勤怠表に表示する"));
  page->addWidget(FCBoxShiftDetailVisible);
  FButtonShiftDetailColor = new QPushButton(QStringLiteral("文字の色"), FSheetShiftDetail);
  FButtonShiftDetailColor->setObjectName(QStringLiteral("ButtonShiftDetailColor"));
  page->addLayout(Row({FButtonShiftDetailColor}));
  page->addStretch(1);
  connect(FButtonShiftDetailColor, &QPushButton::clicked, this, Guarded([this] {
            TColor color = FShiftDetailColor;
            if (!ChooseColor(color)) return;
            FShiftDetailColor = color;
            FButtonShiftDetailColor->setStyleSheet(
                QStringLiteral("color: %1").arg(ToQColor(color).name()));
          }));

  FSheetShiftDetailGroup = AddSheet("SheetShiftDetailGroup", QString());
  FCLBoxShiftDetails = new QListWidget(FSheetShiftDetailGroup);
  FCLBoxShiftDetails->setObjectName(QStringLiteral("CLBoxShiftDetails"));
  SetCheckListColumns(FCLBoxShiftDetails, 3, 520, 300);
  auto* groupPage = new QVBoxLayout(FSheetShiftDetailGroup);
  groupPage->addWidget(
      Text(FSheetShiftDetailGroup, QStringLiteral("このグループに含まれる勤務詳細")));
  groupPage->addWidget(FCLBoxShiftDetails);
  groupPage->addStretch(1);
}

void TMasterItemEditor::InitControls() {
  for (int i = 0; i < FPageMain->count(); ++i) FPageMain->setTabText(i, QStringLiteral("基本情報"));
  FPageMain->setTabText(FPageMain->indexOf(FSheetCategoryWork), QStringLiteral("作業項目"));
  FPageMain->setTabText(FPageMain->indexOf(FSheetMailAccountSMTP), QStringLiteral("送信"));
  FPageMain->setTabText(FPageMain->indexOf(FSheetMailAccountReceive), QStringLiteral("受信"));
  FPageMain->setTabText(FPageMain->indexOf(FSheetMailAccountDetail), QStringLiteral("詳細"));
  FPageMain->tabBar()->moveTab(FPageMain->indexOf(FSheetCategoryWork), FPageMain->count() - 1);
  FPageMain->setCurrentWidget(FSheetBlank);

  for (int i = 0; i < DiscountKindCount; ++i)
    FComboDiscountKind->addItem(GetDiscountKindCaption(TDiscountKind(i)));
  for (int i = 0; i < TaxTypeCount; ++i)
    AddPickValue(FComboMenuRankTaxType, TaxTypeToStr(TTaxType(i)), i);
  for (int i = 0; i < TemplateKindCount; ++i)
    FComboTemplateKind->addItem(GetTemplateKindCaption(TTemplateKind(i)));
  FComboShiftDetailDays->addItems({QStringLiteral("1日"), QStringLiteral("半日")});
  for (int i = 0; i < TimePeriodUsageCount; ++i)
    FCBoxTimePeriodUsage[i]->setText(GetTimePeriodUsageCaption(TTimePeriodUsage(i)));

  if (TResourceModule* resources = ResourceModule()) {
    FWorkImageIndex = resources->ImageIndex(QStringLiteral("android-hand"), kWorkIconSize);
    FWorkGrid->SetImages(resources->ImageLists(kWorkIconSize));
    for (QPushButton* button : findChildren<QPushButton*>()) {
      const QString image = button->property("ImageName").toString();
      if (!image.isEmpty()) resources->AttachButton(image, kWorkIconSize, button);
    }
  }
  FWorkGrid->SetColWidths(0, 28);
  FWorkGrid->SetColWidths(1, 130);
  FWorkGrid->SetColWidths(2, FPageMain->width() - 28 - 130 - 28 - 24);
  FWorkGrid->SetCells(1, 0, QStringLiteral("名称"));
  FWorkGrid->SetCells(2, 0, QStringLiteral("詳細"));

  for (int i = 0; i < 12; ++i) QColorDialog::setCustomColor(i, ToQColor(kCustomColors[i]));
  for (QTimeEdit* picker :
       {FDBoxTimeShiftStart, FDBoxTimeShiftEnd, FDBoxShiftDetailStartTime, FDBoxShiftDetailEndTime})
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
  InitMailControls();
  TBaseDialog::InitControls();
}

// --- refresh --------------------------------------------------------------------------

void TMasterItemEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  RefreshMasterItem();
}

void TMasterItemEditor::ShowSheet(QWidget* ASheet) {
  FShownSheets.insert(ASheet);
}

void TMasterItemEditor::RefreshMasterItem() {
  if (!FDraft) return;
  FShownSheets.clear();
  setWindowTitle(GetMasterTypeCaption(FDraft->MasterType()) + QStringLiteral(" : ") +
                 FDraft->Name());
  FEBoxName->setText(FDraft->Name());
  FFolderImages->SetOnSelectItem(nullptr);

  TMasterItem* item = FDraft.get();
  QWidget* page = FSheetBlank;
  switch (PageOf(item)) {
    case mpgReason: {
      auto* reason = static_cast<TReason*>(item);
      for (int i = 0; i < ReasonKindCount; ++i)
        FRadioReasonKind[i]->setChecked(reason->Kind() == i);
      for (int i = 0; i < ReasonTimingCount; ++i)
        FCBoxReasonTiming[i]->setChecked(reason->Timings().Contains(TReasonTiming(i)));
      page = FSheetReason;
      break;
    }
    case mpgGeneration: {
      auto* generation = static_cast<TGeneration*>(item);
      FEBoxMinAge->setText(QString::number(generation->MinAge()));
      FEBoxMaxAge->setText(QString::number(generation->MaxAge()));
      page = FSheetGeneration;
      break;
    }
    case mpgCycle: {
      auto* cycle = static_cast<TCycle*>(item);
      FEBoxMinDays->setText(QString::number(cycle->MinDays()));
      FEBoxMaxDays->setText(QString::number(cycle->MaxDays()));
      page = FSheetCycle;
      break;
    }
    case mpgService: {
      auto* service = static_cast<TService*>(item);
      const TMenuKind kinds[] = {mkTech, mkItem, mkElse};
      for (int i = 0; i < 3; ++i)
        FCBoxService[i]->setChecked(service->MenuKinds().Contains(kinds[i]));
      FShapeServiceColor->SetColor(service->Color());
      page = FSheetService;
      break;
    }
    case mpgCategory: {
      auto* category = static_cast<TMenuCategory*>(item);
      SetImageName(QString::fromLatin1(kKindImages[qBound(0, int(category->MenuKind()), 3)]));
      RefreshCategory();
      page = FSheetCategory;
      break;
    }
    case mpgClaim: {
      auto* claim = static_cast<TClaim*>(item);
      Database().LoadMasters(QStringLiteral("CATEGORY"), FList1, TMasterItemCheckFunc());
      FillMasterCombo(FComboClaimCategory, FList1, true);
      SetComboKey(FComboClaimCategory, claim->CategoryKey());
      Database().LoadMasters(QStringLiteral("WORK"), FList4, TMasterItemCheckFunc());
      RefreshWorkGrid();
      ShowSheet(FSheetCategoryWork);
      page = FSheetClaim;
      break;
    }
    case mpgWork: {
      auto* work = static_cast<TWork*>(item);
      FEBoxWorkMinutes->setText(QString::number(work->Minutes()));
      FEBoxWorkPoint->setText(FormatFloat(QStringLiteral("0.#"), work->Point()));
      FEBoxWorkPrice->setText(QString::number(work->Price().WithoutTax));
      page = FSheetWork;
      break;
    }
    case mpgJob:
      FCBoxUnFixed->setChecked(static_cast<TJob*>(item)->UnFixed());
      page = FSheetJob;
      break;
    case mpgAggregate: {
      auto* aggregate = static_cast<TAggregateCategory*>(item);
      for (int i = 0; i < MenuKindCount; ++i)
        FRadioAggregateCategoryKind[i]->setChecked(aggregate->MenuKind() == i);
      FEBoxAggregateCategoryValue->setText(QString::number(aggregate->Parameter()));
      FEBoxAggregateCategoryValue->setEnabled(false);
      FShapeColor->SetColor(aggregate->Color());
      page = FSheetAggregateCate;
      break;
    }
    case mpgStaffRank: {
      auto* rank = static_cast<TStaffRank*>(item);
      for (int i = 0; i < StaffKindCount; ++i)
        FRadioStaffKind[i]->setChecked(rank->StaffKind() == i);
      FShapeStaffRankColor->SetColor(rank->Color());
      page = FSheetStaffRank;
      break;
    }
    case mpgMenuSheet: {
      auto* sheet = static_cast<TMenuSheet*>(item);
      FCBoxMenuSheetAuto->setChecked(sheet->IsAuto());
      for (int i = 0; i < 5; ++i)
        FCBoxManages[i]->setChecked(sheet->Manages().Contains(kManages[i]));
      page = FSheetMenuSheet;
      break;
    }
    case mpgCashCategory: {
      const TCashDirection direction = static_cast<TCashCategory*>(item)->Direction();
      FRadioIn->setChecked(direction == 1);
      FRadioOut->setChecked(direction == -1);
      page = FSheetCashCategory;
      break;
    }
    case mpgShift:
      RefreshShiftDetail();
      page = FSheetShiftDetail;
      break;
    case mpgShiftGroup: {
      auto* group = static_cast<TShiftDetailGroup*>(item);
      Database().LoadMasters(QStringLiteral("SHIFT"), FList1, TMasterItemCheckFunc());
      FillCheckList(FCLBoxShiftDetails, FList1);
      for (int i = 0; i < FCLBoxShiftDetails->count(); ++i)
        FCLBoxShiftDetails->item(i)->setCheckState(
            group->ShiftKeys().IndexOf(FList1[i]->Key()) >= 0 ? Qt::Checked : Qt::Unchecked);
      page = FSheetShiftDetailGroup;
      break;
    }
    case mpgAttendance: {
      auto* detail = static_cast<TAttendanceDetail*>(item);
      for (int i = 0; i < 4; ++i)
        FCBoxAttendance[i]->setChecked(
            detail->Attendances().Contains(TAttendanceKind(akNormal + i)));
      page = FSheetAttendanceDetail;
      break;
    }
    case mpgTimeShift: {
      auto* shift = static_cast<TTimeShift*>(item);
      FDBoxTimeShiftStart->setTime(ToQTime(shift->Range().StartTime()));
      FDBoxTimeShiftEnd->setTime(ToQTime(shift->Range().EndTime()));
      page = FSheetTimeShift;
      break;
    }
    case mpgCredit:
      FEBoxCreditRate->setText(
          FormatFloat(QStringLiteral("0"), static_cast<TCreditCard*>(item)->Rate() * 100));
      page = FSheetCredit;
      break;
    case mpgDiscount:
      RefreshDiscount();
      page = FSheetDiscount;
      break;
    case mpgMailAccount:
      RefreshMailAccount();
      ShowSheet(FSheetMailAccountReceive);
      ShowSheet(FSheetMailAccountSMTP);
      ShowSheet(FSheetMailAccountDetail);
      page = FSheetMailAccountBasic;
      break;
    case mpgMailFilter:
      RefreshMailFilter();
      page = FSheetMailFilter;
      break;
    case mpgMailFolder:
      RefreshMailFolder();
      page = FSheetMailFolder;
      break;
    case mpgTag: {
      auto* tag = static_cast<TTagItem*>(item);
      for (int i = 0; i < TagCategoryCount; ++i)
        FCBoxTagCategory[i]->setChecked(tag->Categories().Contains(TTagCategory(i)));
      page = FSheetTag;
      break;
    }
    case mpgMenuRank: {
      auto* rank = static_cast<TMenuRank*>(item);
      SetComboValue(FComboMenuRankTaxType, rank->TaxType());
      FEBoxMinPrice->setText(QString::number(rank->MinPrice()));
      FEBoxMaxPrice->setText(QString::number(rank->MaxPrice()));
      page = FSheetMenuRank;
      break;
    }
    case mpgTemplate: {
      auto* text = static_cast<TTemplateText*>(item);
      FComboTemplateKind->setCurrentIndex(int(text->Kind()));
      TStringList categories;
      Database().LoadTemplateCategories(Account().ShopKey(), text->Kind(), categories);
      FComboTemplateCategory->clear();
      for (int i = 0; i < categories.Count(); ++i)
        FComboTemplateCategory->addItem(categories.Strings(i));
      FComboTemplateCategory->setEditText(text->Category());
      FMBoxTemplateBody->setPlainText(text->Body());
      page = FSheetTemplate;
      break;
    }
    case mpgTimePeriod: {
      auto* period = static_cast<TTimePeriod*>(item);
      FEBoxTimePeriodStart->setText(period->StartTime().ToString(QStringLiteral("hh:nn")));
      FEBoxTimePeriodEnd->setText(period->EndTime().ToString(QStringLiteral("hh:nn")));
      for (int i = 0; i < TimePeriodUsageCount; ++i)
        FCBoxTimePeriodUsage[i]->setChecked(period->Usages().Contains(TTimePeriodUsage(i)));
      page = FSheetTimePeriod;
      break;
    }
    case mpgBlank:
      break;
  }
  AttachDialogPicture(FImageIcon, ImageName());
  ShowSheet(page);
  // Only the tabs whose state changes are touched: each change lays the tab bar out anew.
  for (int i = 0; i < FPageMain->count(); ++i) {
    const bool shown = FShownSheets.contains(FPageMain->widget(i));
    if (FPageMain->isTabVisible(i) != shown) FPageMain->setTabVisible(i, shown);
  }
  FPageMain->setCurrentWidget(page);
}

void TMasterItemEditor::RefreshCategory() {
  auto* category = static_cast<TMenuCategory*>(FDraft.get());
  TPelokDatabase& db = Database();
  db.LoadMasters(QStringLiteral("SERVICE"), FList1, TMasterItemCheckFunc());
  FillMasterCombo(FComboService, FList1, true);
  SetComboKey(FComboService, category->ServiceKey());

  // A category is never offered as a parent of itself or of one of its ancestors.
  db.LoadMasters(QStringLiteral("CATEGORY"), FList2, TMasterItemCheckFunc());
  RemoveWithDescendants(FList2, category->Key());
  for (int i = FList2.Count() - 1; i >= 0; --i) {
    auto* other = static_cast<TMenuCategory*>(FList2[i]);
    if (other->ServiceKey() != category->ServiceKey() || other->MenuKind() != category->MenuKind())
      FList2.Delete(i);
  }
  FillMasterCombo(FComboParentCategory, FList2, true);
  SetComboKey(FComboParentCategory, category->ParentKey());

  const TMenuKind kind = category->MenuKind();
  db.LoadMasters(QStringLiteral("AGGREGATE"), FList3, [kind](TMasterItem* AItem) {
    return !AItem->Deleted() && static_cast<TAggregateCategory*>(AItem)->MenuKind() == kind;
  });
  const int columns = LocalSetting().ReadInteger(QStringLiteral("MasterItemEditor"),
                                                 QStringLiteral("AggregatesColumns"), 3);
  if (columns != FAggregateColumns) {
    FAggregateColumns = columns;
    SetCheckListColumns(FCLBoxAggregates, columns, 520, 200);
  }
  FillCheckList(FCLBoxAggregates, FList3);
  CheckAggregates();

  db.LoadMasters(QStringLiteral("WORK"), FList4, TMasterItemCheckFunc());
  RefreshWorkGrid();
  ShowSheet(FSheetCategoryWork);
}

void TMasterItemEditor::CheckAggregates() {
  const int aggregates = static_cast<TMenuCategory*>(FDraft.get())->Aggregates();
  for (int i = 0; i < FCLBoxAggregates->count() && i < FList3.Count(); ++i) {
    const int parameter = static_cast<TAggregateCategory*>(FList3[i])->Parameter();
    FCLBoxAggregates->item(i)->setCheckState((parameter & aggregates) > 0 ? Qt::Checked
                                                                          : Qt::Unchecked);
  }
}

void TMasterItemEditor::ComboServiceChange() {
  auto* category = dynamic_cast<TMenuCategory*>(FDraft.get());
  if (!category || FComboService->currentIndex() < 0) return;
  category->SetServiceKey(GetComboKey(FComboService));
  category->SetParentKey(QString());
  RefreshMasterItem();
}

void TMasterItemEditor::ComboParentCategoryChange() {
  auto* category = dynamic_cast<TMenuCategory*>(FDraft.get());
  const int index = FComboParentCategory->currentIndex();
  if (!category || index <= 0) return;
  auto* parent = dynamic_cast<TMenuCategory*>(PickObject(*FComboParentCategory->model(), index));
  if (!parent) return;
  category->ApplyParent(parent);
  CheckAggregates();
}

// --- work list --------------------------------------------------------------------------

TStringList* TMasterItemEditor::DraftWorkKeys() const {
  if (auto* category = dynamic_cast<TMenuCategory*>(FDraft.get())) return &category->WorkKeys();
  if (auto* claim = dynamic_cast<TClaim*>(FDraft.get())) return &claim->WorkKeys();
  return nullptr;
}

void TMasterItemEditor::RefreshWorkGrid() {
  TStringList* keys = DraftWorkKeys();
  if (!keys) return;
  QList<TMasterItem*> works;
  for (int i = 0; i < keys->Count(); ++i)
    if (TMasterItem* work = TBaseList<TMasterItem>::Find(FList4, keys->Strings(i))) works << work;
  FWorkGrid->SetRowCount(std::max<int>(2, int(works.size()) + 1));
  FWorkGrid->Clear(true);
  for (int i = 0; i < works.size(); ++i) {
    FWorkGrid->SetCells(0, i + 1, works[i]->Key());
    FWorkGrid->SetCells(1, i + 1, works[i]->Name());
    FWorkGrid->SetCells(2, i + 1, QString());
  }
}

void TMasterItemEditor::AddWorks() {
  TStringList* keys = DraftWorkKeys();
  if (!keys) return;
  TMasterSelectDlg& select = GetMasterSelectDlg();
  select.SetMasterType(QStringLiteral("WORK"));
  select.SetMultiSelect(true);
  select.SelectedKeys().Clear();
  if (!select.Execute()) return;
  for (const TMasterItem* work : select.Selected()) keys->Add(work->Key());
  // A work added since the refresh is in the list the grid names from.
  Database().LoadMasters(QStringLiteral("WORK"), FList4, TMasterItemCheckFunc());
  RefreshWorkGrid();
}

void TMasterItemEditor::DeleteWork() {
  TStringList* keys = DraftWorkKeys();
  const int row = FWorkGrid->Row();
  if (!keys || row < 1 || row >= FWorkGrid->RowCount()) return;
  const QString key = FWorkGrid->Cells(0, row);
  if (key.isEmpty()) return;
  const int index = keys->IndexOf(key);
  if (index >= 0) keys->Delete(index);
  RefreshWorkGrid();
}

void TMasterItemEditor::MoveWork(int ADirection) {
  TStringList* keys = DraftWorkKeys();
  const int row = FWorkGrid->Row();
  const int target = row + ADirection;
  if (!keys || target < 1 || target >= FWorkGrid->RowCount()) return;
  const QString key = FWorkGrid->Cells(0, row);
  if (key.isEmpty()) return;
  const int i = keys->IndexOf(key);
  const int j = i + ADirection;
  if (i < 0 || j < 0 || j >= keys->Count()) return;
  keys->Exchange(i, j);
  RefreshWorkGrid();
  FWorkGrid->SetRow(target);
}

void TMasterItemEditor::ReadWorkGrid() {
  TStringList* keys = DraftWorkKeys();
  if (!keys) return;
  keys->Clear();
  for (int row = 1; row < FWorkGrid->RowCount(); ++row) {
    const QString key = FWorkGrid->Cells(0, row);
    if (!key.isEmpty()) keys->Add(key);
  }
}

// --- discounts ----------------------------------------------------------------------------

void TMasterItemEditor::RefreshDiscount() {
  auto* discount = static_cast<TDiscountItem*>(FDraft.get());
  Database().LoadMasters(QStringLiteral("CATEGORY"), FList1, TMasterItemCheckFunc());
  FillCheckList(FCLBoxDiscountCategory, FList1);
  FCBoxDiscountTech->setChecked(discount->Kinds().Contains(mkTech));
  FCBoxDiscountItem->setChecked(discount->Kinds().Contains(mkItem));
  FComboDiscountKind->setCurrentIndex(int(discount->DiscountKind()));
  FLabelDiscountValue->setText(discount->DiscountKind() == dkDirect ? QStringLiteral(" 円")
                                                                    : QStringLiteral(" ％"));
  FCBoxDiscountValueType->setChecked(discount->ValueType() == dvtInput);
  FEBoxDiscountValue->setText(discount->ValueAsString(false));
  FCBoxDiscountCategory->setChecked(discount->Categories().Count() > 0);
  UpdateDiscountCategoryInput();
  UpdateDiscountValueInput();
  const bool some = FCBoxDiscountCategory->isChecked();
  for (int i = 0; i < FCLBoxDiscountCategory->count(); ++i) {
    const bool ticked = !some || discount->Categories().IndexOf(FList1[i]->Key()) >= 0;
    FCLBoxDiscountCategory->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
}

void TMasterItemEditor::UpdateDiscountCategoryInput() {
  // Read-only keeps the list scrollable; its entries stay disabled.
  FCLBoxDiscountCategory->setEnabled(FCBoxDiscountCategory->isChecked() || ReadOnly());
  for (int i = 0; i < FCLBoxDiscountCategory->count() && i < FList1.Count(); ++i) {
    const auto* category = dynamic_cast<const TMenuCategory*>(FList1[i]);
    const TMenuKind kind = category ? category->MenuKind() : mkElse;
    const bool enabled = !ReadOnly() && ((kind == mkTech && FCBoxDiscountTech->isChecked()) ||
                                         (kind == mkItem && FCBoxDiscountItem->isChecked()));
    QListWidgetItem* line = FCLBoxDiscountCategory->item(i);
    line->setFlags(enabled ? (line->flags() | Qt::ItemIsEnabled)
                           : (line->flags() & ~Qt::ItemIsEnabled));
  }
}

void TMasterItemEditor::UpdateDiscountValueInput() {
  FEBoxDiscountValue->setEnabled(!FCBoxDiscountValueType->isChecked() && !ReadOnly());
}

void TMasterItemEditor::SetDiscountCategoryChecks(bool AChecked) {
  for (int i = 0; i < FCLBoxDiscountCategory->count(); ++i) {
    QListWidgetItem* line = FCLBoxDiscountCategory->item(i);
    if (line->flags() & Qt::ItemIsEnabled)
      line->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
  }
}

void TMasterItemEditor::ApplyDiscount() {
  auto* discount = static_cast<TDiscountItem*>(FDraft.get());
  TMenuKinds kinds;
  if (FCBoxDiscountTech->isChecked()) kinds.Include(mkTech);
  if (FCBoxDiscountItem->isChecked()) kinds.Include(mkItem);
  discount->SetKinds(kinds);
  discount->Categories().Clear();
  if (FCBoxDiscountCategory->isChecked())
    for (int i = 0; i < FCLBoxDiscountCategory->count(); ++i) {
      const QListWidgetItem* line = FCLBoxDiscountCategory->item(i);
      if ((line->flags() & Qt::ItemIsEnabled) && IsChecked(line))
        discount->Categories().Add(line->data(kPickKeyRole).toString());
    }
  discount->SetDiscountKind(TDiscountKind(std::max(0, FComboDiscountKind->currentIndex())));
  discount->SetValueType(FCBoxDiscountValueType->isChecked() ? dvtInput : dvtFixed);
  discount->SetValue(FEBoxDiscountValue->text());
}

// --- shift details ------------------------------------------------------------------------

void TMasterItemEditor::RefreshShiftDetail() {
  auto* detail = static_cast<TShiftDetail*>(FDraft.get());
  FEBoxShortName->setText(detail->ShortName());
  const int shift = qBound(0, int(detail->Shift()), 2);
  for (int i = 0; i < 3; ++i) FRadioTimecardShift[i]->setChecked(i == shift);
  FCBoxShiftDetailTimeRange->setChecked(detail->TimeRange().IsValid(false));
  FDBoxShiftDetailStartTime->setTime(ToQTime(detail->TimeRange().StartTime()));
  FDBoxShiftDetailEndTime->setTime(ToQTime(detail->TimeRange().EndTime()));
  FComboShiftDetailDays->setCurrentIndex(detail->DayRate() >= 1 ? 0 : 1);
  FCBoxShiftDetailVisible->setChecked(detail->Visible());
  FShiftDetailColor = detail->Color();
  FButtonShiftDetailColor->setStyleSheet(
      QStringLiteral("color: %1").arg(ToQColor(FShiftDetailColor).name()));
  UpdateShiftDetailInput();
}

void TMasterItemEditor::UpdateShiftDetailInput() {
  const bool working = FRadioTimecardShift[0]->isChecked();
  FCBoxShiftDetailTimeRange->setVisible(working);
  FPanelShiftDetailTime->setVisible(working && FCBoxShiftDetailTimeRange->isChecked());
}

void TMasterItemEditor::ShiftRangeFromInput(TDateTime& AStart, TDateTime& AEnd) const {
  AStart = 0;
  AEnd = 0;
  if (!FRadioTimecardShift[0]->isChecked() || !FCBoxShiftDetailTimeRange->isChecked()) return;
  const QTime start = FDBoxShiftDetailStartTime->time();
  const QTime end = FDBoxShiftDetailEndTime->time();
  AStart = FromQTime(QTime(start.hour(), start.minute()));
  AEnd = FromQTime(QTime(end.hour(), end.minute()));
}

void TMasterItemEditor::ApplyShiftDetail() {
  auto* detail = static_cast<TShiftDetail*>(FDraft.get());
  detail->SetShortName(FEBoxShortName->text());
  int shift = 0;
  for (int i = 0; i < 3; ++i)
    if (FRadioTimecardShift[i]->isChecked()) shift = i;
  detail->SetShift(TTimeCardShift(shift));
  TDateTime start = 0;
  TDateTime end = 0;
  ShiftRangeFromInput(start, end);
  TDateTimeRange range;
  range.SetStartTime(start);
  range.SetEndTime(end);
  detail->SetTimeRange(range);
  detail->SetDayRate(FComboShiftDetailDays->currentIndex() == 1 ? 0.5 : 1);
  detail->SetVisible(FCBoxShiftDetailVisible->isChecked());
  detail->SetColor(FShiftDetailColor);
}

bool TMasterItemEditor::ChooseColor(TColor& AColor) {
  QColorDialog dialog(ToQColor(AColor), this);
  dialog.setObjectName(QStringLiteral("ColorDialog1"));
  if (RunModal(dialog) != mrOk) return false;
  AColor = ToTColor(dialog.currentColor());
  return true;
}

// --- read-only ----------------------------------------------------------------------------

void TMasterItemEditor::ApplyReadOnly() {
  TBaseDialog::ApplyReadOnly();
  // Disabling every control disables the page control's own tab bar and stack with them:
  // enable those and the pages so that pages still switch, and the discount category list
  // so that it scrolls (its entries stay disabled).
  ClientArea()->setEnabled(true);
  FPanelMain->setEnabled(true);
  FPageMain->setEnabled(true);
  FPageMain->tabBar()->setEnabled(true);
  if (auto* stack = FPageMain->findChild<QStackedWidget*>()) stack->setEnabled(true);
  for (int i = 0; i < FPageMain->count(); ++i) FPageMain->widget(i)->setEnabled(true);
  FCLBoxDiscountCategory->setEnabled(true);
  FComboTemplateKind->setEnabled(false);
}

// --- check and apply ----------------------------------------------------------------------

bool TMasterItemEditor::CheckInput() {
  if (!FDraft) return true;
  if (FEBoxName->text().isEmpty()) throw EValidationError(QStringLiteral("名称を入力してください"));
  switch (PageOf(FDraft.get())) {
    case mpgCategory:
      if (GetComboKey(FComboService).isEmpty())
        throw EValidationError(QStringLiteral("来店種別を選択してください"));
      break;
    case mpgWork: {
      double point = -1;
      if (!TryStrToFloat(FEBoxWorkPoint->text().trimmed(), point)) point = -1;
      if (point < 0) throw EValidationError(QStringLiteral("作業ポイントの値が不正です"));
      StrictInt(FEBoxWorkMinutes, QStringLiteral("時間"));
      StrictInt(FEBoxWorkPrice, QStringLiteral("金額"));
      break;
    }
    case mpgGeneration:
      StrictInt(FEBoxMinAge, QStringLiteral("年齢"));
      StrictInt(FEBoxMaxAge, QStringLiteral("年齢"));
      break;
    case mpgCycle:
      StrictInt(FEBoxMinDays, QStringLiteral("日数"));
      StrictInt(FEBoxMaxDays, QStringLiteral("日数"));
      break;
    case mpgReason:
      if (!FCBoxReasonTiming[0]->isChecked() && !FCBoxReasonTiming[1]->isChecked() &&
          !FCBoxReasonTiming[2]->isChecked())
        throw EValidationError(QStringLiteral("使用区分を少なくとも1つ選択してください"));
      break;
    case mpgDiscount: {
      if (!FCBoxDiscountTech->isChecked() && !FCBoxDiscountItem->isChecked())
        throw EValidationError(QStringLiteral("値引き対象を選択してください"));
      if (FCBoxDiscountCategory->isChecked()) {
        // Only an enabled ticked entry is stored: disabled ticks alone would store an
        // empty list, which means every category.
        int ticked = 0;
        for (int i = 0; i < FCLBoxDiscountCategory->count(); ++i) {
          const QListWidgetItem* line = FCLBoxDiscountCategory->item(i);
          if ((line->flags() & Qt::ItemIsEnabled) && IsChecked(line)) ++ticked;
        }
        if (ticked == 0) throw EValidationError(QStringLiteral("カテゴリを選択してください"));
      }
      if (!FCBoxDiscountValueType->isChecked() && StrToIntDef(FEBoxDiscountValue->text(), 0) <= 0)
        throw EValidationError(QStringLiteral("比率または金額が不正です"));
      break;
    }
    case mpgTemplate:
      if (FMBoxTemplateBody->toPlainText().isEmpty())
        throw EValidationError(QStringLiteral("本文を入力してください"));
      break;
    case mpgShift:
      if (FRadioTimecardShift[0]->isChecked() && FCBoxShiftDetailTimeRange->isChecked()) {
        TDateTime start = 0;
        TDateTime end = 0;
        ShiftRangeFromInput(start, end);
        if (!(start > 0 && end > 0 && end > start))
          throw EValidationError(QStringLiteral("勤務時間の入力が不正です"));
      }
      break;
    case mpgTimeShift:
      if (FDBoxTimeShiftEnd->time() <= FDBoxTimeShiftStart->time())
        throw EValidationError(QStringLiteral("時刻の指定が不正です"));
      break;
    case mpgTimePeriod: {
      const THMTime start = StrToHMTimeDef(FEBoxTimePeriodStart->text(), THMTime());
      const THMTime end = StrToHMTimeDef(FEBoxTimePeriodEnd->text(), THMTime());
      if (start.AsMinutes() <= 0)
        throw EValidationError(QStringLiteral("開始時刻の指定が不正です"));
      if (end.AsMinutes() <= 0) throw EValidationError(QStringLiteral("終了時刻の指定が不正です"));
      if (start.AsMinutes() >= end.AsMinutes())
        throw EValidationError(QStringLiteral("時間帯の指定が不正です"));
      if (!FCBoxTimePeriodUsage[0]->isChecked() && !FCBoxTimePeriodUsage[1]->isChecked())
        throw EValidationError(QStringLiteral("適用する項目を選択してください"));
      break;
    }
    case mpgMailAccount:
    case mpgMailFilter:
      CheckMailInput();
      break;
    default:
      break;
  }
  return true;
}

void TMasterItemEditor::ApplyDialog() {
  if (!FDraft || !FMasterItem) return;
  TMasterItem* item = FDraft.get();
  item->SetName(FEBoxName->text());
  switch (PageOf(item)) {
    case mpgReason: {
      auto* reason = static_cast<TReason*>(item);
      for (int i = 0; i < ReasonKindCount; ++i)
        if (FRadioReasonKind[i]->isChecked()) reason->SetKind(TReasonKind(i));
      TReasonTimings timings;
      for (int i = 0; i < ReasonTimingCount; ++i)
        if (FCBoxReasonTiming[i]->isChecked()) timings.Include(TReasonTiming(i));
      reason->SetTimings(timings);
      break;
    }
    case mpgGeneration: {
      auto* generation = static_cast<TGeneration*>(item);
      generation->SetMinAge(StrictInt(FEBoxMinAge, QStringLiteral("年齢")));
      generation->SetMaxAge(StrictInt(FEBoxMaxAge, QStringLiteral("年齢")));
      break;
    }
    case mpgCycle: {
      auto* cycle = static_cast<TCycle*>(item);
      cycle->SetMinDays(StrictInt(FEBoxMinDays, QStringLiteral("日数")));
      cycle->SetMaxDays(StrictInt(FEBoxMaxDays, QStringLiteral("日数")));
      break;
    }
    case mpgService: {
      auto* service = static_cast<TService*>(item);
      const TMenuKind kinds[] = {mkTech, mkItem, mkElse};
      TMenuKinds set;
      for (int i = 0; i < 3; ++i)
        if (FCBoxService[i]->isChecked()) set.Include(kinds[i]);
      service->SetMenuKinds(set);
      service->SetColor(FShapeServiceColor->Color());
      break;
    }
    case mpgCategory:
      ApplyCategory();
      break;
    case mpgClaim:
      static_cast<TClaim*>(item)->SetCategoryKey(GetComboKey(FComboClaimCategory));
      ReadWorkGrid();
      break;
    case mpgWork: {
      auto* work = static_cast<TWork*>(item);
      work->SetMinutes(StrictInt(FEBoxWorkMinutes, QStringLiteral("時間")));
      work->SetPoint(StrToFloat(FEBoxWorkPoint->text().trimmed()));
      TPrice price = work->Price();
      price.SetValue(StrictInt(FEBoxWorkPrice, QStringLiteral("金額")), ttExclude,
                     TTax::GetRate(Date()));
      work->SetPrice(price);
      break;
    }
    case mpgJob:
      static_cast<TJob*>(item)->SetUnFixed(FCBoxUnFixed->isChecked());
      break;
    case mpgAggregate: {
      auto* aggregate = static_cast<TAggregateCategory*>(item);
      for (int i = 0; i < MenuKindCount; ++i)
        if (FRadioAggregateCategoryKind[i]->isChecked()) aggregate->SetMenuKind(TMenuKind(i));
      aggregate->SetColor(FShapeColor->Color());
      break;
    }
    case mpgStaffRank: {
      auto* rank = static_cast<TStaffRank*>(item);
      for (int i = 0; i < StaffKindCount; ++i)
        if (FRadioStaffKind[i]->isChecked()) rank->SetStaffKind(TStaffKind(i));
      rank->SetColor(FShapeStaffRankColor->Color());
      break;
    }
    case mpgMenuSheet: {
      auto* sheet = static_cast<TMenuSheet*>(item);
      sheet->SetIsAuto(FCBoxMenuSheetAuto->isChecked());
      TMenuManages manages;
      for (int i = 0; i < 5; ++i)
        if (FCBoxManages[i]->isChecked()) manages.Include(kManages[i]);
      sheet->SetManages(manages);
      break;
    }
    case mpgCashCategory:
      static_cast<TCashCategory*>(item)->SetDirection(FRadioIn->isChecked() ? 1 : -1);
      break;
    case mpgShift:
      ApplyShiftDetail();
      break;
    case mpgShiftGroup: {
      auto* group = static_cast<TShiftDetailGroup*>(item);
      group->ShiftKeys().Clear();
      for (int i = 0; i < FCLBoxShiftDetails->count(); ++i)
        if (IsChecked(FCLBoxShiftDetails->item(i)))
          group->ShiftKeys().Add(FCLBoxShiftDetails->item(i)->data(kPickKeyRole).toString());
      break;
    }
    case mpgAttendance: {
      TAttendanceKinds kinds;
      for (int i = 0; i < 4; ++i)
        if (FCBoxAttendance[i]->isChecked()) kinds.Include(TAttendanceKind(akNormal + i));
      static_cast<TAttendanceDetail*>(item)->SetAttendances(kinds);
      break;
    }
    case mpgTimeShift: {
      auto* shift = static_cast<TTimeShift*>(item);
      TDateTimeRange range = shift->Range();
      const QTime start = FDBoxTimeShiftStart->time();
      const QTime end = FDBoxTimeShiftEnd->time();
      range.SetStartTime(DateOf(range.StartTime()) +
                         FromQTime(QTime(start.hour(), start.minute())));
      range.SetEndTime(DateOf(range.EndTime()) + FromQTime(QTime(end.hour(), end.minute())));
      shift->SetRange(range);
      break;
    }
    case mpgCredit:
      static_cast<TCreditCard*>(item)->SetRate(StrToIntDef(FEBoxCreditRate->text(), 3) / 100.0);
      break;
    case mpgDiscount:
      ApplyDiscount();
      break;
    case mpgMailAccount:
      ApplyMailAccount();
      break;
    case mpgMailFilter:
      ApplyMailFilter();
      break;
    case mpgMailFolder:
      ApplyMailFolder();
      break;
    case mpgTag: {
      TTagCategories categories;
      for (int i = 0; i < TagCategoryCount; ++i)
        if (FCBoxTagCategory[i]->isChecked()) categories.Include(TTagCategory(i));
      static_cast<TTagItem*>(item)->SetCategories(categories);
      break;
    }
    case mpgMenuRank: {
      auto* rank = static_cast<TMenuRank*>(item);
      rank->SetTaxType(TTaxType(std::max<qint64>(0, GetComboValue(FComboMenuRankTaxType))));
      rank->SetMinPrice(StrToIntDef(FEBoxMinPrice->text(), 0));
      rank->SetMaxPrice(StrToIntDef(FEBoxMaxPrice->text(), 0));
      break;
    }
    case mpgTemplate: {
      auto* text = static_cast<TTemplateText*>(item);
      text->SetKind(TTemplateKind(std::max(0, FComboTemplateKind->currentIndex())));
      text->SetCategory(FComboTemplateCategory->currentText());
      text->SetBody(FMBoxTemplateBody->toPlainText());
      text->SetShopKey(Account().ShopKey());
      break;
    }
    case mpgTimePeriod: {
      auto* period = static_cast<TTimePeriod*>(item);
      period->SetStartTime(StrToHMTimeDef(FEBoxTimePeriodStart->text(), THMTime()));
      period->SetEndTime(StrToHMTimeDef(FEBoxTimePeriodEnd->text(), THMTime()));
      TTimePeriodUsages usages;
      for (int i = 0; i < TimePeriodUsageCount; ++i)
        if (FCBoxTimePeriodUsage[i]->isChecked()) usages.Include(TTimePeriodUsage(i));
      period->SetUsages(usages);
      break;
    }
    case mpgBlank:
      break;
  }
  SetModified(!FDraft->Equals(FMasterItem));
}

void TMasterItemEditor::ApplyCategory() {
  auto* category = static_cast<TMenuCategory*>(FDraft.get());
  category->SetServiceKey(GetComboKey(FComboService));
  category->SetParentKey(GetComboKey(FComboParentCategory));
  int aggregates = 0;
  for (int i = 0; i < FCLBoxAggregates->count() && i < FList3.Count(); ++i)
    if (IsChecked(FCLBoxAggregates->item(i)))
      aggregates |= static_cast<TAggregateCategory*>(FList3[i])->Parameter();
  category->SetAggregates(aggregates);
  ReadWorkGrid();
}

}  // namespace pelok
