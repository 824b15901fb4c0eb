// The master item editor's pages of the menus' masters: visit kinds, work steps, totals
// categories, menu sheets and price ranks.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/tax.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masteritempages.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {

using namespace masteritem;

namespace {

// Edits which kinds of menu a service counts for, and its colour. Each check box belongs to the
// entry of kKinds with the same index, and creating, loading and saving all walk the two arrays in
// step.
class TServicePage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetService");
    auto* page = new QVBoxLayout(FSheet);
    // Object names in the order of kKinds; the captions come from the kind itself. A new kind
    // needs an entry in both arrays, a larger FCBoxService and a higher bound in the three loops.
    const char* names[] = {"CBoxServiceTech", "CBoxServiceItem", "CBoxServiceElse"};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
      FCBoxService[i] =
          NewCheck(FSheet, QString::fromLatin1(names[i]), GetMenuKindCaption(kKinds[i]));
      row->addWidget(FCBoxService[i]);
    }
    row->addStretch(1);
    page->addLayout(row);
    FShapeColor = NewSwatch(FSheet, "ShapeServiceColor");
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("色：")), FShapeColor}));
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& service = static_cast<TService&>(ADraft);
    for (int i = 0; i < 3; ++i)
      FCBoxService[i]->setChecked(service.MenuKinds().Contains(kKinds[i]));
    FShapeColor->SetColor(service.Color());
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    auto& service = static_cast<TService&>(ADraft);
    // Built from an empty set, so unticking a box really removes its kind. With no box ticked an
    // empty set is saved.
    TMenuKinds set;
    for (int i = 0; i < 3; ++i)
      if (FCBoxService[i]->isChecked()) set.Include(kKinds[i]);
    service.SetMenuKinds(set);
    service.SetColor(FShapeColor->Color());
  }

 private:
  static constexpr TMenuKind kKinds[] = {mkTech, mkItem, mkElse};
  QWidget* FSheet = nullptr;
  QCheckBox* FCBoxService[3] = {};  // 技術, 店販, その他
  TMasterItemColorSwatch* FShapeColor = nullptr;
};

// Edits a work step's minutes, points and price. Unlike the price rank page, it refuses bad
// numbers instead of replacing them: Check goes through the same fields that Save converts, so bad
// text is reported before the draft is changed, provided Check runs first.
class TWorkPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetWork");
    auto* form = new QFormLayout(FSheet);
    FEBoxMinutes = NewEdit(FSheet, QStringLiteral("EBoxWorkMinutes"), 100);
    FEBoxPoint = NewEdit(FSheet, QStringLiteral("EBoxWorkPoint"), 100);
    FEBoxPrice = NewEdit(FSheet, QStringLiteral("EBoxWorkPrice"), 100);
    form->addRow(QStringLiteral("時間[分]："), FEBoxMinutes);
    form->addRow(QStringLiteral("ポイント："), FEBoxPoint);
    form->addRow(QStringLiteral("金額："), FEBoxPrice);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& work = static_cast<TWork&>(ADraft);
    FEBoxMinutes->setText(QString::number(work.Minutes()));
    // One decimal at most, and none where it is not needed: 1.5 shows as "1.5" and 2 as "2".
    FEBoxPoint->setText(FormatFloat(QStringLiteral("0.#"), work.Point()));
    // The price before tax, matching Save, which takes the typed number as excluding tax.
    FEBoxPrice->setText(QString::number(work.Price().WithoutTax));
    return FSheet;
  }
  void Check(TMasterItem&) override {
    double point = -1;
    // Setting -1 again matters because a failed conversion need not leave the variable as it was.
    // Unreadable and negative input thus end in the same message: "abc" and "-0.5" are refused,
    // "0" passes.
    if (!TryStrToFloat(FEBoxPoint->text().trimmed(), point)) point = -1;
    if (point < 0) throw EValidationError(QStringLiteral("作業ポイントの値が不正です"));
    // Called for the check alone; the results are dropped here and the fields are read again in
    // Save.
    StrictInt(FEBoxMinutes, QStringLiteral("時間"));
    StrictInt(FEBoxPrice, QStringLiteral("金額"));
  }
  void Save(TMasterItem& ADraft) override {
    auto& work = static_cast<TWork&>(ADraft);
    work.SetMinutes(StrictInt(FEBoxMinutes, QStringLiteral("時間")));
    work.SetPoint(StrToFloat(FEBoxPoint->text().trimmed()));
    // Works on a copy of the price and puts it back. The typed number goes in as an amount without
    // tax, together with the tax rate for the current date.
    TPrice price = work.Price();
    price.SetValue(StrictInt(FEBoxPrice, QStringLiteral("金額")), ttExclude, TTax::GetRate(Date()));
    work.SetPrice(price);
  }

 private:
  QWidget* FSheet = nullptr;
  QLineEdit* FEBoxMinutes = nullptr;
  QLineEdit* FEBoxPoint = nullptr;
  QLineEdit* FEBoxPrice = nullptr;
};

