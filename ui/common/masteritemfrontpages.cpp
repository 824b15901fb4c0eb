// The master item editor's pages of the front desk's masters: cash categories, credit
// cards, text templates and time periods.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/cashitems.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/masterkinds.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masteritempages.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/keyfilter.h"

namespace pelok {

using namespace masteritem;

namespace {

// The direction is stored as a sign: 1 for money in, -1 for money out.
class TCashCategoryPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetCashCategory");
    FRadioIn = new QRadioButton(QStringLiteral("入金"), FSheet);
    FRadioIn->setObjectName(QStringLiteral("RadioIn"));
    FRadioOut = new QRadioButton(QStringLiteral("出金"), FSheet);
    FRadioOut->setObjectName(QStringLiteral("RadioOut"));
    auto* page = new QVBoxLayout(FSheet);
    page->addLayout(Row({FRadioIn, FRadioOut}));
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    const TCashDirection direction = static_cast<TCashCategory&>(ADraft).Direction();
    // Radio buttons under one parent exclude each other in Qt, and the checked one cannot be
    // cleared directly. Loading -1 after 1, this line has no effect and the next one moves the
    // tick.
    FRadioIn->setChecked(direction == 1);
    FRadioOut->setChecked(direction == -1);
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    // Only the first button is asked, so anything other than a ticked "in" is stored as -1.
    static_cast<TCashCategory&>(ADraft).SetDirection(FRadioIn->isChecked() ? 1 : -1);
  }

 private:
  QWidget* FSheet = nullptr;
  QRadioButton* FRadioIn = nullptr;
  QRadioButton* FRadioOut = nullptr;
};

// The card holds its rate as a fraction while the field shows whole percent, so Load multiplies by
// 100 and Save divides by it.
class TCreditPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetCredit");
    FEBoxRate = NewEdit(FSheet, QStringLiteral("EBoxCreditRate"), 64);
    // With digits as the only characters allowed, no sign or decimal point can be typed.
    AllowOnlyChars(FEBoxRate, kDigits);
    auto* page = new QVBoxLayout(FSheet);
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("料率：")), FEBoxRate,
                         NewLabel(FSheet, QStringLiteral("%"))}));
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    // The "0" format also hides floating-point residue: 0.07 * 100 comes out slightly above 7 but
    // is shown as "7".
    FEBoxRate->setText(
        FormatFloat(QStringLiteral("0"), static_cast<TCreditCard&>(ADraft).Rate() * 100));
    return FSheet;
  }
  // The divisor is 100.0 because StrToIntDef returns an integer: 5 becomes 0.05, where dividing by
  // 100 would give 0.
  void Save(TMasterItem& ADraft) override {
    // An empty rate stores the usual 3 %.
    static_cast<TCreditCard&>(ADraft).SetRate(StrToIntDef(FEBoxRate->text(), 3) / 100.0);
  }

 private:
  QWidget* FSheet = nullptr;
  QLineEdit* FEBoxRate = nullptr;
};

// The category is free text with suggestions, so the page reads the categories known for the
// draft's kind and the account's shop at each load.
class TTemplatePage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetTemplate");
    auto* form = new QFormLayout(FSheet);
    FComboKind = NewCombo(FSheet, QStringLiteral("ComboTemplateKind"), 160);
    FComboCategory = NewCombo(FSheet, QStringLiteral("ComboTemplateCategory"), 160);
    // Being editable, the combo accepts a category that is not among the suggestions.
    FComboCategory->setEditable(true);
    FMBoxBody = new QPlainTextEdit(FSheet);
    FMBoxBody->setObjectName(QStringLiteral("MBoxTemplateBody"));
    form->addRow(QStringLiteral("種別"), FComboKind);
    form->addRow(QStringLiteral("カテゴリ"), FComboCategory);
    form->addRow(QStringLiteral("本文"), FMBoxBody);
  }
  void InitControls() override {
    // The index in the combo is the value of the TTemplateKind, which Load and Save rely on when
    // they cast.
    for (int i = 0; i < TemplateKindCount; ++i)
      FComboKind->addItem(GetTemplateKindCaption(TTemplateKind(i)));
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& text = static_cast<TTemplateText&>(ADraft);
    FComboKind->setCurrentIndex(int(text.Kind()));
    TStringList categories;
    Database().LoadTemplateCategories(Account().ShopKey(), text.Kind(), categories);
    // The page is reused for one template after another, so the previous suggestions have to go
    // first.
    FComboCategory->clear();
    for (int i = 0; i < categories.Count(); ++i) FComboCategory->addItem(categories.Strings(i));
    // Set after the items are added, because the first item added to an empty combo becomes
    // current and puts its own text in the field. It also shows a category that is missing from
    // the suggestions.
    FComboCategory->setEditText(text.Category());
    FMBoxBody->setPlainText(text.Body());
    return FSheet;
  }
  void Check(TMasterItem&) override {
    // The body is the only field required here; the category may stay empty.
    if (FMBoxBody->toPlainText().isEmpty())
      throw EValidationError(QStringLiteral("本文を入力してください"));
  }
  void Save(TMasterItem& ADraft) override {
    auto& text = static_cast<TTemplateText&>(ADraft);
    // With no kind selected the index is -1, which max turns into the first kind.
    text.SetKind(TTemplateKind(std::max(0, FComboKind->currentIndex())));
    // For an editable combo this is the text in the field, whether typed or picked.
    text.SetCategory(FComboCategory->currentText());
    text.SetBody(FMBoxBody->toPlainText());
    // Each save assigns the template to the current account's shop, whatever shop key the draft
    // held.
    text.SetShopKey(Account().ShopKey());
  }
  void ApplyReadOnly() override {
    // The kind is shown, never changed here.
    FComboKind->setEnabled(false);
  }

 private:
  QWidget* FSheet = nullptr;
  QComboBox* FComboKind = nullptr;
  QComboBox* FComboCategory = nullptr;
  QPlainTextEdit* FMBoxBody = nullptr;
};

