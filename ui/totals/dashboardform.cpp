#include "ui/totals/dashboardform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/logs.h"
#include "lib/startphases.h"
#include "ui/common/webview.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/totals/dashboarddata.h"
#include "ui/totals/totalscreens.h"
#include "ui/totals/webprinting.h"

namespace pelok {

namespace {

struct TDashBoardLink {
  const char* Name;
  const char* ClassName;
};

const TDashBoardLink DashBoardLinks[] = {
    {"front", "TFrontForm"},
    {"timecard", "TTimeCardListForm"},
    {"shopdailydata", "TShopDailyListForm"},
    {"cashregi", "TCashListForm"},
    {"stocklist", "TStockListForm"},
    {"dailytotal", "TShopDayTotalForm"},
    {"monthlytotal", "TShopTermTotalForm"},
    {"dailytotallist", "TDailyTotalForm"},
    {"targettotal", "TTargetTransitionForm"},
    {"returnrate", "TReturnRateForm"},
    {"staffranking", "TStaffRankingForm"},
    {"versionhistory", "TVersionHistoryForm"},
};

QByteArray ReadFile(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("ファイルを開けません: ") + AFileName + QStringLiteral(" (") +
                      file.errorString() + QLatin1Char(')'));
  return file.readAll();
}

// Written whole under another name and then put in place: the engine may be reading the
// file meanwhile, and finds the one text or the other, never a part. The copy is made
// again from the program's page whenever it is lost, so it is not forced to the disk.
void WriteFile(const QString& AFileName, const QByteArray& AData) {
  QFile file(AFileName + QStringLiteral(".new"));
  const auto failed = [&] {
    return EInOutError(QStringLiteral("ファイルに書き込めません: ") + AFileName +
                       QStringLiteral(" (") + file.errorString() + QLatin1Char(')'));
  };
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(AData) < 0)
    throw failed();
  file.close();
  if (file.error() != QFileDevice::NoError) throw failed();
  if (std::rename(QFile::encodeName(file.fileName()).constData(),
                  QFile::encodeName(AFileName).constData()) != 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    file.remove();
    throw EInOutError(QStringLiteral("ファイルに書き込めません: ") + AFileName +
                      QStringLiteral(" (") + reason + QLatin1Char(')'));
  }
}

// The page's scripts beside its copy: the copy may read its own folder only. A script is
// rewritten when the program brought another one.
void CopyScripts(const QString& AFromFolder, const QString& AToFolder) {
  const QDir from(AFromFolder);
  const QDir to(AToFolder);
  for (const QString& name : from.entryList({QStringLiteral("*.js")}, QDir::Files)) {
    const QByteArray script = ReadFile(from.filePath(name));
    QFile copy(to.filePath(name));
    if (copy.open(QIODevice::ReadOnly) && copy.readAll() == script) continue;
    copy.close();
    WriteFile(copy.fileName(), script);
  }
}

}  // namespace

TDashBoardForm::TDashBoardForm(QWidget* AParent) : TBaseChildForm(AParent) {
  setObjectName(QStringLiteral("DashBoardForm"));
  FFileName = ProgramFolder() + QStringLiteral("contents/docs/dashboard.html");
}

TDashBoardForm::~TDashBoardForm() = default;

QString TDashBoardForm::ShownFileName() const {
  QString folder = Context().DataFolder();
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return QDir(folder).filePath(QStringLiteral("contents/docs/_") + QFileInfo(FFileName).fileName());
}

const QStringList& TDashBoardForm::ConsoleErrors() const {
  static const QStringList none;
  return FWBMain ? FWBMain->ScriptErrors() : none;
}

void TDashBoardForm::InitControls() {
  TBaseChildForm::InitControls();
  SetAbilities((Abilities() & ~faOption) | faAutoRefresh | faPrintPreview | faPrintSetting);
  SetTimerInterval(180000);
  SetTitle(QStringLiteral("ダッシュボード"));
  SetImageName(QStringLiteral("android-home"));
  if (FWBMain) return;
  FWBMain = new TWebView(ClientArea());
  FWBMain->setObjectName(QStringLiteral("WBMain"));
  // The shown copy is a local file whose texts come from the database. It loads its chart
  // library beside it (the engine's file access is all or nothing, so the requests keep it
  // to that folder) and nothing on the network; the page's content security policy also
  // refuses every connection.
  FWBMain->SetAttribute(wvaLocalFileAccess, true);
  FWBMain->SetAttribute(wvaRemoteAccess, false);
  FWBMain->RestrictToFolder(QString());
  auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout());
  if (!layout) {
    layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(FWBMain);
  // A click on "#name" is a navigation inside the page: it reaches the view as a change of
  // address, never as a navigation request.
  connect(FWBMain, &TWebView::UrlChanged, this,
          Guarded([this](const QUrl& AURL) { UrlChanged(AURL.toString()); }));
  connect(FWBMain, &TWebView::LoadStarted, this, Guarded([this] { FPageReady = false; }));
  // A page whose process ended (the system may end it for memory) draws nothing any more:
  // the next showing loads it anew, which starts a new process.
  connect(FWBMain, &TWebView::RenderProcessGone, this, Guarded([this] {
            FPageReady = false;
            FLoadedFrom.clear();
            FFiguresToCome = false;
            FPendingFigures.clear();
          }));
  connect(FWBMain, &TWebView::LoadFinished, this, Guarded([this](bool AOk) {
            FLastLoadOk = AOk;
            FPageReady = AOk;
            ++FLoadCount;
            // A page that failed to load drew nothing: no home was drawn.
            if (!AOk) return;
            if (!FFiguresToCome) {
              Drawn();
            } else if (!FPendingFigures.isEmpty()) {
              // Otherwise the figures are still being built and drawn when they are.
              FFiguresToCome = false;
              DrawFigures(std::exchange(FPendingFigures, QByteArray()), true);
            }
          }));
}

