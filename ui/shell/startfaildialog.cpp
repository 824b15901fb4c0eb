/*
 * Lets the user act on a failed start. The setters only fill fields; showEvent copies them into
 * the labels, and the button handlers read them when clicked. The network check uses FUrlCheck or
 * else WebServerAnswers, while opening the folder and restarting go through ProcessLauncher. A
 * restart writes a script, has it started and then closes the dialog.
 */
#include "ui/shell/startfaildialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/curlsupport.h"
#include "app/nets.h"
#include "lib/clock.h"
#include "lib/fileutils.h"
#include "ui/shell/shutdownscripts.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

QLabel* AddLabel(QVBoxLayout* ALayout, QWidget* AParent, const char* AName, const QString& AText) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QString::fromLatin1(AName));
  // Keeps characters such as "<" in an error text literal; by default QLabel may take the text for
  // markup.
  label->setTextFormat(Qt::PlainText);
  ALayout->addWidget(label);
  return label;
}

QPushButton* AddButton(QVBoxLayout* ALayout, QWidget* AParent, const char* AName,
                       const QString& AText) {
  auto* button = new QPushButton(AText, AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setMinimumHeight(32);
  ALayout->addWidget(button);
  return button;
}

}  // namespace

bool WebServerAnswers(const QString& AUrl, int ATimeoutMs) {
  const QUrl url(AUrl);
  const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  // Turns away, before curl is touched, an address without a host, one without a scheme, and
  // schemes such as "ftp".
  if (!url.isValid() || url.host().isEmpty() ||
      (!secure && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0))
    return false;
  InitCurl();
  TCurl curl(curl_easy_init());
  if (!curl) return false;
  char error[CURL_ERROR_SIZE] = {};
  // Whole seconds, rounded up and at least 1: 5000 ms gives 5, 1500 ms gives 2 and 0 ms gives 1.
  const long seconds = std::max(1L, long((ATimeoutMs + 999) / 1000));
  SetConnectionRules(curl.get(), NetSettings().CAFile, seconds, seconds, error);
  // The whole answer within the time, so that the button never hangs the dialog.
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, long(ATimeoutMs));
  // libcurl keeps whichever of the second and millisecond forms was set last, so both millisecond
  // limits must stay after SetConnectionRules; otherwise 1500 ms could become 2 seconds.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, long(ATimeoutMs));
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect reply ends the transfer successfully, so it counts as an answer itself.
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "PELOK");
  const QByteArray address = url.toEncoded();
  curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
  // Any answer of the server will do: its body is not wanted.
  curl_easy_setopt(
      curl.get(), CURLOPT_WRITEFUNCTION,
      +[](char*, size_t ASize, size_t ACount, void*) { return ASize * ACount; });
  // The write callback reports each block as fully taken; a smaller count would make curl abort
  // with a write error.
  return curl_easy_perform(curl.get()) == CURLE_OK;
}

QStringList SettingFileArguments(const QStringList& AArguments) {
  QStringList result;
  for (const QString& argument : AArguments) {
    const QFileInfo info(argument);
    // Relative names are looked up from the current folder. Only the part after the last dot
    // counts: an existing "shop.INI" is kept, "shop.ini.bak" is not.
    if (info.isFile() && info.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0)
      result << argument;
  }
  return result;
}

TStartFailDialog::TStartFailDialog(QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("StartFailDialog"));
  setWindowTitle(QStringLiteral("アプリケーションの起動に失敗しました"));
  QFont font(QStringLiteral("メイリオ"));
  SetPointSizeAt96Dpi(font, 10);
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(8);
  FLabelTitle = AddLabel(layout, this, "LabelTitle", QString());
  QFont titleFont = font;
  SetPointSizeAt96Dpi(titleFont, 14);
  FLabelTitle->setFont(titleFont);
  QPalette red = FLabelTitle->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  FLabelTitle->setPalette(red);
  FLabelVersion = AddLabel(layout, this, "LabelVersion", QString());
  FLabelDetail = AddLabel(layout, this, "LabelDetail", QString());
  FLabelDetail->setWordWrap(true);
  // The dialog's size follows its contents, so without this limit a long reason could stretch it
  // instead of wrapping.
  FLabelDetail->setMaximumWidth(480);
  FLabelInternet = AddLabel(layout, this, "Label2",
                            QStringLiteral("※インターネットに接続されているか確認してください"));
  AddLabel(layout, this, "Label1",
           QStringLiteral("※セキュリティソフトでブロックされていないか確認してください"));
  layout->addSpacing(8);
  FButtonCheckNetwork =
      AddButton(layout, this, "ButtonCheckNetwork", QStringLiteral("インターネット接続を確認する"));
  FButtonCheckFile =
      AddButton(layout, this, "ButtonCheckFile", QStringLiteral("インストール先を開く"));
  FButtonReachDesk =
      AddButton(layout, this, "ButtonReachDesk", QStringLiteral("オンラインサポート"));
  FButtonRestart = AddButton(layout, this, "ButtonRestart", QStringLiteral("PELOKを再起動する"));
  layout->addSpacing(8);
  FButtonClose = AddButton(layout, this, "ButtonClose", QStringLiteral("終了する"));
  // Ties the dialog to its size hint, so it shrinks when showEvent hides rows and the user cannot
  // resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(FButtonCheckNetwork, &QPushButton::clicked, this,
          Guarded([this] { ButtonCheckNetworkClick(); }));
  connect(FButtonCheckFile, &QPushButton::clicked, this,
          Guarded([this] { ButtonCheckFileClick(); }));
  connect(FButtonReachDesk, &QPushButton::clicked, this,
          Guarded([this] { ButtonReachDeskClick(); }));
  connect(FButtonRestart, &QPushButton::clicked, this, Guarded([this] { ButtonRestartClick(); }));
  connect(FButtonClose, &QPushButton::clicked, this, Guarded([this] { ButtonCloseClick(); }));
}

