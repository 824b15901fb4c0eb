/*
 * Drives the mail viewer widget with one handmade multipart message and checks what it shows, what
 * it refuses to fetch, what it writes to disk and what it hands to the launcher. A widget test
 * loads a body text or a whole message source and then reads the viewer's labels, browser and
 * attachment list. File dialogs and message boxes are answered by expectations, which have to be
 * queued before the action that opens them. The last test calls the naming function for
 * attachments directly, without a widget.
 */
#include "ui/customers/mailviewer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>

#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

// A message with a page that tries a script and a picture from a server, a picture of
// its own and two attachments, one of whose names climbs out of the folder.
QByteArray MailViewerFixture(quint16 APort) {
  // APort goes into the address of the outside picture, so a test listening on that port sees any
  // fetch; tests that don't watch for one pass 1. The second picture's cid:logo1 matches the
  // Content-ID of the image part, so it can be shown from the mail itself.
  return QByteArray(
             "From: =?UTF-8?B?5bGx55SwIOiKseWtkA==?= <hanako@example.jp>\r\n"
             "To: salon@example.jp\r\n"
             "Subject: =?UTF-8?B?44GU5LqI57SE44Gu56K66KqN?=\r\n"
             "Message-ID: <it's@example.jp>\r\n"
             "X-PELOK-DESTINATIONTYPE: CUSTOMER\r\n"
             "X-PELOK-DESTINATIONKEY: CUSTOMER_12_3_7\r\n"
             "X-PELOK-DESTINATIONNAME: =?UTF-8?B?5bGx55SwIOiKseWtkCDmp5g=?=\r\n"
             "MIME-Version: 1.0\r\n"
             "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
             "--b1\r\n"
             "Content-Type: text/html; charset=UTF-8\r\n\r\n"
             "<html><head><script>document.write('<b>script ran</b>')</script></head><body>"
             "<p>HTML本文</p><img src=\"http://127.0.0.1:") +
         QByteArray::number(APort) +
         QByteArray(
             "/track.png\"><img src=\"cid:logo1\"><a href=\"https://example.jp/\">site</a>"
             "</body></html>\r\n"
             "--b1\r\n"
             "Content-Type: image/png\r\nContent-ID: <logo1>\r\n"
             "Content-Transfer-Encoding: base64\r\n\r\n"
             "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJ"
             "RU5ErkJggg==\r\n"
             "--b1\r\n"
             "Content-Type: text/plain; name=\"../x.txt\"\r\n"
             "Content-Disposition: attachment; filename=\"../x.txt\"\r\n\r\n"
             "attached text\r\n"
             "--b1\r\n"
             "Content-Type: application/pdf; name=\"menu.pdf\"\r\n"
             "Content-Disposition: attachment; filename=\"menu.pdf\"\r\n"
             "Content-Transfer-Encoding: base64\r\n\r\n"
             "JVBERi0xLjQK\r\n"
             "--b1--\r\n");
}

class MailViewerTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // viewer would be built on a half-made fixture.
    if (HasFatalFailure()) return;
    FViewer = std::make_unique<TMailViewerWidget>();
    Prepare(*FViewer);
    FViewer->resize(700, 500);
    FViewer->show();
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so without this reset the viewer would outlive
    // FLauncher and FTarget as well as the base fixture's teardown.
    FViewer.reset();
    TScreenTest::TearDown();
  }
  // The next file dialog answered with APath typed as its file or folder.
  void ExpectFileDialog(const QString& APath) {
    // The handler runs later, when the dialog opens, so it copies APath. The cast to a reference
    // throws if some other kind of dialog turns up.
    FModals.Expect([APath](QDialog& ADialog) {
      auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
      dialog.selectFile(APath);
      // This edit belongs to Qt's own dialog and a native one has none, hence the null check. It
      // gets the full path, whatever selectFile has left in it.
      if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit")) edit->setText(APath);
      return int(mrOk);
    });
  }

  std::unique_ptr<TMailViewerWidget> FViewer;
  test::TRecordingLauncher FLauncher;
  QTemporaryDir FTarget;
};

