// The settings pages of the time cards and of the attendance table.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <tuple>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/attendancesettings.h"
#include "lib/masterkinds.h"
#include "lib/shiftdetails.h"
#include "lib/shops.h"
#include "tests/ui/common/settingdialogfixture.h"
#include "ui/common/settingdialog.h"

namespace pelok {
namespace {

class SettingTimeCardPagesTest : public test::TSettingDialogTest {
 protected:
  QString AddShift(const QString& AName, TTimeCardShift AShift, bool ADeleted = false) {
    TShiftDetail detail;
    detail.SetMasterType("SHIFT");
    detail.SetName(AName);
    detail.SetShift(AShift);
    detail.SetDeleted(ADeleted);
    FDb->SaveMaster(&detail);
    return detail.Key();
  }
};

TEST_F(SettingTimeCardPagesTest, ShiftCombosByKindAndCompanyValuesKeptForANonAdministrator) {
  const QString normal = AddShift("日勤", tcsNormal);
  const QString off = AddShift("公休", tcsHoliday);
  const QString gone = AddShift("旧休", tcsHoliday, true);
  FApplicationSetting->WriteString("TimeCard", "DefaultHolidayShift", gone);
  FApplicationSetting->WriteString("TimeCard", "ShopHolidayShift", off);
  FApplicationSetting->WriteMasterValue("TimeCard", "AttendanceAccessKind", "3");
  FApplicationSetting->WriteMasterValue("TimeCard", "ShowScheduleOnShop", "0");
  FApplicationSetting->WriteMasterValue("TimeCard", "LockType", "x");
  ASSERT_TRUE(Run({ssTimeCard}, [&] {
    auto* normals = Find<QComboBox>("ComboDefaultNormalShift");
    ASSERT_EQ(normals->count(), 2);
    EXPECT_EQ(normals->itemText(0), "(未指定)");
    EXPECT_EQ(normals->itemText(1), "日勤");
    EXPECT_EQ(Find<QComboBox>("ComboDefaultHolidayShift")->currentText(), "(未指定)");
    EXPECT_EQ(Find<QComboBox>("ComboShopHolidayShift")->currentText(), "公休");
    normals->setCurrentIndex(1);
    EXPECT_FALSE(Find<QWidget>("PanelTimecardAdmin")->isVisibleTo(&Dialog()));
  }));
  EXPECT_EQ(FApplicationSetting->ReadString("TimeCard", "DefaultNormalShift", "?"), normal);
  // The key of a deleted shift shows as none and stays while the user chooses none.
  EXPECT_EQ(FApplicationSetting->ReadString("TimeCard", "DefaultHolidayShift", "?"), gone);
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "AttendanceAccessKind", "?"), "3");
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "ShowScheduleOnShop", "?"), "0");
  // Values the user left as they were are not written: absent keys stay absent.
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "ShowAttendanceListOnShop", "?"), "?");
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "EnabledPrintOnShop", "?"), "?");
  // A value the list cannot show stays as stored while the user leaves it.
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "LockType", "?"), "x");
}

// A company without a head office: the shop makes itself the time-card administrator on
// its own page, and then sees the administrator's settings. With a head office the head
// office grants the right, and the box is not offered.
TEST_F(SettingTimeCardPagesTest, AShopWithoutAHeadOfficeMakesItselfTheAdministrator) {
  auto saveShop = [this](int AID, TShopKind AKind) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(QStringLiteral("店%1").arg(AID));
    shop.SetKind(AKind);
    FDb->SaveShop(&shop);
  };
  saveShop(3, skBeauty);
  ASSERT_TRUE(Run({ssTimeCard}, [&] {
    EXPECT_FALSE(Find<QWidget>("PanelTimecardAdmin")->isVisibleTo(&Dialog()));
    auto* own = Find<QCheckBox>("CBoxTimeCardOwnAdmin");
    ASSERT_TRUE(own->isVisibleTo(&Dialog()));
    EXPECT_FALSE(own->isChecked());
    own->setChecked(true);
  }));
  EXPECT_EQ(FApplicationSetting->ReadShopValue(3, "TimeCard", "Admin", "?"), "1");
  EXPECT_TRUE(FDb->IsTimecardAdmin());
  ASSERT_TRUE(Run({ssTimeCard}, [&] {
    EXPECT_TRUE(Find<QWidget>("PanelTimecardAdmin")->isVisibleTo(&Dialog()));
    EXPECT_TRUE(Find<QCheckBox>("CBoxTimeCardOwnAdmin")->isChecked());
    Find<QComboBox>("ComboTimeCardLockType")->setCurrentIndex(1);
    test::SaveScreenshot(Dialog(), "settings-timecard-own-admin.png");
  }));
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "LockType", "?"), "1");

  saveShop(4, skOffice);
  ASSERT_TRUE(Run({ssTimeCard}, [&] {
    EXPECT_FALSE(Find<QCheckBox>("CBoxTimeCardOwnAdmin")->isVisibleTo(&Dialog()));
  }));
}