TStartFailDialog::~TStartFailDialog() = default;

// The texts are set at each showing, not in the constructor, because the setters run after
// construction and the one dialog may be shown again. A setter called while it is visible changes
// nothing on screen until the next showing.
void TStartFailDialog::showEvent(QShowEvent* AEvent) {
  FLabelTitle->setText(FApplicationTitle + QStringLiteral(" を起動できませんでした"));
  FLabelVersion->setText(QStringLiteral("バージョン ") + FVersion);
  FLabelDetail->setText(FDetail);
  FLabelDetail->setVisible(!FDetail.isEmpty());
  FLabelInternet->setVisible(FInternetAdvice);
  FButtonCheckNetwork->setVisible(FInternetAdvice);
  QDialog::showEvent(AEvent);
}

void TStartFailDialog::ButtonCheckNetworkClick() {
  // An empty address counts as no answer and no request is made. The check runs inside the click,
  // so the dialog waits for it, with WebServerAnswers under its default limit of 5000 ms.
  const bool answers = !FSupportUrl.isEmpty() &&
                       (FUrlCheck ? FUrlCheck(FSupportUrl) : WebServerAnswers(FSupportUrl));
  if (answers) {
    ShowMessage(QStringLiteral("インターネット接続は有効です"));
    return;
  }
  ShowMessage(
      QStringLiteral("インターネットに接続されていません\r\n接続環境を確認してください\r\n\r\n"
                     "セキュリティソフトウェアがインストールされている場合、"
                     "ブロックされていないか設定を確認してください"));
}

void TStartFailDialog::ButtonCheckFileClick() {
  ProcessLauncher().OpenDocument(QFileInfo(FProgramFile).absolutePath());
}

void TStartFailDialog::ButtonReachDeskClick() {
  // Without a callback the button does nothing.
  if (FReachDesk) FReachDesk();
}

// Builds the script as header, pause and command. With the arguments "-x" and "shop.ini", the
// latter existing in /data as the current folder, the command is exec, the quoted program path and
// the quoted /data/shop.ini; "-x" is dropped.
QString TStartFailDialog::MakeErrorRestartBatch() const {
  const QFileInfo program(FProgramFile);
  const QString path = QDir(program.absolutePath()).filePath(QStringLiteral("error_restart.sh"));
  // With exec the program takes the place of the shell, so no shell process stays behind waiting
  // for it.
  QString command = QStringLiteral("exec ") + ShellQuote(program.absoluteFilePath());
  // Made absolute so that the name still fits when the script runs in another folder; quoted so
  // that spaces do not split it.
  for (const QString& argument : SettingFileArguments(FArguments))
    command += QLatin1Char(' ') + ShellQuote(QFileInfo(argument).absoluteFilePath());
  const QString text = ScriptHeader(program.absoluteFilePath(), Now()) +
                       QStringLiteral("\nsleep 5\n") + command + QLatin1Char('\n');
  // Truncate replaces the script of an earlier restart, so the file holds one command however
  // often this runs.
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
  return path;
}

void TStartFailDialog::ButtonRestartClick() {
  // Started by the shell explicitly: the file carries no interpreter line of its own.
  ProcessLauncher().StartProgram(QStringLiteral("/bin/sh"), {MakeErrorRestartBatch()});
  // Reached only when the start request did not throw; after an exception the dialog stays open
  // for another choice.
  done(QDialog::Accepted);
}

void TStartFailDialog::ButtonCloseClick() {
  // The same result code as after a restart, so a caller cannot tell the two apart by it.
  done(QDialog::Accepted);
}

// Being shared, the dialog keeps its field values between uses; a caller sets again whatever may
// have changed.
TStartFailDialog& GetStartFailDialog() {
  return DialogHolder().Get<TStartFailDialog>();
}

}  // namespace pelok