// Times travel as text: Load writes them as hours and minutes, and Check and Save both parse the
// fields again instead of keeping a parsed value between them.
class TTimePeriodPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetTimePeriod");
    FEBoxStart = NewEdit(FSheet, QStringLiteral("EBoxTimePeriodStart"), 64);
    FEBoxEnd = NewEdit(FSheet, QStringLiteral("EBoxTimePeriodEnd"), 64);
    // The boxes are made one by one, while the other loops run to TimePeriodUsageCount. A further
    // usage needs its box here, in the row below and in Check; otherwise InitControls would use a
    // null pointer.
    FCBoxUsage[0] = NewCheck(FSheet, QStringLiteral("CBoxTimePeriodUsage0"), QString());
    FCBoxUsage[1] = NewCheck(FSheet, QStringLiteral("CBoxTimePeriodUsage1"), QString());
    auto* page = new QVBoxLayout(FSheet);
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("時間帯：")), FEBoxStart,
                         NewLabel(FSheet, QStringLiteral("～ ")), FEBoxEnd}));
    page->addLayout(Row({FCBoxUsage[0], FCBoxUsage[1]}));
    page->addStretch(1);
  }
  void InitControls() override {
    // The boxes were created without text; index i is the usage's value here as well as in Load
    // and Save.
    for (int i = 0; i < TimePeriodUsageCount; ++i)
      FCBoxUsage[i]->setText(GetTimePeriodUsageCaption(TTimePeriodUsage(i)));
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& period = static_cast<TTimePeriod&>(ADraft);
    FEBoxStart->setText(period.StartTime().ToString(QStringLiteral("hh:nn")));
    FEBoxEnd->setText(period.EndTime().ToString(QStringLiteral("hh:nn")));
    for (int i = 0; i < TimePeriodUsageCount; ++i)
      FCBoxUsage[i]->setChecked(period.Usages().Contains(TTimePeriodUsage(i)));
    return FSheet;
  }
  void Check(TMasterItem&) override {
    const THMTime start = StrToHMTimeDef(FEBoxStart->text(), THMTime());
    const THMTime end = StrToHMTimeDef(FEBoxEnd->text(), THMTime());
    // Zero minutes counts as invalid, so a period can neither start nor end at 00:00.
    if (start.AsMinutes() <= 0) throw EValidationError(QStringLiteral("開始時刻の指定が不正です"));
    if (end.AsMinutes() <= 0) throw EValidationError(QStringLiteral("終了時刻の指定が不正です"));
    // The end must be later on the same day: 09:00 to 18:00 is 540 against 1080 and passes, while
    // 22:00 to 02:00 is 1320 against 120 and is refused. Equal times are refused too.
    if (start.AsMinutes() >= end.AsMinutes())
      throw EValidationError(QStringLiteral("時間帯の指定が不正です"));
    // A period has to apply to at least one usage.
    if (!FCBoxUsage[0]->isChecked() && !FCBoxUsage[1]->isChecked())
      throw EValidationError(QStringLiteral("適用する項目を選択してください"));
  }
  void Save(TMasterItem& ADraft) override {
    auto& period = static_cast<TTimePeriod&>(ADraft);
    // Parsed just as in Check, so text that passed there gives the same times here.
    period.SetStartTime(StrToHMTimeDef(FEBoxStart->text(), THMTime()));
    period.SetEndTime(StrToHMTimeDef(FEBoxEnd->text(), THMTime()));
    // Starts from an empty set and replaces the old one, so usages that were unticked disappear
    // from the draft.
    TTimePeriodUsages usages;
    for (int i = 0; i < TimePeriodUsageCount; ++i)
      if (FCBoxUsage[i]->isChecked()) usages.Include(TTimePeriodUsage(i));
    period.SetUsages(usages);
  }

 private:
  // Qt's parent chain owns these controls; the page never deletes them.
  QWidget* FSheet = nullptr;
  QLineEdit* FEBoxStart = nullptr;
  QLineEdit* FEBoxEnd = nullptr;
  QCheckBox* FCBoxUsage[TimePeriodUsageCount] = {};
};

}  // namespace

// The page classes are local to this file, so the editor can get them only through these
// functions, as TMasterItemPage pointers.
std::unique_ptr<TMasterItemPage> NewCashCategoryPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TCashCategoryPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewCreditPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TCreditPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewTemplatePage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TTemplatePage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewTimePeriodPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TTimePeriodPage>(AEditor);
}

}  // namespace pelok
