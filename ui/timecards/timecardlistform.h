#pragma once
// The clock-in terminal: every staff member of a shop with the state of their card for
// one day, a large running clock, and the actions that clock a staff member in, out or
// away, correct or delete the day's card. A staff member is picked from the list, by a
// key typed or scanned into the input box, or by an IC card whose identifier is assigned
// to them; the highlighted row is always the one the actions work on.

#include <QColor>
#include <memory>
#include <vector>

#include "lib/hmtime.h"
#include "lib/identifiers.h"
#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/timecards.h"
#include "ui/common/customtotalizationform.h"

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace pelok {

class TExGrid;
class TICReader;
class TMainForm;
class TScreenCardReader;
class TShopDailyData;
struct TCellParam;

class TTimeCardListForm : public TCustomTotalizationForm {
 public:
  enum {
    colStaffKey = 0,
    colStaffName,
    colShop,
    colShift,
    colInTime,
    colOutTime,
    colAttendance,
    colStatus,
    colRemark,
    colCount
  };

  explicit TTimeCardListForm(QWidget* AParent = nullptr);
  ~TTimeCardListForm() override;

  // Replaces "=" by "_" (a scanner's way of sending "_") and runs the guided clock action
  // for the key when it names a live staff member of the screen; anything else is ignored.
  void InputText(const QString& AText) override;
  // The reader's card: only while this screen is the active one, the card's staff member
  // (an enabled identifier's reference) is taken as input; the reader waits again
  // afterwards in every case.
  void ICReaderCardChange(const QString& AIDm);

  // The first data row whose staff key is AStaffKey; -1 when none.
  int FindStaffRow(const QString& AStaffKey) const;
  // The current staff member's card of the day at the shop (the staff member's own shop
  // when all shops are listed), or a prepared new one; null without a current staff
  // member. AOtherShops receives the number of the day's cards at other shops.
  std::unique_ptr<TLegacyTimeCard> GetCurrentTimeCard(int* AOtherShops = nullptr);
  // The shop a card of the staff member is written for: the selected one, else the staff
  // member's own.
  QString CardShopKey(const QString& AStaffKey) const;
  void LoadTimeCards();

  void ActionInExecute();
  void ActionLeaveExecute();
  void ActionBreakExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void popInOtherClick();
  // AIn: clock in (else clock out) the staff members chosen in the selection dialog.
  void popMultiInputClick(bool AIn);
  void popScheduleClick();
  void popAttendanceClick();
  void popAttendanceListClick();
  void ButtonICReaderSettingClick();
  void EBoxInputReturn();

  TExGrid* Grid() const { return FGrid; }
  const QString& CurrentStaffKey() const { return FCurrentStaffKey; }
  TTimeCardStatus CurrentStatus() const { return FCurrentStatus; }
  TICReader* ICReader() const;
  QLabel* LabelTime() const { return FLabelTime; }
  QWidget* PanelInputTool() const { return FPanelInputTool; }
  QLineEdit* EBoxInput() const { return FEBoxInput; }
  QPushButton* ButtonICReaderSetting() const { return FButtonICReaderSetting; }
  QAction* ActionIn() const { return FActionIn; }
  QAction* ActionOther() const { return FActionOther; }
  QAction* ActionLeave() const { return FActionLeave; }
  QAction* ActionBreak() const { return FActionBreak; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionList() const { return FActionList; }
  QMenu* PopupOtherStaff() const { return FPopupOtherStaff; }
  QMenu* PopupLink() const { return FPopupLink; }
  QAction* PopInOther() const { return FPopInOther; }
  QAction* PopMultiInput() const { return FPopMultiInput; }
  QAction* PopMultiLeave() const { return FPopMultiLeave; }
  QAction* PopSchedule() const { return FPopSchedule; }
  QAction* PopAttendance() const { return FPopAttendance; }
  QAction* PopAttendanceList() const { return FPopAttendanceList; }
  bool DateDroppedDown() const { return FDateDroppedDown; }

  void TimerRefresh() override;
  void RefreshData() override;

 protected:
  void AddActions() override;
  void InitControls() override;
  void Activated() override;
  void DateDropDown(QDateEdit* ABox) override;
  void UpdateInformation() override;

 private:
  // What a row shows besides its texts.
  struct TRowState {
    TTimeCardStatus Status = tcUnknown;
    TTimeCardShift Shift = tcsNormal;
    TAttendanceKind Attendance = akUnknown;
    THMTime InTime;
    THMTime OutTime;
    bool Suspended = false;
    bool HasCard = false;
    QColor RemarkColor;
  };

  // A new card of the staff member at AShopKey: the stored plan, the check mode, the
  // default shift details; with AFromNow a working day starts a range at the current minute.
  std::unique_ptr<TLegacyTimeCard> NewTimeCard(const QString& AStaffKey, const QString& AShopKey,
                                               const TShopDailyData& ADaily, bool AFromNow);
  // The staff member's card of this day at AShopKey, else a new one (see NewTimeCard);
  // the shop's hours of the day as its planned start and end.
  std::unique_ptr<TLegacyTimeCard> LoadShopTimeCard(const QString& AStaffKey,
                                                    const QString& AShopKey, bool AFromNow,
                                                    int* AOtherShops);
  bool CloseOtherShopCards(TLegacyTimeCard& ATimeCard);
  void ClockIn(TLegacyTimeCard& ACard, int AOtherShops);
  void SaveAndReload(TLegacyTimeCard& ACard);
  // A card's staff member, as the screen's reader hands it over.
  void CardRead(const QString& AIDm);
  void InputStaff(const QString& AStaffKey);
  // Makes the staff member's row the current one (adding a row when the list lacks one).
  void SelectStaff(const QString& AStaffKey);
  void SetupGrid();
  void SetMultiInput(bool AAllow);
  void ApplyTimeCardRights();
  void SelectCurrentRow();
  void UpdateActionStates();
  void ShowPlans();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& S);
  void PopupUnder(QAction* AAction, QMenu* AMenu);
  TRowState& RowState(int ARow);
  QString StaffName(const QString& AStaffKey) const;
  QString ShopNameOf(const QString& AShopKey) const;
  TMainForm* MainWindow() const;

  TExGrid* FGrid = nullptr;
  std::vector<TRowState> FRowStates;
  QString FCurrentStaffKey;
  QString FCurrentStaffName;
  TTimeCardShift FCurrentShift = tcsNormal;
  TTimeCardStatus FCurrentStatus = tcUnknown;
  TAttendanceKind FCurrentAttendance = akUnknown;
  THMTime FCurrentInTime;
  THMTime FCurrentOutTime;
  int FCurMinutes = 0;
  bool FDateDroppedDown = false;
  bool FEnabledAttendButtons = true;
  bool FSelecting = false;
  TMasterList FShiftDetails{true};
  TObjectList<TIdentifierData> FIdentifiers{true};
  std::unique_ptr<TScreenCardReader> FCardReader;
  std::vector<int> FStatusImages;

  QWidget* FPanelTime = nullptr;
  QLabel* FLabelTime = nullptr;
  QWidget* FPanelInputTool = nullptr;
  QLineEdit* FEBoxInput = nullptr;
  QToolButton* FButtonInputMenu = nullptr;
  QPushButton* FButtonICReaderSetting = nullptr;
  QAction* FActionIn = nullptr;
  QAction* FActionOther = nullptr;
  QAction* FActionLeave = nullptr;
  QAction* FActionBreak = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionList = nullptr;
  QMenu* FPopupOtherStaff = nullptr;
  QMenu* FPopupLink = nullptr;
  QAction* FPopInOther = nullptr;
  QAction* FPopTimecardListSep1 = nullptr;
  QAction* FPopMultiInput = nullptr;
  QAction* FPopMultiLeave = nullptr;
  QAction* FPopSchedule = nullptr;
  QAction* FPopAttendance = nullptr;
  QAction* FPopAttendanceList = nullptr;
};

}  // namespace pelok