void TDashBoardForm::TimerRefresh() {
  TBaseChildForm::TimerRefresh();
  if (IsActive()) ShowDashboard();
}

void TDashBoardForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  ShowDashboard();
}

QByteArray TDashBoardForm::BuildDashboardData() {
  TDashboardSource source;
  source.Database = &Database();
  source.ShopKey = Account().ShopKey();
  source.LocalSetting = Context().LocalSetting();
  source.IsVersionUp = Context().IsVersionUp();
  source.Version = Context().Version();
  const QByteArray data = pelok::BuildDashboardData(source);
  return data.isEmpty() ? QByteArrayLiteral("{}") : data;
}

void TDashBoardForm::ShowDashboard() {
  const QString page = QString::fromUtf8(ReadFile(FFileName));
  const QString shownFileName = ShownFileName();
  const QString folder = QFileInfo(shownFileName).absolutePath();
  if (!QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("フォルダを作成できません: ") + folder);
  const QUrl url = QUrl::fromLocalFile(shownFileName);
  // A page that shows the copy already takes the new figures in place: loading it anew
  // would parse the chart library and lay the page out again.
  const bool inPlace = FWBMain && FPageReady && FLoadedFrom == FFileName &&
                       FWBMain->Url().adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == url;
  if (inPlace) {
    const QByteArray data = BuildDashboardData();
    WriteFile(shownFileName, InsertDashboardData(page, data).toUtf8());
    FWBMain->RestrictToFolder(folder);
    DrawFigures(data, false);
    return;
  }
  CopyScripts(QFileInfo(FFileName).absolutePath(), folder);
  if (FWBMain) {
    // The page loads without figures while they are built: the engine starts the page's
    // process and reads the chart library meanwhile. The figures follow once it loaded.
    WriteFile(shownFileName, page.toUtf8());
    FWBMain->RestrictToFolder(folder);
    FLoadedFrom = FFileName;
    FPageReady = false;
    FPendingFigures.clear();
    FFiguresToCome = true;
    FWBMain->Load(url);
  }
  QByteArray data;
  try {
    data = BuildDashboardData();
    // The copy holds its figures, for a page loaded anew.
    WriteFile(shownFileName, InsertDashboardData(page, data).toUtf8());
  } catch (...) {
    FFiguresToCome = false;
    throw;
  }
  if (!FWBMain) return;
  // The page may have loaded already, when the statements let events through.
  if (FPageReady) {
    FFiguresToCome = false;
    DrawFigures(data, true);
  } else {
    FPendingFigures = data;
  }
}

void TDashBoardForm::DrawFigures(const QByteArray& AData, bool AJustLoaded) {
  // A page without the drawing function (an older copy) or whose drawing fails is loaded
  // anew. A page just loaded that read the copy with its figures drew them itself. No
  // answer at all comes from a page that went with its view.
  const QString script =
      QStringLiteral(
          "(function (d, loaded) { if (loaded && typeof dashboard !== 'undefined') return true; "
          "try { return typeof showDashboard === 'function' && showDashboard(d) === true; } "
          "catch (e) { return false; } })(%1, %2)")
          .arg(DashboardScriptData(AData),
               AJustLoaded ? QStringLiteral("true") : QStringLiteral("false"));
  const QUrl url = QUrl::fromLocalFile(ShownFileName());
  FWBMain->RunScript(
      script, Guarded([this, form = QPointer<TDashBoardForm>(this), url](const QVariant& AResult) {
        if (!form || !AResult.isValid()) return;
        if (AResult.toBool())
          Drawn();
        else
          FWBMain->Load(url);
      }));
}

void TDashBoardForm::Drawn() {
  ++FDrawCount;
  // The start's last phase: the home screen as the user sees it (a later showing keeps the
  // first time).
  StartPhases().Mark(QString::fromUtf8(PhaseHomeDrawn));
}

QString TDashBoardForm::GetLinkName(const QString& AURL) {
  const qsizetype hash = AURL.indexOf(QLatin1Char('#'));
  return hash < 0 ? QString() : AURL.mid(hash + 1);
}

QString TDashBoardForm::LinkClassName(const QString& AName) {
  for (const TDashBoardLink& link : DashBoardLinks)
    if (AName == QLatin1String(link.Name)) return QString::fromLatin1(link.ClassName);
  return QString();
}

void TDashBoardForm::OpenLink(const QString& AName) {
  const QString className = LinkClassName(AName);
  if (className.isEmpty()) return;
  if (!MainFormOf(this)) return;
  if (!CanOpenScreen(this, className)) {
    if (TLog* log = Context().LocalLog())
      log->AddDebug(QStringLiteral("ダッシュボードのリンク先の画面がありません: ") + className);
    return;
  }
  OpenScreen(this, className);
}

void TDashBoardForm::UrlChanged(const QString& AURL) {
  const QString name = GetLinkName(AURL);
  if (name.isEmpty()) return;
  // The same anchor clicked again changes nothing and sends no signal: the address loses
  // its fragment again, so that the next click is heard.
  FWBMain->RunScript(
      QStringLiteral("history.replaceState(null, '', location.pathname + location.search);"));
  OpenLink(name);
}

void TDashBoardForm::PrintContents() {
  if (!FWBMain || !SelectPrinter()) return;
  PrintWebView(FWBMain, Title());
}

void TDashBoardForm::PrintPreview() {
  PreviewWebView(FWBMain, this);
}

void TDashBoardForm::PrintSetting() {
  WebPageSetting(this);
}

}  // namespace pelok