// The workstation's time-card mode is switched on the page and asks for a restart; the
// head office grants other shops the administrator's right, written to their own rows.
TEST_F(SettingTimeCardPagesTest, TheTimeCardModeAndTheShopsAdministratorRight) {
  for (const auto& [id, name, kind] :
       {std::tuple{3, "本店", skOffice}, std::tuple{4, "駅前店", skBeauty},
        std::tuple{5, "東口店", skBeauty}}) {
    TShop shop;
    shop.SetID(id);
    shop.SetKey(QStringLiteral("12_%1").arg(id));
    shop.SetName(QString::fromUtf8(name));
    shop.SetKind(kind);
    FDb->SaveShop(&shop);
  }
  FApplicationSetting->WriteShopValue(5, "12_5", "TimeCard", "Admin", "1");
  FBoxes.Expect(mrCancel);  // the restart question
  ASSERT_TRUE(Run({ssTimeCard}, [&] {
    auto* mode = Find<QCheckBox>("CBoxTimeCardMode");
    EXPECT_FALSE(mode->isChecked());
    mode->setChecked(true);
    auto* shops = Find<QListWidget>("CLBoxTimecardAdminShops");
    ASSERT_TRUE(Find<QWidget>("PanelTimecardAdmin")->isVisibleTo(&Dialog()));
    ASSERT_EQ(shops->count(), 2);
    EXPECT_EQ(shops->item(0)->text(), "駅前店");
    EXPECT_EQ(shops->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(shops->item(1)->checkState(), Qt::Checked);
    shops->item(0)->setCheckState(Qt::Checked);
    test::SaveScreenshot(Dialog(), "settings-timecard.png");
  }));
  EXPECT_EQ(FLocalSetting->ReadString("Application", "Mode", ""), "TIMECARD");
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.startsWith("設定変更を反映するには"));
  EXPECT_EQ(FApplicationSetting->ReadShopValue(4, "TimeCard", "Admin", "?"), "1");
  EXPECT_EQ(FApplicationSetting->ReadShopValue(5, "TimeCard", "Admin", "?"), "1");
  EXPECT_EQ(FApplicationSetting->ReadShopValue(3, "TimeCard", "Admin", "?"), "?");

  // Back to the normal mode; a right taken back. Nothing else changed: no question.
  FBoxes.Expect(mrCancel);
  ASSERT_TRUE(Run({ssTimeCard}, [&] {
    auto* mode = Find<QCheckBox>("CBoxTimeCardMode");
    EXPECT_TRUE(mode->isChecked());
    mode->setChecked(false);
    Find<QListWidget>("CLBoxTimecardAdminShops")->item(1)->setCheckState(Qt::Unchecked);
  }));
  EXPECT_EQ(FLocalSetting->ReadString("Application", "Mode", ""), "DEFAULT");
  EXPECT_EQ(FApplicationSetting->ReadShopValue(5, "TimeCard", "Admin", "?"), "0");
  EXPECT_EQ(FBoxes.Boxes().size(), 2u);
  ASSERT_TRUE(Run({ssTimeCard}, nullptr));
  EXPECT_EQ(FBoxes.Boxes().size(), 2u);
}

