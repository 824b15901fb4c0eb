/*
 * Edits one entry of the cash book on a draft. SetCashItem copies the entry into FDraft,
 * RefreshDialog loads the pick lists and fills the controls from the draft, CheckInput tests the
 * controls, ApplyDialog writes them back to the draft, and CommitTarget copies the draft to the
 * entry. The entry itself therefore stays unchanged until CommitTarget. The pick lists refer to
 * the categories, staffs and dealers loaded here, so a list has to be attached again after its
 * source changes.
 */
#include "ui/front/cashitemeditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "ui/common/namededitors.h"
#include "ui/front/sliprowparts.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

const QString NotSelected = QStringLiteral("(未選択)");
const QString NewDealer = QStringLiteral("新規追加");
// The integers of the dealer lines without a dealer: "(未選択)" and the kind headings; a
// "新規追加" line carries its kind (0 to 3).
constexpr qint64 NoDealerLine = -1;
constexpr qint64 HeadingLine = -2;
// Indented lines under a heading.
const QString Indent = QStringLiteral("　　");

// Gives the order of the dealer groups in the combo box: general, supplier, maker, then the rest.
int KindOrder(TDealerKind AKind) {
  switch (AKind) {
    case dkGeneral:
      return 0;
    case dkSupplier:
      return 1;
    case dkMaker:
      return 2;
    default:
      return 3;
  }
}

// Surrounding blanks are ignored, so " 500 " gives 500; empty or unreadable text gives ADefault.
qint32 IntegerOf(const QString& AText, qint32 ADefault) {
  int value = 0;
  return TryStrToInt(AText.trimmed(), value) ? value : ADefault;
}

}  // namespace

// The draft exists from the start, so the controls can be filled even when no target was set.
TCashItemEditor::TCashItemEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TCashItem>()) {
  setObjectName(QStringLiteral("CashItemEditor"));
}

// Defined here, where TCashItem is a complete type, because destroying the unique_ptr needs that.
TCashItemEditor::~TCashItemEditor() = default;

void TCashItemEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);
  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  layout->addWidget(FPageMain, 1);

  auto* basic = new QWidget(FPageMain);
  basic->setObjectName(QStringLiteral("SheetBasic"));
  FPageMain->addTab(basic, QStringLiteral("基本情報"));
  auto* basicForm = new QFormLayout(basic);
  FComboCategory = new QComboBox(basic);
  FComboCategory->setObjectName(QStringLiteral("ComboCategory"));
  basicForm->addRow(QStringLiteral("分類"), FComboCategory);
  // A company starts without categories: the note says where they are made.
  FLabelNoCategory =
      new QLabel(QStringLiteral("※分類は「マスター管理」の「経費科目」で登録します"), basic);
  FLabelNoCategory->setObjectName(QStringLiteral("LabelNoCategory"));
  // Hidden until RefreshCashItem finds that there are no categories to choose from.
  FLabelNoCategory->setVisible(false);
  basicForm->addRow(QString(), FLabelNoCategory);
  FEBoxPrice = new QLineEdit(basic);
  FEBoxPrice->setObjectName(QStringLiteral("EBoxPrice"));
  FEBoxPrice->setAlignment(Qt::AlignRight);
  FLabelPrice = new QLabel(QStringLiteral("金額"), basic);
  basicForm->addRow(FLabelPrice, FEBoxPrice);
  FEBoxMemo = new QLineEdit(basic);
  FEBoxMemo->setObjectName(QStringLiteral("EBoxMemo"));
  basicForm->addRow(QStringLiteral("内容"), FEBoxMemo);
  FComboStaff = new QComboBox(basic);
  FComboStaff->setObjectName(QStringLiteral("ComboStaff"));
  basicForm->addRow(QStringLiteral("担当者"), FComboStaff);

  auto* detail = new QWidget(FPageMain);
  detail->setObjectName(QStringLiteral("SheetDetail"));
  FPageMain->addTab(detail, QStringLiteral("詳細"));
  auto* detailForm = new QFormLayout(detail);
  auto* taxRow = new QHBoxLayout();
  FComboTaxType = new QComboBox(detail);
  FComboTaxType->setObjectName(QStringLiteral("ComboTaxType"));
  FEBoxTaxRate = new QLineEdit(detail);
  FEBoxTaxRate->setObjectName(QStringLiteral("EBoxTaxRate"));
  FEBoxTaxRate->setAlignment(Qt::AlignRight);
  FEBoxTaxRate->setFixedWidth(48);
  taxRow->addWidget(FComboTaxType, 1);
  taxRow->addWidget(FEBoxTaxRate);
  taxRow->addWidget(new QLabel(QStringLiteral("%"), detail));
  detailForm->addRow(QStringLiteral("税種別"), taxRow);
  FComboDealer = new QComboBox(detail);
  FComboDealer->setObjectName(QStringLiteral("ComboDealer"));
  detailForm->addRow(QStringLiteral("取引先"), FComboDealer);
  auto* dateRow = new QHBoxLayout();
  FDBoxDate = new QDateEdit(detail);
  FDBoxDate->setObjectName(QStringLiteral("DBoxDate"));
  FDBoxDate->setCalendarPopup(true);
  FDBoxDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  FDBoxTime = new QTimeEdit(detail);
  FDBoxTime->setObjectName(QStringLiteral("DBoxTime"));
  FDBoxTime->setDisplayFormat(QStringLiteral("HH:mm"));
  dateRow->addWidget(FDBoxDate, 1);
  dateRow->addWidget(FDBoxTime);
  detailForm->addRow(QStringLiteral("日時"), dateRow);
  // activated is only emitted for a choice by the user. The index changes made by RefreshCashItem
  // and AttachDealers therefore do not open the dealer editor.
  connect(FComboDealer, qOverload<int>(&QComboBox::activated), this,
          Guarded([this](int AIndex) { ComboDealerSelect(AIndex); }));
  resize(460, 300);
}