// Edits a totals category's kind and colour and displays its value. The radio buttons are indexed
// by the kind's number, so button i stands for TMenuKind(i) throughout.
class TAggregatePage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetAggregateCate");
    auto* page = new QVBoxLayout(FSheet);
    auto* kindBox = new QGroupBox(QStringLiteral("集計分類の種別"), FSheet);
    kindBox->setObjectName(QStringLiteral("RadioAggregateCategoryKind"));
    auto* kinds = new QHBoxLayout(kindBox);
    for (int i = 0; i < MenuKindCount; ++i) {
      // The buttons share the group box as parent, which makes Qt treat them as exclusive:
      // checking one in Load or by hand clears the others.
      FRadioKind[i] = new QRadioButton(GetMenuKindCaption(TMenuKind(i)), kindBox);
      kinds->addWidget(FRadioKind[i]);
    }
    page->addWidget(kindBox);
    FEBoxValue = NewEdit(FSheet, QStringLiteral("EBoxAggregateCategoryValue"), 100);
    FEBoxValue->setReadOnly(true);
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("値")), FEBoxValue}));
    FShapeColor = NewSwatch(FSheet, "ShapeColor");
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("色：")), FShapeColor}));
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& aggregate = static_cast<TAggregateCategory&>(ADraft);
    for (int i = 0; i < MenuKindCount; ++i) FRadioKind[i]->setChecked(aggregate.MenuKind() == i);
    // For display only: the box is read-only and disabled, and Save does not write the value back.
    FEBoxValue->setText(QString::number(aggregate.Parameter()));
    FEBoxValue->setEnabled(false);
    FShapeColor->SetColor(aggregate.Color());
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    auto& aggregate = static_cast<TAggregateCategory&>(ADraft);
    // If no button is checked, the draft keeps the kind it had.
    for (int i = 0; i < MenuKindCount; ++i)
      if (FRadioKind[i]->isChecked()) aggregate.SetMenuKind(TMenuKind(i));
    aggregate.SetColor(FShapeColor->Color());
  }

 private:
  QWidget* FSheet = nullptr;
  QRadioButton* FRadioKind[MenuKindCount] = {};
  QLineEdit* FEBoxValue = nullptr;
  TMasterItemColorSwatch* FShapeColor = nullptr;
};