// What another workstation saves while the dialog is open stays, unless the user changed
// the same value: the company row and the shop's row alike.
TEST_F(SettingTimeCardPagesTest, ASaveWritesOnlyTheValuesTheUserChanged) {
  const QString normal = AddShift("日勤", tcsNormal);
  const QString off = AddShift("公休", tcsHoliday);
  FApplicationSetting->WriteMasterValue("TimeCard", "AttendanceAccessKind", "3");
  FApplicationSetting->WriteMasterValue("TimeCard", "ShowScheduleOnShop", "0");
  FApplicationSetting->WriteString("TimeCard", "ShopHolidayShift", "");
  ASSERT_TRUE(Run({ssTimeCard}, [&] {
    FApplicationSetting->WriteMasterValue("TimeCard", "ShowScheduleOnShop", "1");
    FApplicationSetting->WriteMasterValue("TimeCard", "AttendanceAccessKind", "4");
    FApplicationSetting->WriteString("TimeCard", "ShopHolidayShift", off);
    Find<QComboBox>("ComboDefaultNormalShift")->setCurrentIndex(1);
    Find<QComboBox>("ComboTimecardAttendanceAccess")->setCurrentIndex(2);
  }));
  EXPECT_EQ(FApplicationSetting->ReadString("TimeCard", "DefaultNormalShift", "?"), normal);
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "AttendanceAccessKind", "?"), "2");
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "ShowScheduleOnShop", "?"), "1");
  EXPECT_EQ(FApplicationSetting->ReadString("TimeCard", "ShopHolidayShift", "?"), off);
  // A value left at its default is not written at all.
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("TimeCard", "EnabledPrintOnShop", "?"), "?");
}