void TCashItemEditor::InitControls() {
  TBaseDialog::InitControls();
  FComboTaxType->clear();
  for (TTaxType type : {ttNone, ttExclude, ttInclude})
    AddPickValue(FComboTaxType, TaxTypeToStr(type), type);
  // The images are indexed by dealer kind. The one for dkVendor also serves as the picture of the
  // group headings in AttachDealers.
  FDealerImages[dkSupplier] = ImageIndex18(QStringLiteral("android-cart"));
  FDealerImages[dkMaker] = ImageIndex18(QStringLiteral("fa-building"));
  FDealerImages[dkVendor] = ImageIndex18(QStringLiteral("folder66"));
  FDealerImages[dkGeneral] = ImageIndex18(QStringLiteral("person"));
}

// A null target leaves the draft as it is; ApplyDialog then reports a modification and
// CommitTarget has nothing to copy to.
void TCashItemEditor::SetCashItem(TCashItem* AValue) {
  FCashItem = AValue;
  if (AValue) FDraft->Assign(AValue);
}

void TCashItemEditor::CommitTarget() {
  if (FCashItem) FCashItem->Assign(FDraft.get());
}

// The lists are loaded before RefreshCashItem runs, since it looks up the entry's category, dealer
// and staff in them.
void TCashItemEditor::RefreshDialog() {
  TPelokDatabase& db = Database();
  db.LoadMasters(QStringLiteral("CASHCATEGORY"), FCashCategories, 0);
  db.LoadStaffs(QString(), FStaffs, false);
  db.LoadDealers(TDealerKinds{dkSupplier, dkMaker, dkGeneral}, FDealers, 0);
  FPageMain->setCurrentIndex(0);
  TBaseDialog::RefreshDialog();
  RefreshCashItem();
}

