/*
 * Turns the source bytes of a mail, or a bare body text, into the viewer's header strip, page and
 * attachment buttons. Loading a source replaces the message, writes its parts to temporary files,
 * refreshes the strip and buttons, and then shows the main file in a browser that may read only
 * those files. The message, the name|file list of attachments and the temporary files describe the
 * same mail and have to change together, before the refresh. Opening, saving and copying work by
 * an attachment's index in that list, while contact registration and destination details are
 * passed to the owner through optional callbacks.
 */
#include "ui/customers/mailviewer.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSaveFile>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "app/mailmessage.h"
#include "app/processlauncher.h"
#include "lib/mails.h"
#include "lib/textutils.h"
#include "ui/customers/callerregistration.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

constexpr int MailViewerIconSize = 32;

// The empty result doubles as the test for an unknown destination: RefreshMessage then falls back
// to the plain mail icon and disables the button, and the icon's click handler does nothing. A new
// destination type therefore becomes clickable just by getting an entry here. The comparison is
// case sensitive.
QString MailViewerDestinationImage(const QString& AType) {
  static const std::pair<const char*, const char*> images[] = {
      {"CUSTOMER", "person"},       {"SHOP", "home"},         {"STAFF", "ios-person"},
      {"SUPPLIER", "android-cart"}, {"MAKER", "fa-building"}, {"DEALER", "fa-building"}};
  for (const auto& [type, image] : images)
    if (AType == QLatin1String(type)) return QString::fromLatin1(image);
  return QString();
}

QString MailViewerNotSaved(const QString& AName) {
  return QStringLiteral("「") + AName + QStringLiteral("」を保存できませんでした");
}

}  // namespace

// --- the page ------------------------------------------------------------------------

TMailBrowser::TMailBrowser(QWidget* AParent) : QTextBrowser(AParent) {
  // With both settings off the browser does not navigate by itself, so a click only raises
  // anchorClicked and the handler below decides. A link with another scheme, or a relative one,
  // has no effect and the mail stays on the page.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, Guarded([](const QUrl& AUrl) {
            const QString scheme = AUrl.scheme().toLower();
            if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                scheme == QLatin1String("mailto"))
              ProcessLauncher().OpenDocument(AUrl.toString(QUrl::FullyEncoded));
          }));
}

// Paths are stored in absolute form because loadResource compares them as text. The folder of the
// first file becomes the base for bare names, so the files of one mail are expected side by side.
// An empty list clears the base too, and then no resource can be read.
void TMailBrowser::SetAllowedFiles(const QStringList& AFiles) {
  FAllowed.clear();
  for (const QString& file : AFiles) FAllowed << QFileInfo(file).absoluteFilePath();
  FFolder = AFiles.isEmpty() ? QString() : QFileInfo(AFiles.first()).absolutePath();
}

QVariant TMailBrowser::loadResource(int, const QUrl& AName) {
  // A page refers to its parts by their bare file names; anything with a scheme other than
  // a local file (http, data, ...) or outside the mail's own files gives nothing.
  QString path;
  // With the base folder /tmp/m, the name "a%20b.png" becomes /tmp/m/a b.png, since path() decodes
  // the escapes and leaves out a query or fragment. A name such as "../x" also resolves to a path,
  // but the lookup in FAllowed below refuses it unless that very path is listed.
  if (AName.isLocalFile())
    path = AName.toLocalFile();
  else if (AName.scheme().isEmpty() && !AName.path().isEmpty() && !FFolder.isEmpty())
    path = QDir(FFolder).absoluteFilePath(AName.path());
  if (path.isEmpty()) return QVariant();
  path = QFileInfo(path).absoluteFilePath();
  if (!FAllowed.contains(path)) return QVariant();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QVariant();
  return file.readAll();
}

QString MailAttachmentFileName(const QString& ADisplayName, int AIndex) {
  const QString name = SafeAttachmentName(ADisplayName);
  // AIndex counts from 0, so a first attachment with no usable name becomes 添付ファイル1. That name has
  // no extension, and SaveAttachment then offers only the filter for all files.
  return name.isEmpty() ? QStringLiteral("添付ファイル") + QString::number(AIndex + 1) : name;
}

// --- the widget ----------------------------------------------------------------------