TEST_F(SettingTimeCardPagesTest, TheTotalsGroupFollowsTheSummaryBox) {
  ASSERT_TRUE(Run({ssAttendanceDisplay}, [&] {
    auto* summary = Find<QCheckBox>("CBoxShowSummary");
    auto* group = Find<QCheckBox>("CBoxUseShiftDetailGroup");
    EXPECT_TRUE(summary->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CBoxShowOverTime")->isChecked());
    EXPECT_TRUE(group->isEnabled());
    Find<QCheckBox>("CBoxShowShiftDetailSummary")->setChecked(false);
    EXPECT_FALSE(group->isEnabled());
    summary->setChecked(false);
    EXPECT_FALSE(Find<QGroupBox>("GroupAttendanceTotal")->isEnabled());
    Find<QCheckBox>("CBoxShowOverTime")->setChecked(true);
  }));
  const TAttendanceSettings settings = ReadAttendanceSettings(*FLocalSetting);
  EXPECT_FALSE(settings.ShowSummary);
  EXPECT_FALSE(settings.ShowShiftDetailSummary);
  EXPECT_TRUE(settings.ShowOverTime);
  EXPECT_TRUE(settings.ShowBreakTime);
}

// What the attendance display page stores for a few states of its boxes: the settings file's
// text after OK, starting from the keys a case stores first. The page writes the table's
// columns and totals that changed; the closing day and the list's switches the screens store
// stay as they were, also while the totals group is switched off.
TEST_F(SettingTimeCardPagesTest, AttendanceDisplayPageStoresItsBoxes) {
  struct TCase {
    const char* Name;
    QStringList Before;  // keys of [Attendance] stored before the dialog opens
    QStringList Toggle;  // the boxes clicked
    QString After;       // the settings file after OK, "\n" for CR LF
  };
  const QStringList every = {
      "CBoxShowBreakTime",       "CBoxShowShiftDetail",        "CBoxShowMoveTime",
      "CBoxShowOverTime",        "CBoxShowWorkTime",           "CBoxShowMemo",
      "CBoxShowStayTime",        "CBoxShowOtherShop",          "CBoxShowLateAndEarlyTime",
      "CBoxShowWeekendSummary",  "CBoxShowDaysSummary",        "CBoxShowAbsenceSummary",
      "CBoxUseShiftDetailGroup", "CBoxShowShiftDetailSummary", "CBoxShowSummary"};
  const TCase cases[] = {
      {"untouched", {}, {}, ""},
      {"every box",
       {},
       every,
       "[Attendance]\nShowOtherShop=0\nShowMemo=0\nShowSummary=0\nShowDaysSummary=0\n"
       "ShowWeekendSummary=0\nShowAbsenceSummary=0\nShowLateAndEarlyTime=1\n"
       "ShowShiftDetailSummary=0\nUseShiftDetailGroup=1\nShowBreakTime=0\nShowMoveTime=0\n"
       "ShowWorkTime=0\nShowStayTime=1\nShowOverTime=1\nShowShiftDetail=0\n"},
      {"the screens' keys kept",
       {"CutOff=20", "ShowShopName=0", "ShowTotal=0", "ShowRankColor=1", "AbsenceAsNormal=0",
        "ShowStayTime=1"},
       {"CBoxShowStayTime", "CBoxShowMemo"},
       "[Attendance]\nCutOff=20\nShowShopName=0\nShowTotal=0\nShowRankColor=1\n"
       "AbsenceAsNormal=0\nShowStayTime=0\nShowMemo=0\n"},
      {"totals switched off keep their boxes",
       {"ShowLateAndEarlyTime=1"},
       {"CBoxShowSummary"},
       "[Attendance]\nShowLateAndEarlyTime=1\nShowSummary=0\n"},
      {"a box clicked twice",
       {"ShowOverTime=0"},
       {"CBoxShowOverTime", "CBoxShowOverTime"},
       "[Attendance]\nShowOverTime=0\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(FLocalSetting->FileName());
    for (const QString& line : c.Before)
      FLocalSetting->WriteString("Attendance", line.section('=', 0, 0), line.section('=', 1));
    ASSERT_TRUE(Run({ssAttendanceDisplay}, [&] {
      for (const QString& name : c.Toggle) Find<QCheckBox>(qPrintable(name))->click();
      if (c.Before.isEmpty() && c.Toggle.isEmpty())
        test::SaveScreenshot(Dialog(), "settings-attendance-display.png");
    }));
    QString after = c.After;
    after.replace("\n", "\r\n");
    QFile file(FLocalSetting->FileName());
    EXPECT_EQ(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString(),
              after);
  }
}

// A stored return cycle that no cycle ends at (75 days) shows as what is in force, an
// entry of its own, and stays while the user leaves it; the cycle holding it, chosen from
// the keyboard, stores its end; another chosen later stores its own.
TEST_F(SettingTimeCardPagesTest, TheReturnCycleShowsWhatIsInForceAndStoresTheCycleChosen) {
  for (const auto& [from, to] : {std::pair{0, 30}, std::pair{31, 60}, std::pair{61, 90}}) {
    TCycle cycle;
    cycle.SetMasterType("CYCLE");
    cycle.SetName(QStringLiteral("%1-%2").arg(from).arg(to));
    cycle.SetMinDays(from);
    cycle.SetMaxDays(to);
    FDb->SaveMaster(&cycle);
  }
  FApplicationSetting->WriteInteger("Score", "ReturnCycle", 75);
  const auto entries = [&] {
    QStringList texts;
    auto* combo = Find<QComboBox>("ComboCycle");
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
  };
  ASSERT_TRUE(Run({ssScore}, [&] {
    EXPECT_EQ(entries(), QStringList({"0-30", "31-60", "75日以内", "61-90"}));
    EXPECT_EQ(Find<QComboBox>("ComboCycle")->currentText(), "75日以内");
    EXPECT_EQ(Find<QComboBox>("ComboReturnMonth")->currentText(), "3ヶ月前");
    Find<QComboBox>("ComboMonthSeparateDay")->setCurrentIndex(15);
    Find<QLineEdit>("EBoxDayOfInitLastMonth")->clear();
  }));
  // The days left as shown stay stored.
  EXPECT_EQ(FApplicationSetting->ReadInteger("Score", "ReturnCycle", 0), 75);
  EXPECT_EQ(FLocalSetting->ReadInteger("Total", "MonthSeparateDay", -1), 15);
  // The cleared day stores the default 10 it showed: not written.
  EXPECT_FALSE(FLocalSetting->ValueExists("Total", "DayOfInitLastMonth"));
  ASSERT_TRUE(Run({ssScore}, [&] {
    auto* combo = Find<QComboBox>("ComboCycle");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "61-90");
  }));
  EXPECT_EQ(FApplicationSetting->ReadInteger("Score", "ReturnCycle", 0), 90);
  ASSERT_TRUE(Run({ssScore}, [&] {
    EXPECT_EQ(entries(), QStringList({"0-30", "31-60", "61-90"}));
    EXPECT_EQ(Find<QComboBox>("ComboCycle")->currentText(), "61-90");
    Find<QComboBox>("ComboCycle")->setCurrentIndex(1);
  }));
  EXPECT_EQ(FApplicationSetting->ReadInteger("Score", "ReturnCycle", 0), 60);
}

}  // namespace
}  // namespace pelok