TEST_F(MailViewerTest, ABodyTextShowsItsMarkupAsWritten) {
  FViewer->LoadFromString("<b>太字</b> & x\r\n<img src=\"http://127.0.0.1:1/x.png\">");
  // The tags and the ampersand come back unchanged, so the text was not parsed as HTML; just the
  // line break turns from CRLF into LF.
  EXPECT_EQ(FViewer->Browser()->toPlainText().trimmed(),
            "<b>太字</b> & x\n<img src=\"http://127.0.0.1:1/x.png\">");
  EXPECT_FALSE(FViewer->PanelAttachment()->isVisibleTo(FViewer.get()));
  EXPECT_FALSE(FViewer->PopSaveAttaches()->isEnabled());
}

TEST_F(MailViewerTest, AnHtmlMailRunsNoScriptAndLoadsNothingFromOutside) {
  QTcpServer server;
  // No port is given, so the system picks a free one, which the fixture then writes into the
  // picture's address.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  int requests = 0;
  QObject::connect(&server, &QTcpServer::newConnection, [&requests] { ++requests; });
  FViewer->LoadFromSource(MailViewerFixture(server.serverPort()));
  // Painting the viewer makes it lay out the page and ask for its pictures; the event loop then
  // gets a turn to deliver a connection.
  FViewer->grab();
  QCoreApplication::processEvents();
  EXPECT_TRUE(server.waitForNewConnection(200) == false);
  // A connection taken in by processEvents is counted here, while waitForNewConnection looks only
  // for a further one, so both checks are needed.
  EXPECT_EQ(requests, 0);
  const QString text = FViewer->Browser()->toPlainText();
  EXPECT_TRUE(text.contains("HTML本文")) << text.toStdString();
  EXPECT_FALSE(text.contains("script ran"));

  // The page reads only the files written for this mail.
  TMailBrowser& browser = *FViewer->Browser();
  // The value of an attachment entry is the path of its written file. The browser gets the bare
  // file name, as a page would refer to it.
  const QString part = FViewer->Attachments().ValueFromIndex(0);
  EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl(QFileInfo(part).fileName()))
                   .isNull());
  for (const char* outside : {"http://127.0.0.1:1/x.png", "file:///etc/passwd", "../etc/passwd",
                              "data:image/png;base64,iVBORw0KGgo="})
    EXPECT_TRUE(browser.loadResource(QTextDocument::ImageResource, QUrl(outside)).isNull())
        << outside;

  // Only web and mail links leave the program.
  for (const char* link : {"https://example.jp/", "http://example.jp/a", "mailto:a@example.jp",
                           "file:///etc/passwd", "javascript:alert(1)", "smb://host/share"})
    emit browser.anchorClicked(QUrl(link));
  // Six links are clicked and three recorded, in click order: the file, javascript and smb
  // addresses never reach the launcher.
  EXPECT_EQ(FLauncher.Calls, (QStringList{"open https://example.jp/", "open http://example.jp/a",
                                          "open mailto:a@example.jp"}));
}

TEST_F(MailViewerTest, TheSenderComesFromTheDestinationHeadersAndItsIconShowsTheCustomer) {
  FViewer->LoadFromSource(MailViewerFixture(1));
  EXPECT_EQ(FViewer->LabelSender()->text(), "山田 花子 様");
  EXPECT_EQ(FViewer->LabelSubject()->text(), "ご予約の確認");
  EXPECT_EQ(FViewer->FromAddress(), "hanako@example.jp");
  QStringList shown;
  // The handler receives the type and key taken from the X-PELOK-DESTINATION headers; the third
  // argument is not checked.
  FViewer->OnDestinationInfo = [&shown](const QString& AType, const QString& AKey, const QString&) {
    shown << AType + "/" + AKey;
  };
  FViewer->ImageIcon()->click();
  EXPECT_EQ(shown, (QStringList{"CUSTOMER/CUSTOMER_12_3_7"}));

  // An unknown sender's icon does nothing, and a body text drops the attachments.
  FViewer->LoadFromSource("From: someone@example.com\r\nSubject: hi\r\n\r\nbody\r\n");
  FViewer->ImageIcon()->click();
  EXPECT_EQ(shown.size(), 1);
  EXPECT_EQ(FViewer->LabelSender()->text(), "someone@example.com");
}

