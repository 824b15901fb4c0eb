/*
 * Keeps a row of clickable icons in step with a list of notices, filled from the database and from
 * a look into the update folder. A timer tick or a direct call runs a check, which extends the
 * list and then rebuilds the icons from it. A click finds its notice by ID, marks it read, lets
 * the owner react and stores the status that results. FRunning and FClickDepth keep a check from
 * starting inside another check or a click. A rebuild wanted during a click is remembered and
 * queued when the outermost click ends.
 */
#include "ui/shell/notificationpanel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QToolTip>
#include <memory>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/programsettings.h"
#include "lib/fileutils.h"
#include "lib/logs.h"
#include "ui/controls/flowlayout.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

const QString UpdateMessage = QStringLiteral(
    "プログラムの更新が見つかりました。\r\n更新するには一旦終了してから再度起動してください");

// One icon of the row; a click (press and release on it) goes to the panel.
class TNotificationIcon : public QLabel {
 public:
  TNotificationIcon(TNotificationPanel* APanel, int AID)
      : QLabel(APanel), FPanel(APanel), FID(AID) {
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("Notification%1").arg(AID));
    setProperty("notificationID", AID);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override {
    QLabel::mouseReleaseEvent(AEvent);
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
    // position test lets the user cancel by dragging off the icon.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
      FPanel->NotificationClick(this, FID);
  }

 private:
  TNotificationPanel* FPanel;
  int FID;
};

}  // namespace

// The kind is the index into the table, so the order of the names must follow the values of the
// kinds. 0 gives "android-notifications", 14 gives "ios-telephone", and -1 or 15 gives an empty
// string.
QString NotificationIconName(int AKind) {
  static const char* const names[] = {"android-notifications",
                                      "compass",
                                      "close-circled",
                                      "alert-circled",
                                      "information-circled",
                                      "android-download",
                                      "wrench",
                                      "android-alarm-clock",
                                      "android-calendar",
                                      "cube",
                                      "document",
                                      "person",
                                      "android-mail",
                                      "chatbubble-working",
                                      "ios-telephone"};
  if (AKind < 0 || AKind >= int(std::size(names))) return QString();
  return QString::fromLatin1(names[AKind]);
}

TNotificationPanel::TNotificationPanel(QWidget* AParent)
    : QWidget(AParent), FProgramFile(QCoreApplication::applicationFilePath()) {
  // A layout built with the panel as parent installs itself there, which is why layout() on the
  // next line already returns it.
  new TFlowLayout(this);
  layout()->setContentsMargins(2, 2, 2, 2);
  setMinimumHeight(24);
  FTimer.setInterval(3000);
  connect(&FTimer, &QTimer::timeout, this, Guarded([this] {
    // A check that is still running (it showed a box) or a click being handled:
    // this tick is skipped, the next one checks.
    if (!FRunning && FClickDepth == 0) Check();
  }));
}

TNotificationPanel::~TNotificationPanel() = default;

void TNotificationPanel::SetActive(bool AValue) {
  // Starting a running timer begins its interval anew. The first check comes one full interval
  // later, not at this call.
  if (AValue)
    FTimer.start();
  else
    FTimer.stop();
}

void TNotificationPanel::Check() {
  if (FRunning || FClickDepth > 0) return;
  FRunning = true;
  // Clears the flag on each way out, also when the read raises; a flag left set would block all
  // later checks.
  struct TRunningMark {
    bool& Flag;
    ~TRunningMark() { Flag = false; }
  } mark{FRunning};
  QElapsedTimer elapsed;
  elapsed.start();
  // An exception here leaves the method before the list is shown again, so the icons stay as they
  // were.
  if (TPelokDatabase* database = Context().Database())
    database->ReadUnreadNotifications(FLastChecked, FNotifications);
  CheckUpdateFile();
  if (FEnabledCheckLog) {
    if (TLog* log = ExceptionRouter().LocalLog())
      log->AddInformation(QStringLiteral("通知のチェック(%1[ms])").arg(elapsed.elapsed()));
  }
  UpdateNotifications();
}