TMailViewerWidget::TMailViewerWidget(QWidget* AParent)
    : TCustomWidget(AParent), FMessage(std::make_unique<TMailMessage>()) {
  setObjectName(QStringLiteral("MailViewerWidget"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FPanelMailTool = new QWidget(ClientArea());
  FPanelMailTool->setObjectName(QStringLiteral("PanelMailTool"));
  auto* tool = new QHBoxLayout(FPanelMailTool);
  tool->setContentsMargins(4, 4, 12, 4);
  FImageIcon = new QToolButton(FPanelMailTool);
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setAutoRaise(true);
  FImageIcon->setIconSize(QSize(MailViewerIconSize, MailViewerIconSize));
  tool->addWidget(FImageIcon);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  FLabelSender = new QLabel(FPanelMailTool);
  FLabelSender->setObjectName(QStringLiteral("LabelSender"));
  // Sender and subject come from the mail itself. A QLabel left on automatic format would render
  // text that looks like markup, so both labels are fixed to plain text.
  FLabelSender->setTextFormat(Qt::PlainText);
  FLabelSubject = new QLabel(FPanelMailTool);
  FLabelSubject->setObjectName(QStringLiteral("LabelSubject"));
  FLabelSubject->setTextFormat(Qt::PlainText);
  QFont bold = FLabelSubject->font();
  bold.setBold(true);
  FLabelSubject->setFont(bold);
  texts->addWidget(FLabelSender);
  texts->addWidget(FLabelSubject);
  tool->addLayout(texts, 1);
  FButtonMenu = new QToolButton(FPanelMailTool);
  FButtonMenu->setObjectName(QStringLiteral("ButtonMenu"));
  FButtonMenu->setIconSize(QSize(24, 24));
  FButtonMenu->setFixedSize(32, 32);
  tool->addWidget(FButtonMenu, 0, Qt::AlignTop);
  layout->addWidget(FPanelMailTool);
  FBrowser = new TMailBrowser(ClientArea());
  FBrowser->setObjectName(QStringLiteral("WebBrowser"));
  layout->addWidget(FBrowser, 1);
  FPanelAttachment = new QWidget(ClientArea());
  FPanelAttachment->setObjectName(QStringLiteral("PanelAttachment"));
  FAttachmentLayout = new QHBoxLayout(FPanelAttachment);
  FAttachmentLayout->setContentsMargins(4, 4, 4, 4);
  // The stretch keeps the buttons to the left and stays the last item of the layout.
  // RefreshMessage relies on it when it clears the strip and when it inserts buttons by index.
  FAttachmentLayout->addStretch(1);
  layout->addWidget(FPanelAttachment);

  FPopupTool = new QMenu(this);
  FPopupTool->setObjectName(QStringLiteral("PopupTool"));
  QMenu* regist = FPopupTool->addMenu(QStringLiteral("メールアドレスを登録"));
  regist->setObjectName(QStringLiteral("popRegistMailAddress"));
  regist->setToolTip(QStringLiteral("このメールの送信元アドレスを登録します"));
  FillContactRegistMenu(regist, ResourceModule());
  // The item's tag is copied into the handler while the menu is built, so later changes to an
  // item's data would not reach it. Separators carry no action to connect.
  for (QAction* item : regist->actions()) {
    if (item->isSeparator()) continue;
    connect(item, &QAction::triggered, this, Guarded([this, tag = item->data().toInt()] {
              if (OnAddMailAddress) OnAddMailAddress(tag);
            }));
  }
  FPopCopyAddress = FPopupTool->addAction(QStringLiteral("メールアドレスをコピー"));
  FPopCopyAddress->setObjectName(QStringLiteral("popCopyAddress"));
  FPopupTool->addSeparator();
  FPopSaveAttaches = FPopupTool->addAction(QStringLiteral("全ての添付ファイルを保存..."));
  FPopSaveAttaches->setObjectName(QStringLiteral("popSaveAttaches"));
  FPopExport = FPopupTool->addAction(QStringLiteral("エクスポート..."));
  FPopExport->setObjectName(QStringLiteral("popExport"));
  connect(FPopCopyAddress, &QAction::triggered, this, Guarded([this] { CopyAddress(); }));
  connect(FPopSaveAttaches, &QAction::triggered, this, Guarded([this] { SaveAllAttachments(); }));
  connect(FPopExport, &QAction::triggered, this, Guarded([this] { ExportMessage(); }));
  // The registration submenu is brought up to date at each opening, before the popup appears under
  // the button's lower left corner.
  connect(FButtonMenu, &QToolButton::clicked, this, Guarded([this, regist] {
            UpdateContactRegistMenu(regist);
            FPopupTool->popup(FButtonMenu->mapToGlobal(QPoint(0, FButtonMenu->height())));
          }));
  // Type and key are read at the click, so one connection serves each mail shown later. The name
  // is passed empty.
  connect(FImageIcon, &QToolButton::clicked, this, Guarded([this] {
            if (!MailViewerDestinationImage(FCurrentType).isEmpty() && OnDestinationInfo)
              OnDestinationInfo(FCurrentType, FCurrentKey, QString());
          }));

  // Names() and ValueFromIndex() split an entry at this character: "a.pdf|/tmp/m/1" is the display
  // name a.pdf and the file /tmp/m/1. It has to be set before the first mail is loaded.
  FAttachments.SetNameValueSeparator(QLatin1Char('|'));
}

// Defined here and not in the header, because the unique_ptr needs the complete TMailMessage to
// destroy it and the header only declares that class.
TMailViewerWidget::~TMailViewerWidget() = default;

// Sets the state before any mail: the menu button and the attachment strip stay hidden until
// RefreshMessage has something to show.
void TMailViewerWidget::FormCreate() {
  TCustomWidget::FormCreate();
  SetShowTitle(false);
  FLabelSender->clear();
  FLabelSubject->clear();
  FButtonMenu->setVisible(false);
  FPanelAttachment->setVisible(false);
  FPopSaveAttaches->setEnabled(false);
  FButtonMenu->setIcon(NamedIcon(QStringLiteral("android-menu"), 24));
  FPopCopyAddress->setIcon(NamedIcon(QStringLiteral("arrow-right-a"), 18));
  FPopSaveAttaches->setIcon(NamedIcon(QStringLiteral("archive"), 18));
  FPopExport->setIcon(NamedIcon(QStringLiteral("share"), 18));
}

const QByteArray& TMailViewerWidget::Source() const {
  return FMessage->Source();
}

// The order matters. The previous mail's files go first, then SaveMailForViewer fills the
// attachment list and FFiles and names the main file. RefreshMessage reads the message and the
// list, and ShowPage needs FFiles complete to know what the page may load.
void TMailViewerWidget::LoadFromSource(const QByteArray& ASource) {
  FFiles.Clear();
  FMessage->SetSource(ASource);
  QString mainFile;
  SaveMailForViewer(*FMessage, &FAttachments, mainFile, &FFiles);
  RefreshMessage();
  ShowPage(mainFile);
}

void TMailViewerWidget::LoadFromString(const QString& AText) {
  FFiles.Clear();
  // Without a source there is no message to parse: RefreshMessage leaves the sender's address
  // empty and ExportMessage returns at once. The subject label is blanked as well, so a caller
  // with a subject of its own calls SetSubject after this method.
  FMessage->SetSource(QByteArray());
  FAttachments.Clear();
  // Every line is text: a body holding markup shows it as written.
  QString page = QStringLiteral(
      "<!DOCTYPE html><html lang=\"ja\"><head>\n<meta charset=\"UTF-8\" />\n</head><body>\n"
      "<div class=\"container-fluid\">\n");
  // The pair \r\n stands first in the pattern so that it counts as one line end: "a\r\nb" gives
  // two lines, where \r alone would match first and add an empty one between them.
  const QStringList lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (const QString& line : lines)
    page += QStringLiteral("<div class=\"container mb-1\">") + line.toHtmlEscaped() +
            QStringLiteral("</div>\n");
  page += QStringLiteral("</div>\n</body></html>\n");
  RefreshMessage();
  // This page has no files of its own, so the list is emptied before the text is set.
  FBrowser->SetAllowedFiles({});
  FBrowser->setHtml(page);
}

void TMailViewerWidget::ShowPage(const QString& AMainFile) {
  // The permissions come before setHtml, since the page asks for its images through loadResource
  // once it has its text. Setting them later would judge those requests by the previous mail's
  // list.
  FBrowser->SetAllowedFiles(FFiles.Files());
  QFile file(AMainFile);
  QByteArray data;
  // A main file that cannot be opened leaves the data empty, and the page is then cleared instead
  // of keeping the previous mail.
  if (file.open(QIODevice::ReadOnly)) data = file.readAll();
  if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
  const QString text = QString::fromUtf8(data);
  // The extension alone decides: an .html file in any letter case is rendered, and anything else
  // is shown literally, markup included.
  if (AMainFile.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
    FBrowser->setHtml(text);
  else
    FBrowser->setPlainText(text);
}

// Lasts until the next load, when RefreshMessage writes the label from the message again.
void TMailViewerWidget::SetSubject(const QString& AValue) {
  FSubject = AValue;
  FLabelSubject->setText(AValue);
}

// Shared by both loaders and run after FMessage and FAttachments are set. It rebuilds everything
// around the page, but not the page itself. With an empty source the default TMail supplies the
// values.
void TMailViewerWidget::RefreshMessage() {
  TMail mail;
  if (!FMessage->Source().isEmpty()) MessageToMail(*FMessage, mail);
  FFromAddress = mail.FromAddress();
  if (!mail.FromName().isEmpty()) {
    FLabelSender->setText(mail.FromName());
    FLabelSender->setToolTip(mail.FromAddress());
  } else {
    FLabelSender->setText(mail.FromAddress());
    FLabelSender->setToolTip(QString());
  }
  FLabelSubject->setText(mail.Subject());
  // These headers tie the mail to a destination of the program. A destination name replaces the
  // sender shown above, while FFromAddress keeps the mail's real address for CopyAddress.
  FCurrentType = FMessage->Header(QStringLiteral("X-PELOK-DESTINATIONTYPE"));
  FCurrentKey = FMessage->Header(QStringLiteral("X-PELOK-DESTINATIONKEY"));
  const QString name = FMessage->Header(QStringLiteral("X-PELOK-DESTINATIONNAME"));
  if (!name.isEmpty()) FLabelSender->setText(name);
  const QString image = MailViewerDestinationImage(FCurrentType);
  FImageIcon->setIcon(
      NamedIcon(image.isEmpty() ? QStringLiteral("android-mail") : image, MailViewerIconSize));
  FImageIcon->setCursor(image.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  FImageIcon->setEnabled(!image.isEmpty());

  // Removes all items but the trailing stretch: three buttons make a count of 4, and the loop
  // stops at 1. takeAt hands over only the layout item, so the button has to be deleted
  // separately; its menu is its child and goes with it.
  while (FAttachmentLayout->count() > 1) {
    QLayoutItem* item = FAttachmentLayout->takeAt(0);
    delete item->widget();
    delete item;
  }
  const QIcon file = NamedIcon(QStringLiteral("file28"), 24);
  // Each handler captures the index by value. It stays right because the buttons are rebuilt here
  // whenever a load changes the list. Inserting at i keeps the list's order and leaves the stretch
  // at the end.
  for (int i = 0; i < FAttachments.Count(); ++i) {
    auto* button = new QToolButton(FPanelAttachment);
    button->setObjectName(QStringLiteral("ButtonAttachment%1").arg(i));
    const QString name = FAttachments.Names(i);
    button->setText(name);
    button->setToolTip(name);
    button->setIcon(file);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The main part of the button opens the attachment directly, and only the arrow beside it
    // shows the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // The drop-down of each button acts on its own attachment.
    auto* popup = new QMenu(button);
    popup->setObjectName(QStringLiteral("PopupAttachment"));
    QAction* open = popup->addAction(QStringLiteral("開く"));
    open->setObjectName(QStringLiteral("popOpenAttachment"));
    open->setToolTip(QStringLiteral("この添付ファイルを関連付けられたアプリケーションで開きます"));
    open->setIcon(NamedIcon(QStringLiteral("android-share-alt"), 18));
    QAction* save = popup->addAction(QStringLiteral("名前を付けて保存"));
    save->setObjectName(QStringLiteral("popSaveAttachment"));
    save->setToolTip(QStringLiteral("この添付ファイルに名前を付けて保存します"));
    save->setIcon(NamedIcon(QStringLiteral("archive"), 18));
    connect(open, &QAction::triggered, this, Guarded([this, i] { OpenAttachment(i); }));
    connect(save, &QAction::triggered, this, Guarded([this, i] { SaveAttachment(i); }));
    button->setMenu(popup);
    connect(button, &QToolButton::clicked, this, Guarded([this, i] { OpenAttachment(i); }));
    FAttachmentLayout->insertWidget(i, button);
  }
  FPanelAttachment->setVisible(FAttachments.Count() > 0);
  FPopSaveAttaches->setEnabled(FAttachments.Count() > 0);
  FButtonMenu->setVisible(true);
}

// Used for opening as well as saving, so the rules for replacing a file are kept in one place. The
// caller checks the index and reports a failure.
bool TMailViewerWidget::CopyAttachment(int AIndex, const QString& ATarget) {
  const QString source = FAttachments.ValueFromIndex(AIndex);
  // Source and target can be the same file, for instance when an attachment was already written
  // under its own name. This has to be tested before the removal below, which would delete the
  // only copy.
  if (QFileInfo(source).absoluteFilePath() == QFileInfo(ATarget).absoluteFilePath()) return true;
  // QFile::copy does not overwrite, so an existing target is removed first. If that fails, nothing
  // is copied.
  if (QFileInfo::exists(ATarget) && !QFile::remove(ATarget)) return false;
  return QFile::copy(source, ATarget);
}

void TMailViewerWidget::OpenAttachment(int AIndex) {
  if (AIndex < 0 || AIndex >= FAttachments.Count()) return;
  const QString source = FAttachments.ValueFromIndex(AIndex);
  // An entry without a file has nothing to open and is passed over silently, as in the two save
  // methods.
  if (source.isEmpty()) return;
  // The desktop picks its program by the name, so the copy carries the attachment's own.
  const QString name = MailAttachmentFileName(FAttachments.Names(AIndex), AIndex);
  const QString target = QDir(QFileInfo(source).absolutePath()).filePath(name);
  if (!CopyAttachment(AIndex, target)) {
    ShowMessage(MailViewerNotSaved(name));
    return;
  }
  // The copy joins the mail's temporary files and is cleared with them. Adopting it before the
  // launch keeps it owned even if the launch fails.
  FFiles.Adopt(target);
  ProcessLauncher().OpenDocument(target);
}

void TMailViewerWidget::SaveAttachment(int AIndex) {
  if (AIndex < 0 || AIndex >= FAttachments.Count()) return;
  if (FAttachments.ValueFromIndex(AIndex).isEmpty()) return;
  const QString name = MailAttachmentFileName(FAttachments.Names(AIndex), AIndex);
  const QString extension = QFileInfo(name).suffix();
  QFileDialog dialog(this, QStringLiteral("名前を付けて保存"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // For report.pdf the list is "*.pdf (*.pdf)" followed by all files, and a name typed without an
  // extension gets .pdf. Without an extension the first filter is left out and no suffix is added.
  QStringList filters;
  if (!extension.isEmpty()) filters << QStringLiteral("*.%1 (*.%1)").arg(extension);
  filters << QStringLiteral("全てのファイル (*)");
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(extension);
  dialog.selectFile(name);
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QString target = dialog.selectedFiles().first();
  if (!CopyAttachment(AIndex, target))
    ShowMessage(MailViewerNotSaved(QFileInfo(target).fileName()));
}

void TMailViewerWidget::SaveAllAttachments() {
  if (FAttachments.Count() == 0) return;
  QFileDialog dialog(this, QStringLiteral("保存先を選択してください"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QDir folder(dialog.selectedFiles().first());
  QString failed;
  for (int i = 0; i < FAttachments.Count(); ++i) {
    if (FAttachments.ValueFromIndex(i).isEmpty()) continue;
    const QString name = MailAttachmentFileName(FAttachments.Names(i), i);
    // CopyAttachment stands first in the condition so that it still runs after an earlier failure.
    // Only the first failed name is kept, and it is reported once after the loop in place of the
    // completion message.
    if (!CopyAttachment(i, folder.filePath(name)) && failed.isEmpty()) failed = name;
  }
  if (!failed.isEmpty())
    ShowMessage(MailViewerNotSaved(failed));
  else
    ShowMessage(QStringLiteral("ファイルの保存が完了しました"));
}

void ExportMailSource(QWidget* AParent, const QString& ASubject,
                      const std::function<QByteArray()>& ASource) {
  QFileDialog dialog(AParent, QStringLiteral("エクスポート"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(
      {QStringLiteral("メールファイル (*.eml)"), QStringLiteral("全てのファイル (*)")});
  dialog.setDefaultSuffix(QStringLiteral("eml"));
  dialog.selectFile(RemoveInvalidFileNameChars(ASubject));
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  // The source is asked for only after the dialog is accepted, so a cancelled export never fetches
  // it. An empty result ends the export without a file or a message.
  const QByteArray source = ASource();
  if (source.isEmpty()) return;
  const QString target = dialog.selectedFiles().first();
  // The stored source as it came, byte for byte.
  QSaveFile file(target);
  // QSaveFile writes to a temporary file and replaces the target only at commit. A failed open or
  // a short write skips the commit, so an existing file keeps its content.
  if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit())
    ShowMessage(MailViewerNotSaved(QFileInfo(target).fileName()));
}

void TMailViewerWidget::ExportMessage() {
  if (FMessage->Source().isEmpty()) return;
  // The label's text is proposed as the file name, so a subject given through SetSubject counts
  // here too.
  ExportMailSource(this, FLabelSubject->text(), [this] { return FMessage->Source(); });
}

void TMailViewerWidget::CopyAddress() {
  // Copies the bare address, even when the label shows a sender or destination name.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(FFromAddress);
}

}  // namespace pelok