void TCashItemEditor::RefreshCashItem() {
  const TCashItem& item = *FDraft;
  const QString direction = CashDirectionToStr(item.Direction());
  setWindowTitle(direction + QStringLiteral("項目の編集"));
  SetComboValue(FComboTaxType, item.TaxType());
  // The rate is kept as a fraction and edited in whole percent: 0.08 is shown as "8". ApplyDialog
  // divides by 100 again.
  FEBoxTaxRate->setText(FormatFloat(QStringLiteral("0"), item.TaxRate() * 100));
  FLabelPrice->setText(direction + QStringLiteral("額"));
  FEBoxPrice->setText(QString::number(item.PriceValue()));
  FEBoxMemo->setText(item.Memo());
  FDBoxDate->setDate(ToQDate(item.Date()));
  // QTime only accepts hours from 0 to 23, so a time of 25:30 is shown as 1:30.
  FDBoxTime->setTime(QTime(item.Time().Hour % 24, item.Time().Minutes % 60));

  // Entries of these kinds have no category or dealer to choose: the category box shows just the
  // name of the kind, and both boxes are disabled.
  const bool fixedKind =
      item.Kind() == ckInitial || item.Kind() == ckSales || item.Kind() == ckReserve;
  TStringList lines;
  if (fixedKind) {
    lines.Add(CashKindToStr(item.Kind()));
    AssignPickList(FComboCategory, lines);
    FComboCategory->setCurrentIndex(0);
    FComboDealer->clear();
  } else {
    lines.Add(NotSelected);
    // Only categories of the entry's own direction are offered, so an income cannot be given a
    // category for payments.
    for (TMasterItem* master : FCashCategories)
      if (auto* category = dynamic_cast<TCashCategory*>(master);
          category && category->Direction() == item.Direction())
        lines.AddObject(category->Name(), category);
    AssignPickList(FComboCategory, lines);
    // A key that is not in the list falls back to "(未選択)".
    if (SetComboKey(FComboCategory, item.CategoryKey()) < 0) FComboCategory->setCurrentIndex(0);
    AttachDealers();
    // No dealer is the first line: the kinds' "新規追加" lines have no dealer either.
    if (item.DealerKey().isEmpty() || SetComboKey(FComboDealer, item.DealerKey()) < 0)
      FComboDealer->setCurrentIndex(0);
  }
  FComboCategory->setEnabled(!fixedKind && !ReadOnly());
  // A single line means that the list holds nothing but "(未選択)".
  FLabelNoCategory->setVisible(!fixedKind && FComboCategory->count() <= 1);
  FComboDealer->setEnabled(!fixedKind && !ReadOnly());
  FComboTaxType->setEnabled(!fixedKind && !ReadOnly());

  TStringList staffs;
  staffs.Add(NotSelected);
  // Offers the staffs shown for the entry's shop, without deleted ones.
  for (TStaff* staff : FStaffs)
    if (!staff->Deleted() && staff->DisplayShopKeys().IndexOf(item.ShopKey()) >= 0)
      staffs.AddObject(staff->DisplayName(), staff);
  AssignPickList(FComboStaff, staffs);
  if (SetComboKey(FComboStaff, item.StaffKey()) < 0) FComboStaff->setCurrentIndex(0);

  const QString icon = item.Direction() < 0   ? QStringLiteral("minus")
                       : item.Direction() > 0 ? QStringLiteral("plus")
                                              : QStringLiteral("android-radio-button-off");
  AttachDialogPicture(FImageIcon, icon);
}

// Rebuilds the dealer list, grouped by kind. One general dealer and two suppliers give: 0 "(未選択)",
// 1 heading, 2 "新規追加", 3 the dealer, 4 heading, 5 "新規追加", 6 and 7 the suppliers. A kind without
// dealers gets no group.
void TCashItemEditor::AttachDealers() {
  std::vector<TDealer*> dealers;
  for (TDealer* dealer : FDealers) dealers.push_back(dealer);
  // The kind decides first, so that each heading is followed by its own dealers. Dealers with the
  // same sort index keep the order in which they were loaded.
  std::stable_sort(dealers.begin(), dealers.end(), [](const TDealer* A, const TDealer* B) {
    const int a = KindOrder(A->DealerKind()), b = KindOrder(B->DealerKind());
    return a != b ? a < b : A->SortIndex() < B->SortIndex();
  });
  TStringList lines;
  lines.AddInteger(NotSelected, NoDealerLine);
  // Runs parallel to lines: a line added below needs its image added too, or the later icons
  // shift. -1 means no icon.
  QList<int> images{-1};
  int kind = -1;
  for (TDealer* dealer : dealers) {
    if (int(dealer->DealerKind()) != kind) {
      kind = dealer->DealerKind();
      lines.AddInteger(GetDealerKindCaption(dealer->DealerKind()), HeadingLine);
      images << FDealerImages[dkVendor];
      // The line carries its kind as the value, from which ComboDealerSelect knows what sort of
      // dealer to create.
      lines.AddInteger(Indent + NewDealer, kind);
      images << ImageIndex18(QStringLiteral("plus"));
    }
    lines.AddObject(Indent + dealer->DisplayName(), dealer);
    images << FDealerImages[dealer->DealerKind()];
  }
  AssignPickList(FComboDealer, lines);
  if (!ResourceModule()) return;
  for (int i = 0; i < images.size() && i < FComboDealer->count(); ++i) {
    if (images[i] < 0) continue;
    FComboDealer->setItemIcon(i, NamedIcon(ResourceModule()->ImageName(images[i], 18)));
  }
}

