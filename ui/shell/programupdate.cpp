// The option menu's program update ("VERSIONUPCHECK"): download, unpack, copy, restart.
//
// Whatever is downloaded is copied over the program folder and later run, so an archive is
// taken only over HTTPS with the peer verified, up to DefaultDownloadMaxBytes, matching every
// digest the download's answer states, and one named by the vendor's endpoint only when its
// MD5 is given and matches; anything else ends as a failed download with its reason in the
// local log, before anything is unpacked.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <memory>

#include "app/nets.h"
#include "databases/settings/programsettings.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/stringlist.h"
#include "ui/controls/progressdialog.h"
#include "ui/shell/mainform.h"
#include "ui/shell/optionmenuform.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {

namespace {

const QString UpdateProduct = QStringLiteral("PELOK2");
const QString UpdateUnpackFailed = QStringLiteral("更新ファイルの展開に失敗しました");

// The archive of the local way when the settings name none: the vendor's, on the update
// host of the network settings.
QString DefaultLocalUpdateUrl() {
  return QStringLiteral("https://") + NetSettings().UpdateHost +
         QStringLiteral("/Data/pelok_win32_next.zip");
}

// Downloads AUrl into AFolder over HTTPS with the peer verified, checked against AMD5 when
// given; the saved file. EInOutError, with no file left, for an address that is not HTTPS
// (nothing is requested then) and for every failure of the transfer or the check.
QString DownloadUpdateArchive(const QString& AUrl, const QString& AFolder, const QString& AMD5) {
  if (QUrl(AUrl).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
    throw EInOutError(QStringLiteral("HTTPS以外のアドレスからは更新しません: ") + AUrl);
  return DownloadFile(AUrl, AFolder, true, AMD5);
}

const TLogLevel UpdateLogError = 4;
const TLogLevel UpdateLogInformation = 7;
const TLogLevel UpdateLogDebug = 8;

void UpdateLog(const TUIContext& AContext, TLogLevel ALevel, const QString& AMsg) {
  if (TLog* log = AContext.LocalLog()) log->AddLog(ALevel, AMsg, 0, QString());
}

}  // namespace

TOptionMenuForm::TUpdateFolders TOptionMenuForm::UpdateFolders() const {
  // Relative folders of the settings start in the user's data folder, as the temporary
  // folder does: the program folder may be read-only.
  const TUpdateFolderSettings settings = ReadUpdateFolderSettings(LocalSetting());
  TUpdateFolders folders;
  folders.Temp = ExpandSettingPath(settings.Temp, Context().DataFolder());
  folders.Download = settings.Download.isEmpty()
                         ? folders.Temp
                         : ExpandSettingPath(settings.Download, Context().DataFolder());
  return folders;
}

void TOptionMenuForm::VersionUpCheck() {
  if (ReadUpdateSettings(LocalSetting()).IsLocal)
    UpdateFromLocalUrl();
  else
    UpdateFromServer();
}

void TOptionMenuForm::UpdateFromServer() {
  const TUpdateFolders folders = UpdateFolders();
  TUpdateInfo info;
  GetUpdateInfo(UpdateProduct, Context().Version(), info);
  if (info.status == 0) {
    ShowMessage(QStringLiteral("このプログラムは最新バージョンです\r\nVer ") + Context().Version());
    UpdateLog(Context(), UpdateLogDebug,
              QLatin1Char('[') + UpdateProduct + QLatin1Char(']') + info.message);
    return;
  }
  if (info.status != 1) {
    ShowMessage(QStringLiteral("更新の確認時にエラーが発生しました"));
    UpdateLog(Context(), UpdateLogError,
              QLatin1Char('[') + UpdateProduct + QLatin1Char(']') + info.message);
    return;
  }
  UpdateLog(Context(), UpdateLogInformation, info.message);
  if (MessageDlg(QStringLiteral("新しいバージョンが見つかりました Ver ") + info.version +
                     QStringLiteral("\r\n今すぐ更新しますか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;

  TProgressDlg progress(this);
  progress.setObjectName(QStringLiteral("ProgressUpdate"));
  progress.setWindowTitle(QStringLiteral("プログラム更新"));
  progress.SetStatusMessage(QStringLiteral("更新ファイルをダウンロードしています..."));
  progress.SetMarquee(true);
  progress.Execute();
  QString archive;
  try {
    if (info.md5.trimmed().isEmpty())
      throw EInOutError(QStringLiteral("更新情報にMD5がありません: ") + info.url);
    archive = DownloadUpdateArchive(info.url, folders.Download, info.md5);
  } catch (const EInOutError& e) {
    ShowMessage(
        QStringLiteral("更新ファイルのダウンロードに失敗しました\r\n少し時間をおいてから再"
                       "試行してください"));
    UpdateLog(Context(), UpdateLogError,
              QLatin1Char('[') + UpdateProduct +
                  QStringLiteral("]更新ファイルのダウンロードに失敗しました:") + e.Message());
    return;
  }
  InstallUpdate(archive, folders.Temp, false);
}

void TOptionMenuForm::UpdateFromLocalUrl() {
  QString url = ReadUpdateSettings(LocalSetting()).LocalUpdateUrl;
  if (url.isEmpty()) url = DefaultLocalUpdateUrl();
  const TUpdateFolders folders = UpdateFolders();
  QString archive;
  try {
    THourGlass hourGlass;
    archive = DownloadUpdateArchive(url, folders.Download, QString());
  } catch (const EInOutError& e) {
    UpdateLog(Context(), UpdateLogError,
              QStringLiteral("更新ファイルのダウンロードに失敗しました:") + e.Message());
    ShowMessage(
        QStringLiteral("更新ファイルが存在しないか、ダウンロードに失敗しました\r\n少し時間を"
                       "おいてから再試行してください"));
    return;
  }
  InstallUpdate(archive, folders.Temp, true);
}

void TOptionMenuForm::InstallUpdate(const QString& AArchive, const QString& ATempFolder,
                                    bool ALocal) {
  auto* mainForm = dynamic_cast<TMainForm*>(window());
  if (!mainForm) throw EApplicationError(UpdateUnpackFailed);
  UpdateLog(Context(), UpdateLogInformation,
            QStringLiteral("更新ファイルのダウンロードが完了しました:") + AArchive);
  // x.zip unpacks into the folder x of the temporary folder.
  const QString unpacked = QDir(ATempFolder).filePath(QFileInfo(AArchive).completeBaseName());
  // The running program cannot be overwritten: its new file goes where closing looks for
  // one (under the running file's name, and the vendor's Windows name), and the
  // workstation's own control file stays.
  const QString updateFolder = mainForm->UpdateFolder();
  TStringList redirects;
  redirects.Add(QFileInfo(mainForm->ProgramFile()).fileName() + QLatin1Char('=') + updateFolder);
  redirects.Add(QStringLiteral("pelok.exe=") + updateFolder);
  redirects.Add(QStringLiteral("control.ini="));
  int count = 0;
  try {
    std::unique_ptr<THourGlass> hourGlass;
    if (ALocal)
      hourGlass = std::make_unique<THourGlass>();
    else
      QCoreApplication::processEvents();
    if (!UnzipFile(AArchive, unpacked))
      throw EInOutError(QStringLiteral("アーカイブを展開できません: ") + AArchive);
    if (!QDir().mkpath(updateFolder))
      throw EInOutError(QStringLiteral("フォルダーを作成できません: ") + updateFolder);
    count = CopyFolder(unpacked, QFileInfo(mainForm->ProgramFile()).absolutePath(), &redirects);
    if (!ALocal) QCoreApplication::processEvents();
  } catch (const Exception& e) {
    UpdateLog(Context(), UpdateLogError, UpdateUnpackFailed + QLatin1Char(':') + e.Message());
    throw EApplicationError(UpdateUnpackFailed);
  }
  UpdateLog(Context(), UpdateLogInformation,
            QStringLiteral("更新ファイルの展開が完了しました:") +
                FormatFloat(QStringLiteral(",0"), count) + QStringLiteral("個のファイル"));
  if (ALocal)
    ShowMessage(QStringLiteral("更新の準備ができました。\r\nアプリケーションを再起動します"));
  else
    QCoreApplication::processEvents();
  mainForm->SetRestartApplication(true);
  mainForm->close();
}

}  // namespace pelok
