#pragma once
// The company of the time-card screen tests: shop A (12_3, the workstation's shop, open
// 10:00 to 19:00 and closed on Sundays) and shop B (12_4); the SHIFT masters normal, half
// day (rate 0.5) and holiday, an ATTENDANCE and a SHIFTGROUP master; staff members of
// either shop and one without a shop; a national holiday on 2024-05-03; the clock on
// 2024-05-15 at noon.

#include <QString>
#include <memory>

#include "lib/masteritems.h"
#include "lib/shiftdetails.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/timecards.h"
#include "tests/support/shellfixture.h"

namespace pelok::test {

class TTimeCardScreenTest : public TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2024, 5, 15, 12, 0, 0, 0));
    AddShop(3, "A店", true);
    AddShop(4, "B店", false);
    Normal = AddShift("通常", "○", tcsNormal, 1);
    Half = AddShift("半日", "半", tcsNormal, 0.5);
    Holiday = AddShift("公休", "休", tcsHoliday, 1);
    TAttendanceDetail sick;
    sick.SetMasterType("ATTENDANCE");
    sick.SetName("病欠");
    sick.SetAttendances(TAttendanceKinds{akAbsence});
    FDb->SaveMaster(&sick);
    Sick = sick.Key();
    TShiftDetailGroup group;
    group.SetMasterType("SHIFTGROUP");
    group.SetName("出勤系");
    group.ShiftKeys().Add(Normal);
    group.ShiftKeys().Add(Half);
    FDb->SaveMaster(&group);
    Group = group.Key();
    AddHoliday("2024-05-03", "憲法記念日");
  }

  void AddShop(int AID, const QString& AName, bool AWithHours) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    shop.SetSortIndex(AID);
    if (AWithHours) {
      auto general = std::make_unique<TShopDailyData>();
      general->SetOpenTime(THMTime(10, 0));
      general->SetCloseTime(THMTime(19, 0));
      general->SetActive(true);
      shop.SetDailyDefs(sdtGeneral, std::move(general));
      auto sunday = std::make_unique<TShopDailyData>();
      sunday->SetOpenTime(THMTime(10, 0));
      sunday->SetCloseTime(THMTime(19, 0));
      sunday->SetActive(false);
      shop.SetDailyDefs(sdtSunday, std::move(sunday));
    }
    FDb->SaveShop(&shop);
  }
  QString AddShift(const QString& AName, const QString& AShortName, TTimeCardShift AShift,
                   double ARate) {
    TShiftDetail detail;
    detail.SetMasterType("SHIFT");
    detail.SetName(AName);
    detail.SetShortName(AShortName);
    detail.SetShift(AShift);
    detail.SetDayRate(ARate);
    FDb->SaveMaster(&detail);
    return detail.Key();
  }
  // STAFF_12_<AID> of the shop (none when empty).
  QString AddStaff(int AID, const QString& AShopKey, const QString& ALeaveDate = QString()) {
    const QString key = QStringLiteral("STAFF_12_%1").arg(AID);
    FDatabase->ExecSQL(
        QStringLiteral(
            "INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,"
            "shortName,sortIndex,displayShopKeys,leaveDate,status,suspended,deleted,"
            "updateTime) VALUES (12,%1,'%2','%3','姓%1','名%1','S%1',%1,'12_3,12_4',%4,%5,0,"
            "0,NOW())")
            .arg(AID)
            .arg(key, AShopKey,
                 ALeaveDate.isEmpty() ? QStringLiteral("NULL") : "'" + ALeaveDate + "'",
                 QString::number(ALeaveDate.isEmpty() ? int(esExists) : int(esLeaved))));
    return key;
  }
  // A stored card of the day at the shop (12_<AShopID>) with the ranges ("1000-1200,...").
  TLegacyTimeCard& Card(const QString& AStaff, int ADay, int AShopID, const QString& ARanges,
                        TAttendanceKind AKind = akNormal, TTimeCardShift AShift = tcsNormal,
                        const QString& AShiftDetail = QString()) {
    auto card = std::make_unique<TLegacyTimeCard>();
    card->SetStaffKey(AStaff);
    card->SetShopID(AShopID);
    card->SetShopKey(QStringLiteral("12_%1").arg(AShopID));
    card->SetDate(EncodeDate(2024, 5, ADay));
    card->TimeRanges().AddFromStrings(ARanges, card->ShopKey());
    card->SetStatus(ARanges.isEmpty() ? tcUnknown : tcLeave);
    card->SetShift(AShift);
    card->SetAttendance(AKind);
    card->SetShiftDetailKey(AShiftDetail);
    card->SetLimit(THMTime(10, 0));
    card->SetUntilTime(THMTime(19, 0));
    FCards.push_back(std::move(card));
    return *FCards.back();
  }
  void Save(TLegacyTimeCard& ACard) { FDb->SaveTimeCard(ACard, false); }
  void Plan(const QString& AStaff, int ADay, TTimeCardShift AShift, const QString& ADetail) {
    TLegacySchedule plan;
    plan.SetSourceKey(AStaff);
    plan.SetDate(EncodeDate(2024, 5, ADay));
    plan.SetShift(AShift);
    plan.SetShiftDetailKey(ADetail);
    FDb->SaveSchedule(plan);
  }
  qint64 Count(const QString& ASQL) { return Int(ASQL); }
  // A screen opened by name in the shown main window, so its show-time set-up runs.
  template <class T>
  T* Show(const QString& AClassName) {
    MainForm().resize(1100, 700);
    MainForm().show();
    return OpenScreen<T>(AClassName);
  }

  QString Normal, Half, Holiday, Sick, Group;
  std::vector<std::unique_ptr<TLegacyTimeCard>> FCards;
};

}  // namespace pelok::test