// Acts only on the "新規追加" lines: the first line and lines with a dealer return at once, and a
// heading is stopped by its negative value.
void TCashItemEditor::ComboDealerSelect(int AIndex) {
  if (AIndex <= 0 || PickObject(*FComboDealer->model(), AIndex)) return;
  const qint64 kind = FComboDealer->itemData(AIndex, kPickValueRole).toLongLong();
  // Checked before the cast below, so that only a real kind becomes a TDealerKind.
  if (kind < 0 || kind >= DealerKindCount) return;
  // The dealer editor belongs to the masters; without it the line does nothing (and OK
  // refuses it).
  if (!DealerEditorAvailable()) return;
  std::unique_ptr<TDealer> dealer = CreateDealer(TDealerKind(kind));
  // The callback saves the dealer from within the editor. If the editor is not closed with OK, the
  // new dealer is freed on return and the combo box stays on the "新規追加" line, which CheckInput
  // refuses.
  if (!RunDealerEditor(*dealer, [&](const TEditorRun&) { Database().SaveDealer(dealer.get()); }).Ok)
    return;
  FDraft->SetDealerKey(dealer->Key());
  // Copied now, because release() below leaves dealer empty. The dealer must be in FDealers before
  // AttachDealers builds the lines, or the key would not be found.
  const QString key = dealer->Key();
  FDealers.Add(dealer.release());
  AttachDealers();
  SetComboKey(FComboDealer, key);
}

// Reports bad input by an exception and not by returning false. An unreadable amount counts as 0
// and is refused like a negative one; whether money comes in or goes out is told by the direction,
// not by a sign.
bool TCashItemEditor::CheckInput() {
  if (IntegerOf(FEBoxPrice->text(), 0) <= 0)
    throw EValidationError(QStringLiteral("金額が不正です"));
  // A line after the first without a dealer behind it is a heading or "新規追加". A disabled box is
  // not checked, since the user could not change it.
  const int dealer = FComboDealer->currentIndex();
  if (FComboDealer->isEnabled() && dealer > 0 && !PickObject(*FComboDealer->model(), dealer))
    throw EValidationError(FComboDealer->currentText().trimmed() +
                           QStringLiteral("はカテゴリのため選択できません\r\n") +
                           QStringLiteral("下の項目から選択してください"));
  return true;
}

void TCashItemEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  TCashItem& item = *FDraft;
  item.SetDate(FromQDate(FDBoxDate->date()));
  item.SetTime(THMTime(quint16(FDBoxTime->time().hour()), quint16(FDBoxTime->time().minute())));
  // Without a selection the draft keeps its tax type.
  if (FComboTaxType->currentIndex() >= 0) item.SetTaxType(TTaxType(GetComboValue(FComboTaxType)));
  // A rate of whole percent: 10 / 100 is 0.10, never an integer division.
  item.SetTaxRate(IntegerOf(FEBoxTaxRate->text(), 10) / 100.0);
  TPrice price;
  // Uses the tax type and rate just stored in the item, so it has to come after them.
  price.SetValue(IntegerOf(FEBoxPrice->text(), 0), item.TaxType(), item.TaxRate());
  item.SetPrice(price);
  // Only these two kinds carry a category; for the others the key is emptied.
  item.SetCategoryKey(item.Kind() == ckElseIn || item.Kind() == ckCost ? GetComboKey(FComboCategory)
                                                                       : QString());
  item.SetStaffKey(GetComboKey(FComboStaff));
  // For the fixed kinds the box was cleared and disabled, so reading it would lose the dealer
  // already in the draft.
  item.SetDealerKey(FComboDealer->isEnabled() ? GetComboKey(FComboDealer) : item.DealerKey());
  item.SetMemo(FEBoxMemo->text());
  // Without a target the entry is new and counts as modified; otherwise the draft is compared with
  // the target.
  SetModified(!FCashItem || !item.Equals(FCashItem));
}

void TCashItemEditor::ApplyReadOnly() {
  TBaseDialog::ApplyReadOnly();
  // Both pages can still be looked at.
  FPageMain->setEnabled(true);
  FPageMain->tabBar()->setEnabled(true);
  // Enabling a page does not enable a control that was disabled itself, so the boxes that
  // RefreshCashItem disabled for the fixed kinds stay that way.
  for (int i = 0; i < FPageMain->count(); ++i) FPageMain->widget(i)->setEnabled(true);
  if (!ReadOnly()) return;
  // With the pages enabled again, the input controls have to be disabled one by one.
  for (QWidget* control : std::initializer_list<QWidget*>{FComboCategory, FEBoxPrice, FEBoxMemo,
                                                          FComboStaff, FComboTaxType, FEBoxTaxRate,
                                                          FComboDealer, FDBoxDate, FDBoxTime})
    control->setEnabled(false);
}

// The dialog belongs to the holder, so callers must not delete it. They set the entry with
// SetCashItem before running it.
TCashItemEditor& GetCashItemEditor() {
  return DialogHolder().Get<TCashItemEditor>();
}

}  // namespace pelok
