// The settings page of scores and totals (成績/集計): which return rate is the score and
// how the totals screens share their choices.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/scoresettings.h"
#include "databases/settings/totalsettings.h"
#include "lib/masterkinds.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"
#include "ui/toolkit/controlbuilders.h"

namespace pelok {

namespace {

// Shows the stored score and totals choices in one grid of controls and writes the user's changes
// back. The constructor builds the controls and registers a load and a save step for them on two
// bindings, FScore for score settings and FTotal for totals settings. Load and Save then run those
// steps, FScore against the shared store and FTotal against the local one. The cycle combo differs
// from the rest: LoadCycles refills it from the masters on each load, because its rows depend both
// on the cycles that exist and on the number of days stored.
class TScoreSettingPage : public TSettingPage {
 public:
  explicit TScoreSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssScore, QStringLiteral("SheetScore"), QStringLiteral("成績/集計")) {
    QWidget* sheet = Sheet();
    auto* layout = new QGridLayout(sheet);
    AddSettingLabel(layout, 0, 0, QStringLiteral("再来率は"));
    FReturnMonth = NewCombo(sheet, QStringLiteral("ComboReturnMonth"));
    // The month number travels as item data, so loading looks it up by value: 3 months is found at
    // index 2.
    for (int month = 1; month <= 4; ++month)
      FReturnMonth->addItem(QStringLiteral("%1ヶ月前").arg(month), month);
    layout->addWidget(FReturnMonth, 0, 1);
    AddSettingLabel(layout, 0, 2, QStringLiteral("の"));
    FCycle = NewCombo(sheet, QStringLiteral("ComboCycle"), 120);
    layout->addWidget(FCycle, 0, 3);
    AddSettingLabel(layout, 0, 4, QStringLiteral("を成績にする"));
    FShareTaxType = NewCheck(sheet, QStringLiteral("CBoxTotalShareTaxType"),
                             QStringLiteral("各画面で共通の税種別を使用する"));
    layout->addWidget(FShareTaxType, 1, 0, 1, 5);
    AddSettingLabel(layout, 2, 0, QStringLiteral("月の前半とする日"));
    FMonthSeparateDay = NewCombo(sheet, QStringLiteral("ComboMonthSeparateDay"));
    // This row must stay first. It puts day 0 at index 0 and day 15 at index 15, and the binding
    // below stores the plain index as the day.
    FMonthSeparateDay->addItem(QStringLiteral("自動"), 0);
    for (int day = 1; day <= 31; ++day)
      FMonthSeparateDay->addItem(QStringLiteral("%1日まで").arg(day), day);
    layout->addWidget(FMonthSeparateDay, 2, 1);
    FDayOfInitLastMonth = NewEdit(sheet, QStringLiteral("EBoxDayOfInitLastMonth"), 48);
    // The pattern admits digits and also an empty text. The edit is the validator's parent and
    // deletes it.
    FDayOfInitLastMonth->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), FDayOfInitLastMonth));
    layout->addWidget(FDayOfInitLastMonth, 3, 0);
    AddSettingLabel(layout, 3, 1, QStringLiteral("日までは前月を初期表示にする(0は常に当月表示)"));
    FEnabledSubsidiary = NewCheck(sheet, QStringLiteral("CBoxScoreEnabledSubsidiary"),
                                  QStringLiteral("店舗/スタッフ選択メニューを所属ごとに表示する"));
    layout->addWidget(FEnabledSubsidiary, 4, 0, 1, 5);
    layout->setColumnStretch(5, 1);
    layout->setRowStretch(5, 1);

    FScore.Add(
        [this](const TScoreSettings& A) {
          // A stored month outside 1 to 4 has no row, so findData gives -1, and the maximum turns
          // that into index 0, one month.
          FReturnMonth->setCurrentIndex(std::max(0, FReturnMonth->findData(A.ReturnMonth)));
        },
        [this](TScoreSettings& A) { A.ReturnMonth = FReturnMonth->currentData().toInt(); });
    // The cycles are masters: the one ending at the stored days is selected, and saving
    // stores the end of the one chosen (the default when none is selected).
    FScore.Add([this](const TScoreSettings& A) { LoadCycles(A.ReturnCycle); },
               [this](TScoreSettings& A) {
                 // LoadCycles leaves a row selected, so the fallback applies to a combo that has
                 // not been filled yet.
                 A.ReturnCycle = FCycle->currentIndex() >= 0 ? FCycle->currentData().toInt()
                                                             : TScoreSettings().ReturnCycle;
               });
    FTotal.Bind(FShareTaxType, &TTotalSettings::ShareTaxType);
    FTotal.Add(
        [this](const TTotalSettings& A) {
          // Out of range days move to the nearest row: 40 shows as 31, and -1 shows as the
          // automatic row.
          FMonthSeparateDay->setCurrentIndex(std::clamp(A.MonthSeparateDay, 0, 31));
        },
        [this](TTotalSettings& A) { A.MonthSeparateDay = FMonthSeparateDay->currentIndex(); });
    FTotal.Bind(FDayOfInitLastMonth, &TTotalSettings::DayOfInitLastMonth);
    FTotal.Bind(FEnabledSubsidiary, &TTotalSettings::EnabledSubsidiary);
  }

  // The step is not looked at; whichever one arrives, both records are loaded.
  void Load(TSettingLoadStep) override {
    FScore.Load(Shared());
    FTotal.Load(Local());
  }

  void Save() override {
    FScore.Save(Shared());
    FTotal.Save(Local());
  }

 private:
  void LoadCycles(int AReturnCycle) {
    // The combo rows hold a caption and a day count, not pointers to the cycles, so this list can
    // be emptied while the old rows still exist.
    FCycles.Clear();
    Database().LoadMasters(QStringLiteral("CYCLE"), FCycles, 0);
    FCycle->clear();
    int selected = -1;
    for (TMasterItem* item : FCycles) {
      auto* cycle = dynamic_cast<TCycle*>(item);
      // Skipped masters get no row, which is why positions are counted in the combo and not in the
      // list.
      if (!cycle || item->Deleted()) continue;
      // The count before the row is added is the index that row will get. When two cycles end on
      // the same day, the first one is selected.
      if (selected < 0 && cycle->MaxDays() == AReturnCycle) selected = FCycle->count();
      FCycle->addItem(item->DisplayName(), cycle->MaxDays());
    }
    if (selected < 0) {
      // Days no cycle ends at are what is in force: shown as an entry of their own among
      // the cycles by days, they stay while the user leaves them, and a cycle chosen, even
      // the one holding them, stores its end.
      selected = FCycle->count();
      // With cycles ending at 30, 60 and 90 days and 45 stored, the loop stops at index 1 and the
      // extra row lands between 30 and 60. With 120 stored no row is larger, so the row goes to
      // the end.
      for (int i = 0; i < FCycle->count(); ++i)
        if (FCycle->itemData(i).toInt() > AReturnCycle) {
          selected = i;
          break;
        }
      FCycle->insertItem(selected, QStringLiteral("%1日以内").arg(AReturnCycle), AReturnCycle);
    }
    FCycle->setCurrentIndex(selected);
  }

  TObjectList<TMasterItem> FCycles{true};
  QComboBox* FReturnMonth = nullptr;
  QComboBox* FCycle = nullptr;
  QCheckBox* FShareTaxType = nullptr;
  QComboBox* FMonthSeparateDay = nullptr;
  QLineEdit* FDayOfInitLastMonth = nullptr;
  QCheckBox* FEnabledSubsidiary = nullptr;
  TSettingBinding<TScoreSettings> FScore{ReadScoreSettings, WriteScoreSettings};
  TSettingBinding<TTotalSettings> FTotal{ReadTotalSettings, WriteTotalTermSettings};
};

}  // namespace

std::unique_ptr<TSettingPage> NewScoreSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TScoreSettingPage>(ADialog);
}

}  // namespace pelok
