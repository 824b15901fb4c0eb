#pragma once
// The incoming-call pop-up ("電話着信"): it owns the caller-ID adapter and, when a number
// comes in, slides in at the bottom right of the screen, looks the number up among the
// stored telephone contacts, shows who is calling (for a customer also the kana name and
// the latest paid visit), records the call in the call log and notes an unanswered call.
//
// The look-up runs on a worker of its own ("NumberDisplay.Receive", started once and kept
// for every call, taking the numbers in the order they came) over a database object of its
// own (a connection of its own, used by that worker alone: the connection refuses a
// statement of another thread while a transaction is open); for a customer the worker also
// reads the kana name and the last visit, so that the main thread shows the caller in one
// step, with one hand-over through the widget's gate. The call is saved once the caller is
// shown, on the main thread's own object of the widget, so a save never waits for a running
// look-up. Destroying the widget drops the answers not yet shown and joins the worker after
// the look-up it is running.

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QVector>
#include <memory>

#include "databases/queryresult.h"
#include "lib/contacts.h"
#include "lib/handover.h"
#include "ui/common/numberdisplay.h"

class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

namespace pelok {

class TExGrid;
class TPelokDatabase;
struct TCellParam;

class TNumberDisplayWidget : public TNumberDisplay {
 public:
  explicit TNumberDisplayWidget(QWidget* AParent = nullptr);
  ~TNumberDisplayWidget() override;

  TAloha& CTI() override { return *FCti; }
  void Slide() override;
  void SyncTime() override;
  void Test(const QString& ATelNo) override { ReceiveTelProc(ATelNo); }
  int DisplayCount() const override { return FDisplayCount; }
  // As Test: what the developer's test screen feeds.
  void ReceiveTel(const QString& ATelNo) { ReceiveTelProc(ATelNo); }

  // The widget's database objects: the main thread's (call log, notices) and the look-up
  // thread's (tests reach their connections' seams through them).
  TPelokDatabase& Db() const { return *FDb; }
  TPelokDatabase& LookupDb() const { return *FLookupDb; }
  const TCallLog& CallLog() const { return FCallLog; }
  // Whether the look-up of a call is still running.
  bool Loading() const;

  QLabel* PanelTelNo() const { return FPanelTelNo; }
  QLabel* LabelNoResponse() const { return FLabelNoResponse; }
  QWidget* PanelInfo() const { return FPanelInfo; }
  QLabel* LabelName() const { return FLabelName; }
  QLabel* LabelNameSub() const { return FLabelNameSub; }
  TExGrid* Grid() const { return FGrid; }
  QProgressBar* ActivityIndicatorLoading() const { return FLoading; }
  QToolButton* ButtonAdd() const { return FButtonAdd; }
  QToolButton* ButtonInfo() const { return FButtonInfo; }
  QMenu* PopupRegist() const { return FPopupRegist; }

  // The adapter's events (bound at creation).
  void ReceiveTelProc(const QString& ATelNo);
  void CtiResponse(bool AState);
  // The registration menu's choice (its tag).
  void PopAddContactClick(int ATag);

 protected:
  void FormCreate() override;
  void InitControls() override;

 private:
  // What the look-up thread read of a call: the caller and, for a customer, the kana name
  // and the latest paid slip. Error is set when a read failed (Failed: the look-up itself).
  struct TLookup {
    bool Failed = false;
    bool Found = false;
    QString SourceType, SourceKey, Name, Error;
    QString KanaName;
    TQueryResult LastVisit;
  };
  void CtiStateChange();
  void LoadCtiSettings();
  // Sends the look-up of ATelNo to the look-up worker; its answer comes back as LookupDone.
  void StartLookup(const QString& ATelNo);
  // On the look-up worker: what the database tells of ATelNo.
  TLookup Lookup(const QString& ATelNo) const;
  void BeginLookup();
  void ShowLoading(bool AValue);
  void LookupDone(int ACall, const TLookup& AResult);
  // Who is calling; with ADetails (read by the look-up thread) also a customer's kana name
  // and last visit.
  void DisplayInformation(const TLookup* ADetails);
  void LoadLastVisit(const TQueryResult& ASlip);
  void SaveCallLog();
  void ButtonAddClick();
  void ButtonInfoClick();
  void InfoGridGetCellParam(int ACol, int ARow, TCellParam& AParam) const;
  // The index of a grid row's image, the picture of a source type (null when the program's
  // folder has none) and the information button's icon.
  int RowImage(const QString& AName);
  QPixmap SourcePicture(const QString& AName);
  QIcon InfoIcon(const QString& AName);
  void WaitForThreads();

  std::unique_ptr<TPelokDatabase> FDb;
  std::unique_ptr<TPelokDatabase> FLookupDb;
  std::unique_ptr<TAloha> FCti;
  TCallLog FCallLog;
  int FDisplayCount = 0;
  // Counts the calls, so that a look-up of an earlier call never fills in a later one.
  int FCall = 0;
  int FAddTag = 0;
  int FTelNoFontSize = 14;
  QString FLastSlipKey;
  // The image of each grid row, and what RowImage, SourcePicture and InfoIcon read.
  QVector<int> FRowImages;
  QHash<QString, int> FRowImageIndexes;
  QHash<QString, QPixmap> FSourcePictures;
  QHash<QString, QIcon> FInfoIcons;
  // The look-up worker, the numbers waiting for it and its way back; look-ups sent but not
  // yet answered.
  struct TLookupQueue;
  std::unique_ptr<TLookupQueue> FLookupQueue;
  TMainThreadGate FLookupGate;
  std::unique_ptr<TDeviceThread> FLookupThread;
  int FLookups = 0;

  QLabel* FPanelTelNo;
  QLabel* FLabelNoResponse;
  QWidget* FPanelInfo;
  QLabel* FImageIcon;
  QLabel* FLabelName;
  QLabel* FLabelNameSub;
  TExGrid* FGrid;
  QProgressBar* FLoading;
  QToolButton* FButtonAdd;
  QToolButton* FButtonInfo;
  QToolButton* FButtonClose;
  QMenu* FPopupRegist;
};

}  // namespace pelok