// Edits whether a menu sheet takes in new menus by itself and which of five items it manages.
class TMenuSheetPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetMenuSheet");
    auto* page = new QVBoxLayout(FSheet);
    FCBoxAuto = NewCheck(FSheet, QStringLiteral("CBoxMenuSheetAuto"),
                         QStringLiteral("新しいメニューを自動的に追加する"));
    page->addWidget(FCBoxAuto);
    auto* group = new QGroupBox(QStringLiteral("管理する項目"), FSheet);
    auto* boxes = new QHBoxLayout(group);
    // These names, the captions below and kManages are matched by index alone. Index 2, for
    // example, is CBoxManagePrice, 金額 and mpPrice; moving an entry in one array means moving it in
    // all three.
    const char* names[] = {"CBoxManageVisibility", "CBoxManageUsage", "CBoxManagePrice",
                           "CBoxManageCost", "CBoxManageSupplier"};
    const char* captions[] = {"表示", "使用方法", "金額", "仕入額", "仕入先"};
    for (int i = 0; i < 5; ++i) {
      FCBoxManages[i] =
          NewCheck(group, QString::fromLatin1(names[i]), QString::fromUtf8(captions[i]));
      boxes->addWidget(FCBoxManages[i]);
    }
    page->addWidget(group);
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& sheet = static_cast<TMenuSheet&>(ADraft);
    FCBoxAuto->setChecked(sheet.IsAuto());
    for (int i = 0; i < 5; ++i) FCBoxManages[i]->setChecked(sheet.Manages().Contains(kManages[i]));
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    auto& sheet = static_cast<TMenuSheet&>(ADraft);
    sheet.SetIsAuto(FCBoxAuto->isChecked());
    // Starts empty, so the saved set is exactly the ticked boxes.
    TMenuManages manages;
    for (int i = 0; i < 5; ++i)
      if (FCBoxManages[i]->isChecked()) manages.Include(kManages[i]);
    sheet.SetManages(manages);
  }

 private:
  static constexpr TMenuManage kManages[] = {mpVisibility, mpUsage, mpPrice, mpCost, mpSupplier};
  QWidget* FSheet = nullptr;
  QCheckBox* FCBoxAuto = nullptr;
  QCheckBox* FCBoxManages[5] = {};
};

// Edits a price rank: a lower and an upper price and the tax type they are meant in.
class TMenuRankPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetMenuRank");
    FComboTaxType = NewCombo(FSheet, QStringLiteral("ComboMenuRankTaxType"), 160);
    FEBoxMinPrice = NewEdit(FSheet, QStringLiteral("EBoxMinPrice"), 100);
    FEBoxMaxPrice = NewEdit(FSheet, QStringLiteral("EBoxMaxPrice"), 100);
    auto* page = new QVBoxLayout(FSheet);
    page->addLayout(Row({FComboTaxType}));
    page->addLayout(Row({FEBoxMinPrice, NewLabel(FSheet, QStringLiteral("円　～　")), FEBoxMaxPrice,
                         NewLabel(FSheet, QStringLiteral("円"))}));
    page->addStretch(1);
  }
  void InitControls() override {
    // Each line carries the tax type's number, which Load selects by and Save casts back.
    for (int i = 0; i < TaxTypeCount; ++i)
      AddPickValue(FComboTaxType, TaxTypeToStr(TTaxType(i)), i);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& rank = static_cast<TMenuRank&>(ADraft);
    SetComboValue(FComboTaxType, rank.TaxType());
    FEBoxMinPrice->setText(QString::number(rank.MinPrice()));
    FEBoxMaxPrice->setText(QString::number(rank.MaxPrice()));
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    auto& rank = static_cast<TMenuRank&>(ADraft);
    // With nothing selected the value is negative, and the first tax type is saved instead.
    rank.SetTaxType(TTaxType(std::max<qint64>(0, GetComboValue(FComboTaxType))));
    // Text that is not a whole number, an empty box included, is saved as 0 without a message. The
    // same holds for the upper price.
    rank.SetMinPrice(StrToIntDef(FEBoxMinPrice->text(), 0));
    rank.SetMaxPrice(StrToIntDef(FEBoxMaxPrice->text(), 0));
  }

 private:
  QWidget* FSheet = nullptr;
  QComboBox* FComboTaxType = nullptr;
  QLineEdit* FEBoxMinPrice = nullptr;
  QLineEdit* FEBoxMaxPrice = nullptr;
};

}  // namespace

// The pages above are visible only inside their unnamed namespace; these functions hand them out
// as the base class, bound to the given editor.
std::unique_ptr<TMasterItemPage> NewServicePage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TServicePage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewWorkPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TWorkPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewAggregatePage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TAggregatePage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewMenuSheetPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TMenuSheetPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewMenuRankPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TMenuRankPage>(AEditor);
}

}  // namespace pelok
