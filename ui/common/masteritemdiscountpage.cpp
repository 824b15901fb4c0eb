// The master item editor's page of discounts: what they apply to, the rate or amount, and
// the categories they are limited to.

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masterkinds.h"
#include "lib/menus.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masteritempages.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

using namespace masteritem;

namespace {

// Load copies the draft into the controls and Save copies them back. Row i of the category list
// stands for FCategories[i] throughout, and a stored category list that is empty means no
// restriction.
class TDiscountPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetDiscount");
    auto* page = new QVBoxLayout(FSheet);
    FCBoxTech = NewCheck(FSheet, QStringLiteral("CBoxDiscountTech"), GetMenuKindCaption(mkTech));
    FCBoxItem = NewCheck(FSheet, QStringLiteral("CBoxDiscountItem"), GetMenuKindCaption(mkItem));
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("値引き対象：")), FCBoxTech, FCBoxItem}));
    FComboKind = NewCombo(FSheet, QStringLiteral("ComboDiscountKind"), 80);
    FEBoxValue = NewEdit(FSheet, QStringLiteral("EBoxDiscountValue"), 80);
    FLabelValue = NewLabel(FSheet, QString(), QStringLiteral("LabelDiscountValue"));
    FCBoxValueType = NewCheck(FSheet, QStringLiteral("CBoxDiscountValueType"),
                              QStringLiteral("その都度入力する"));
    page->addLayout(Row({FComboKind, FEBoxValue, FLabelValue, FCBoxValueType}));
    FCBoxCategory = NewCheck(FSheet, QStringLiteral("CBoxDiscountCategory"),
                             QStringLiteral("指定したカテゴリのみ"));
    page->addWidget(FCBoxCategory);
    FCLBoxCategory = new QListWidget(FSheet);
    FCLBoxCategory->setObjectName(QStringLiteral("CLBoxDiscountCategory"));
    SetCheckListColumns(FCLBoxCategory, 3, 520, 200);
    page->addWidget(FCLBoxCategory);
    auto* selectAll = new QPushButton(QStringLiteral("全選択"), FSheet);
    selectAll->setObjectName(QStringLiteral("ButtonDiscountCategorySelectAll"));
    // The editor's InitControls finds buttons by this property and attaches the picture it names.
    selectAll->setProperty("ImageName", QStringLiteral("checkmark"));
    selectAll->setProperty("Tag", 1);
    auto* clear = new QPushButton(QStringLiteral("クリア"), FSheet);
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
    // The clicked signal comes from the user, not from setChecked, so Load has to call
    // UpdateCategoryInput itself after setting these boxes.
    for (QCheckBox* box : {FCBoxTech, FCBoxItem, FCBoxCategory})
      QObject::connect(box, &QCheckBox::clicked, box, Guarded([this] { UpdateCategoryInput(); }));
    QObject::connect(FCBoxValueType, &QCheckBox::clicked, FCBoxValueType,
                     Guarded([this] { UpdateValueInput(); }));
    QObject::connect(FComboKind, &QComboBox::currentIndexChanged, FComboKind,
                     Guarded([this](int AIndex) { ShowValueUnit(TDiscountKind(AIndex)); }));
    QObject::connect(selectAll, &QPushButton::clicked, selectAll,
                     Guarded([this] { SetCategoryChecks(true); }));
    QObject::connect(clear, &QPushButton::clicked, clear,
                     Guarded([this] { SetCategoryChecks(false); }));
  }

  void InitControls() override {
    // Captions are added in enumerator order from 0, so the combo's index is the kind's value. The
    // casts in Load, Save and the index handler depend on this.
    for (int i = 0; i < DiscountKindCount; ++i)
      FComboKind->addItem(GetDiscountKindCaption(TDiscountKind(i)));
  }

  QWidget* Load(TMasterItem& ADraft) override {
    // The cast is unchecked: it relies on the editor passing this page only drafts that its class
    // test accepted.
    auto& discount = static_cast<TDiscountItem&>(ADraft);
    // The categories are read before the list is filled from them, because the later loops pair
    // list rows with FCategories by index.
    Database().LoadMasters(QStringLiteral("CATEGORY"), FCategories, TMasterItemCheckFunc());
    FillCheckList(FCLBoxCategory, FCategories);
    FCBoxTech->setChecked(discount.Kinds().Contains(mkTech));
    FCBoxItem->setChecked(discount.Kinds().Contains(mkItem));
    FComboKind->setCurrentIndex(int(discount.DiscountKind()));
    // Called directly because setCurrentIndex emits no signal when the kind is already the current
    // one, as when two discounts of the same kind are edited in a row.
    ShowValueUnit(discount.DiscountKind());
    FCBoxValueType->setChecked(discount.ValueType() == dvtInput);
    FEBoxValue->setText(discount.ValueAsString(false));
    // The restriction has no flag of its own; it is derived from whether the discount lists any
    // category.
    FCBoxCategory->setChecked(discount.Categories().Count() > 0);
    // This reads the target and category boxes set above, so it must come after them.
    UpdateCategoryInput();
    UpdateValueInput();
    const bool some = FCBoxCategory->isChecked();
    for (int i = 0; i < FCLBoxCategory->count(); ++i) {
      // Without a restriction every row starts ticked, so turning the restriction on begins with
      // all of them. With categories A, B, C and only B stored, IndexOf gives -1 for A and C, and
      // only B is ticked.
      const bool ticked = !some || discount.Categories().IndexOf(FCategories[i]->Key()) >= 0;
      FCLBoxCategory->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    return FSheet;
  }

  void Check(TMasterItem&) override {
    // A discount must apply to at least one of the two targets.
    if (!FCBoxTech->isChecked() && !FCBoxItem->isChecked())
      throw EValidationError(QStringLiteral("値引き対象を選択してください"));
    if (FCBoxCategory->isChecked()) {
      // Only an enabled ticked entry is stored: disabled ticks alone would store an
      // empty list, which means every category.
      int ticked = 0;
      for (int i = 0; i < FCLBoxCategory->count(); ++i)
        if (IsStored(FCLBoxCategory->item(i))) ++ticked;
      if (ticked == 0) throw EValidationError(QStringLiteral("カテゴリを選択してください"));
    }
    // The default of 0 makes empty or unreadable text fail together with zero and negative
    // numbers, while "10" passes. The test is skipped when the value is to be entered each time,
    // since the field is disabled then.
    if (!FCBoxValueType->isChecked() && StrToIntDef(FEBoxValue->text(), 0) <= 0)
      throw EValidationError(QStringLiteral("比率または金額が不正です"));
  }

  void Save(TMasterItem& ADraft) override {
    auto& discount = static_cast<TDiscountItem&>(ADraft);
    TMenuKinds kinds;
    if (FCBoxTech->isChecked()) kinds.Include(mkTech);
    if (FCBoxItem->isChecked()) kinds.Include(mkItem);
    discount.SetKinds(kinds);
    // Clearing first drops categories unticked since the load, and leaves the list empty when the
    // restriction is off.
    discount.Categories().Clear();
    if (FCBoxCategory->isChecked())
      for (int i = 0; i < FCLBoxCategory->count(); ++i) {
        const QListWidgetItem* line = FCLBoxCategory->item(i);
        // An entry that is ticked but disabled is left out. If the technical target is unticked,
        // its categories lose their place in the draft even though their ticks still show.
        if (IsStored(line)) discount.Categories().Add(line->data(kPickKeyRole).toString());
      }
    // A combo without a selection reports -1; max turns that into the first kind.
    discount.SetDiscountKind(TDiscountKind(std::max(0, FComboKind->currentIndex())));
    discount.SetValueType(FCBoxValueType->isChecked() ? dvtInput : dvtFixed);
    discount.SetValue(FEBoxValue->text());
  }

  void ApplyReadOnly() override {
    // The category list still scrolls; its entries stay disabled.
    FCLBoxCategory->setEnabled(true);
  }

 private:
  // Check counts with the same test that Save stores with, so a restriction that passes the check
  // cannot end up as an empty list.
  static bool IsStored(const QListWidgetItem* ALine) {
    return (ALine->flags() & Qt::ItemIsEnabled) && IsChecked(ALine);
  }

  // Only dkDirect is an amount in yen; every other value shows the percent sign.
  void ShowValueUnit(TDiscountKind AKind) {
    FLabelValue->setText(AKind == dkDirect ? QStringLiteral(" 円") : QStringLiteral(" ％"));
  }

  void UpdateCategoryInput() {
    // Read-only keeps the list scrollable; its entries stay disabled.
    FCLBoxCategory->setEnabled(FCBoxCategory->isChecked() || ReadOnly());
    // Both bounds are tested so that neither the list nor FCategories is read past its end should
    // their lengths differ.
    for (int i = 0; i < FCLBoxCategory->count() && i < FCategories.Count(); ++i) {
      const auto* category = dynamic_cast<const TMenuCategory*>(FCategories[i]);
      // An entry that is not a TMenuCategory becomes mkElse, which matches neither target, so it
      // stays disabled.
      const TMenuKind kind = category ? category->MenuKind() : mkElse;
      // An entry can be chosen only while the target of its own kind is ticked: with just the item
      // box on, mkItem categories are enabled and mkTech ones are not.
      const bool enabled = !ReadOnly() && ((kind == mkTech && FCBoxTech->isChecked()) ||
                                           (kind == mkItem && FCBoxItem->isChecked()));
      QListWidgetItem* line = FCLBoxCategory->item(i);
      // Only the enabled bit changes. The tick survives, so unticking a target and ticking it
      // again brings back the earlier choice.
      line->setFlags(enabled ? (line->flags() | Qt::ItemIsEnabled)
                             : (line->flags() & ~Qt::ItemIsEnabled));
    }
  }

  void UpdateValueInput() { FEBoxValue->setEnabled(!FCBoxValueType->isChecked() && !ReadOnly()); }

  void SetCategoryChecks(bool AChecked) {
    // Disabled entries keep their ticks, so the two buttons act only on categories of the chosen
    // targets and do nothing in read-only mode.
    for (int i = 0; i < FCLBoxCategory->count(); ++i) {
      QListWidgetItem* line = FCLBoxCategory->item(i);
      if (line->flags() & Qt::ItemIsEnabled)
        line->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    }
  }

  // The categories the list offers, read again at every load.
  TMasterList FCategories{true};
  // Qt's parent chain owns the sheet and the controls on it; these pointers only refer to them.
  QWidget* FSheet = nullptr;
  QCheckBox* FCBoxTech = nullptr;
  QCheckBox* FCBoxItem = nullptr;
  QComboBox* FComboKind = nullptr;
  QLabel* FLabelValue = nullptr;
  QCheckBox* FCBoxValueType = nullptr;
  QLineEdit* FEBoxValue = nullptr;
  QCheckBox* FCBoxCategory = nullptr;
  QListWidget* FCLBoxCategory = nullptr;
};

}  // namespace

// The page class is local to this file, so other code can create it only through this function.
std::unique_ptr<TMasterItemPage> NewDiscountPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TDiscountPage>(AEditor);
}

}  // namespace pelok