void TNotificationPanel::CheckUpdateFile() {
  const QFileInfo program(FProgramFile);
  const TCustomIniFile* local = Context().LocalSetting();
  const QString setting = local ? ReadUpdateSettings(*local).Folder : TUpdateSettings().Folder;
  const QString folder = ExpandSettingPath(setting, program.absolutePath());
  // A file with the program's own file name in the folder is the whole test.
  if (!QFileInfo::exists(folder + QLatin1Char('/') + program.fileName())) return;
  // Without this search each tick would add one more update notice while the file is there. The
  // one already listed is kept, its code going from -100 to 0.
  for (TNotification* notice : FNotifications) {
    if (notice->ID() == kUpdateNotificationID) {
      notice->SetCode(0);
      return;
    }
  }
  auto notice = std::make_unique<TNotification>();
  notice->SetID(kUpdateNotificationID);
  notice->SetKind(nkConfirmUpdate);
  notice->SetCode(kUpdateNotificationID);
  notice->SetCommand(QStringLiteral("RESTART"));
  notice->SetMessage(UpdateMessage);
  FNotifications.Add(std::move(notice));
}

void TNotificationPanel::UpdateNotifications() {
  // Only notes the wish; the end of the outermost click turns it into a queued rebuild.
  if (FClickDepth > 0) {
    FRebuildPending = true;
    return;
  }
  RebuildIcons();
}

// Requests made before the event loop runs the call collapse into one. The call goes through
// UpdateNotifications, not straight to RebuildIcons, because another click may be in progress by
// then.
void TNotificationPanel::QueueRebuild() {
  if (FRebuildQueued) return;
  FRebuildQueued = true;
  QTimer::singleShot(0, this, Guarded([this] {
                       FRebuildQueued = false;
                       UpdateNotifications();
                     }));
}

void TNotificationPanel::RebuildIcons() {
  for (QLabel* icon : FIcons) {
    // The old icon lives on until the event loop deletes it, so it has to leave the screen and the
    // layout now or it would stand beside the new ones.
    icon->hide();
    layout()->removeWidget(icon);
    // Freed by the event loop: an icon may be under the mouse event that led here.
    icon->deleteLater();
  }
  FIcons.clear();
  QString iconName;
  // With the kinds 1, 99, 2 the icons are compass, compass, close-circled. If the first kind is
  // outside the table, its icon has no picture but still takes its place and its clicks.
  for (TNotification* notice : FNotifications) {
    // A kind outside the table keeps the icon of the notice before it.
    const QString name = NotificationIconName(notice->Kind());
    if (!name.isEmpty()) iconName = name;
    auto* icon = new TNotificationIcon(this, notice->ID());
    if (ResourceModule() && !iconName.isEmpty()) {
      const int index = ResourceModule()->ImageIndex(iconName, 16);
      if (index >= 0) icon->setPixmap(ResourceModule()->GetBitmap(index, 16));
    }
    icon->setProperty("iconName", iconName);
    icon->setToolTip(notice->Message());
    icon->setToolTipDuration(10000);
    icon->adjustSize();
    layout()->addWidget(icon);
    icon->show();
    FIcons << icon;
  }
}

QList<QLabel*> TNotificationPanel::Icons() const {
  return FIcons;
}

void TNotificationPanel::NotificationClick(QWidget* ASender, int AID) {
  // Runs on each exit, also when no notice has the ID any more.
  struct THintOff {
    ~THintOff() { QToolTip::hideText(); }
  } hintOff;
  TNotification* notice = nullptr;
  for (TNotification* item : FNotifications)
    if (item->ID() == AID) notice = item;
  if (!notice) return;
  ++FClickDepth;
  // The handler's own event loop can let a second click in, so this counts depth. Only the step
  // back to 0 queues the rebuild, also after an exception.
  struct TClickEnd {
    TNotificationPanel& Panel;
    ~TClickEnd() {
      if (--Panel.FClickDepth == 0 && Panel.FRebuildPending) {
        Panel.FRebuildPending = false;
        Panel.QueueRebuild();
      }
    }
  } clickEnd{*this};
  // Read is set before the owner is called, so the owner can overrule it: the status is stored and
  // tested only afterwards. A notice put back below nsRead stays in the list and keeps its icon.
  notice->SetStatus(nsRead);
  if (OnCommand) OnCommand(ASender, *notice);
  // The update notice has no row: its write changes nothing.
  if (TPelokDatabase* database = Context().Database())
    database->UpdateNotificationStatus(notice->ID(), notice->Status());
  if (notice->Status() >= nsRead) {
    FNotifications.Remove(notice);
    // The icon under the click goes with the rebuild, after this handler.
    FRebuildPending = true;
  }
}

}  // namespace pelok