TEST_F(MailViewerTest, AttachmentsAreSavedUnderTheirOwnNameInsideTheChosenFolder) {
  FViewer->LoadFromSource(MailViewerFixture(1));
  const TStringList& attachments = FViewer->Attachments();
  // The message has four parts, but the HTML page and the picture it embeds do not count as
  // attachments.
  ASSERT_EQ(attachments.Count(), 2);
  EXPECT_EQ(attachments.Names(0), "x.txt");
  EXPECT_TRUE(FViewer->PanelAttachment()->isVisibleTo(FViewer.get()));
  EXPECT_TRUE(FViewer->PopSaveAttaches()->isEnabled());

  // The chosen folder lies one level below FTarget, so a "../x.txt" taken literally would land in
  // FTarget, where the last check of this step looks for it.
  const QString folder = FTarget.filePath("in");
  ASSERT_TRUE(QDir().mkpath(folder));
  FBoxes.Expect(mrOk);
  ExpectFileDialog(folder);
  FViewer->PopSaveAttaches()->trigger();
  EXPECT_EQ(FBoxes.Boxes().at(0).Text, "ファイルの保存が完了しました");
  QFile saved(QDir(folder).filePath("x.txt"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().trimmed(), "attached text");
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("menu.pdf")));
  EXPECT_FALSE(QFileInfo::exists(FTarget.filePath("x.txt")));

  // A folder that cannot take them: one message naming the first, no completion.
  FBoxes.Expect(mrOk);
  // The parent "missing" was never created, so neither attachment can be written there. The box
  // count going from one to two proves that the second failure adds no message.
  ExpectFileDialog(FTarget.filePath("missing/folder"));
  FViewer->SaveAllAttachments();
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes().at(1).Text, "「x.txt」を保存できませんでした");

  // One attachment under a name of the user's choice, from its button's drop-down.
  auto* button = FViewer->PanelAttachment()->findChild<QToolButton*>("ButtonAttachment0");
  ASSERT_TRUE(button && button->menu());
  ExpectFileDialog(FTarget.filePath("kept.txt"));
  button->menu()->findChild<QAction*>("popSaveAttachment")->trigger();
  EXPECT_TRUE(QFileInfo::exists(FTarget.filePath("kept.txt")));

  // Opening goes through the launcher with a copy named after the attachment.
  FViewer->OpenAttachment(1);
  ASSERT_EQ(FLauncher.Calls.size(), 1);
  // Only the end is compared, because the folder that holds the copy is not fixed.
  EXPECT_TRUE(FLauncher.Calls[0].endsWith("/menu.pdf")) << FLauncher.Calls[0].toStdString();
  // An index past the two attachments is ignored, so the launcher still has its single call.
  FViewer->OpenAttachment(5);
  EXPECT_EQ(FLauncher.Calls.size(), 1);
}

TEST_F(MailViewerTest, TheExportIsTheStoredSourceByteForByte) {
  const QByteArray source = MailViewerFixture(1);
  FViewer->LoadFromSource(source);
  const QString path = FTarget.filePath("mail.eml");
  ExpectFileDialog(path);
  FViewer->PopExport()->trigger();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is opened without text mode, so CRLFs count too: an export rebuilt from the parsed
  // parts would differ in headers, boundaries or line ends.
  EXPECT_EQ(file.readAll(), source);
}

TEST(MailAttachmentFileNameTest, KeepsTheLastSegmentAndNeverGivesAnEmptyName) {
  // Both slash kinds separate segments. "a/b:c?.txt" first gives "b:c?.txt" and then loses the
  // colon and question mark. ".." and "dir/" leave no usable name, so the fallback is numbered
  // from the index passed below: 2 + 1 = 3.
  const std::pair<const char*, const char*> cases[] = {
      {"../../.profile", ".profile"}, {"..\\..\\x.txt", "x.txt"}, {"a/b:c?.txt", "bc.txt"},
      {"..", "添付ファイル3"},        {"dir/", "添付ファイル3"},  {"見積書.pdf", "見積書.pdf"}};
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(MailAttachmentFileName(QString::fromUtf8(name), 2), QString::fromUtf8(expected))
        << name;
}

}  // namespace
}  // namespace pelok
