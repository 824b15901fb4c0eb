#pragma once
// The row of notification icons in the main window. A timer reads the unread notices of
// this company and shop from the shared database, a notice of its own says that a newer
// program file waits in the update folder, and each notice shows as an icon with its
// message as hint. A click hands the notice to the owner (OnCommand) and stores its
// status; a notice left read or later leaves the row.
//
// Icons are never freed inside their own click: the row is rebuilt by a queued call once
// the click handler has returned, and no check runs while a click is handled (the
// handler may show a box whose event loop lets the timer fire).

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "lib/datetime.h"
#include "lib/notifications.h"
#include "lib/objectlist.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {

// The ID, code and command of the notice the panel adds while a newer program waits.
inline constexpr int kUpdateNotificationID = -100;

// The icon of a kind in the resource module; empty for a kind outside the table.
QString NotificationIconName(int AKind);

// The context gives the database the notices are read from and their status written to
// (without one a check looks at the update folder only) and the local settings that name
// the update folder (without them: ".\update").
class TNotificationPanel : public QWidget, public TContextUser {
 public:
  // ASender: the clicked icon.
  using TNotificationCommandEvent = std::function<void(QWidget* ASender, TNotification&)>;

  explicit TNotificationPanel(QWidget* AParent = nullptr);
  ~TNotificationPanel() override;

  // Reads the new rows and the update folder, then rebuilds the icons. Does nothing while
  // a check or a click is in progress. A failing read raises; the bound of the next read
  // stays, so the next check reads the same period again.
  void Check();
  // Rebuilds the icons from the list (during a click: once the click has been handled).
  void UpdateNotifications();

  int Interval() const { return FTimer.interval(); }
  void SetInterval(int AValue) { FTimer.setInterval(AValue); }
  bool Active() const { return FTimer.isActive(); }
  void SetActive(bool AValue);
  TObjectList<TNotification>& Notifications() { return FNotifications; }
  bool EnabledCheckLog() const { return FEnabledCheckLog; }
  void SetEnabledCheckLog(bool AValue) { FEnabledCheckLog = AValue; }
  TNotificationCommandEvent OnCommand;

  // The program file a newer copy of which the update folder may hold, and whose folder
  // relative settings start from; the running program by default.
  const QString& ProgramFile() const { return FProgramFile; }
  void SetProgramFile(const QString& AValue) { FProgramFile = AValue; }
  // The server time the next read starts from (0 before the first check).
  TDateTime LastChecked() const { return FLastChecked; }
  bool Running() const { return FRunning; }
  bool HandlingClick() const { return FClickDepth > 0; }
  // The icons shown, in list order.
  QList<QLabel*> Icons() const;

  // What a click on the icon of the notice with AID does (the icon's click calls it).
  void NotificationClick(QWidget* ASender, int AID);

 private:
  void CheckUpdateFile();
  void RebuildIcons();
  void QueueRebuild();

  TObjectList<TNotification> FNotifications;
  TDateTime FLastChecked = 0;
  bool FRunning = false;
  int FClickDepth = 0;
  bool FRebuildPending = false;
  bool FRebuildQueued = false;
  bool FEnabledCheckLog = false;
  QTimer FTimer;
  QString FProgramFile;
  QList<QLabel*> FIcons;
};

}  // namespace pelok
