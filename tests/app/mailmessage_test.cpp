/*
 * Turns raw mail bytes into TMail objects and viewer files and checks the result, along with the
 * encoding, decoding and replacing of headers. The source comes from a fixture or is assembled in
 * the test, then goes into a TMailMessage. From there MessageToMail fills a TMail in memory, while
 * SaveMailForViewer writes a page file and numbered files for further parts, and lists attachments
 * as name and path pairs. Tests that count files on disk first point the temporary folder at a
 * fresh directory, since that folder is shared state outside the message.
 */
#include "app/mailmessage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/hotpepper.h"
#include "lib/datetime.h"
#include "lib/encoding.h"
#include "lib/fileutils.h"
#include "lib/mails.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// An empty fixture is reported with its name, but the calling test runs on: the function returns a
// value, so the fatal ASSERT macros cannot be used in it.
QByteArray Fixture(const char* AName) {
  const QByteArray data = test::TestDataBytes(QStringLiteral("mail/") + QString::fromLatin1(AName));
  EXPECT_FALSE(data.isEmpty()) << AName;
  return data;
}

// The mail read from a fixture.
std::unique_ptr<TMail> ReadMail(const QByteArray& ASource) {
  // The message dies when this function returns, so the TMail has to hold its own data for the
  // checks that follow.
  TMailMessage message(ASource);
  auto mail = std::make_unique<TMail>();
  MessageToMail(message, *mail);
  return mail;
}

// Page files start with the UTF-8 byte order mark. Its three bytes are checked and then cut off,
// so callers compare the text alone.
QString ReadUtf8File(const QString& AFileName) {
  QByteArray data = test::ReadFileBytes(AFileName);
  EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF")) << AFileName.toStdString();
  return QString::fromUtf8(data.mid(3));
}

// The characters ① and 髙 are not in the plain JIS X 0208 set; they come from the NEC and IBM
// extensions that Windows code pages carry. A strict ISO-2022-JP or Shift_JIS decoder would lose
// them, so they show that the wider tables are used.
TEST(MailMessage, JapaneseMailsReadWithTheirWindowsCharacters) {
  const auto jis = ReadMail(Fixture("iso2022jp.eml"));
  EXPECT_EQ(jis->Subject(), QStringLiteral("ご予約の確認①"));
  EXPECT_EQ(jis->FromName(), QStringLiteral("予約センター①"));
  EXPECT_EQ(jis->FromAddress(), QStringLiteral("center@example.jp"));
  // The list's text ends each entry with CR LF. A recipient with a name reads as name<address>
  // without a space between them, one without a name as the bare address.
  EXPECT_EQ(jis->ToList().Text(),
            QStringLiteral("山田<yamada@example.jp>\r\nsecond@example.jp\r\n"));
  EXPECT_EQ(jis->CCList().Text(), QStringLiteral("cc@example.jp\r\n"));
  EXPECT_EQ(jis->Body(), QStringLiteral("山田様\r\n①番でお待ちしております。\r\n"));
  // Ids are compared without the angle brackets that mail headers put around them.
  EXPECT_EQ(jis->MessageId(), QStringLiteral("jis-1@example.jp"));
  EXPECT_EQ(jis->ParentMessageId(), QStringLiteral("parent-1@example.jp"));
  // This differs from the 2 that a mail without the header gets below, so the value cannot be a
  // mere default.
  EXPECT_EQ(jis->Priority(), 0);
  EXPECT_EQ(jis->SendTime(), EncodeDateTime(2024, 1, 15, 10, 30, 0, 0));
  EXPECT_FALSE(jis->HasAttached());

  const auto sjis = ReadMail(Fixture("shiftjis.eml"));
  EXPECT_EQ(sjis->Subject(), QStringLiteral("お知らせ①"));
  EXPECT_EQ(sjis->Body(), QStringLiteral("髙橋です①\r\n"));
  EXPECT_EQ(sjis->Priority(), 2);  // no X-Priority: normal
}

TEST(MailMessage, EncodedHeadersReadBackWhateverTheCharset) {
  struct TCase {
    QString Text;
  };
  // Each text strains another rule: pure ASCII, Windows-only kanji, characters beyond CP932 that
  // need surrogate pairs together with address list punctuation, 40 kanji that force folding, and
  // plain text shaped like an encoded word. The last must itself be encoded, or reading it would
  // give "looks encoded but is not".
  for (const QString& text : {QStringLiteral("plain ascii"), QStringLiteral("予約①髙橋 様のご来店"),
                              QStringLiteral("𠮷野家🍣とカンマ, \"引用\" <山>"),
                              QString(40, QChar(0x9AD9)) + QStringLiteral("長い件名①"),
                              QStringLiteral("=?utf-8?Q?looks_encoded?= but is not")}) {
    const QByteArray encoded = EncodeMailHeader(text);
    // Splitting at LF leaves the CR on folded lines, so 77 is the 76 characters that RFC 2047
    // allows plus that CR.
    for (const QByteArray& line : encoded.split('\n')) EXPECT_LE(line.size(), 77) << line.data();
    EXPECT_EQ(DecodeMailHeader(encoded), text);
    // An encoded name in an address list stays one name.
    const QByteArray source =
        "From: " + encoded + " <a@example.jp>\r\nSubject: " + encoded + "\r\n\r\nbody\r\n";
    const auto mail = ReadMail(source);
    EXPECT_EQ(mail->Subject(), text);
    // Angle brackets in a name would move the address: they become full-width.
    EXPECT_EQ(mail->FromName(), QString(text)
                                    .replace(QLatin1Char('<'), QStringLiteral("＜"))
                                    .replace(QLatin1Char('>'), QStringLiteral("＞")));
    EXPECT_EQ(mail->FromAddress(), QStringLiteral("a@example.jp"));
  }
  // Line breaks are dropped from header text. If one passed through, the header would end there
  // and the rest would read as a header of its own.
  EXPECT_EQ(EncodeMailHeader(QStringLiteral("a\r\nb\nc")), QByteArray("abc"));
}

TEST(MailMessage, MultipartBodyIsEveryTextPartAfterCrLf) {
  const auto alternative = ReadMail(Fixture("alternative.eml"));
  // Each text part adds a CR LF and then its own text, so the body starts with an empty line. Both
  // alternatives are kept, the plain text first and the HTML after it.
  EXPECT_EQ(alternative->Body(), QStringLiteral("\r\nお知らせ\r\n<p>お知らせ</p>"));
  EXPECT_EQ(alternative->FromName(), QStringLiteral("News"));
  EXPECT_FALSE(alternative->HasAttached());
  const auto related = ReadMail(Fixture("related_cid.eml"));
  EXPECT_EQ(related->Body(), QStringLiteral("\r\n<p><img src=\"cid:logo.1@example.jp\">ロゴ</p>"));
  // The picture and the PDF of this mail count as attached here, although the viewer later lists
  // just the PDF because the page shows the picture.
  EXPECT_TRUE(related->HasAttached());
}

// The temporary folder starts empty, so a file written while the mail is read would show up in the
// last check.
TEST(MailMessage, TheMailHoldsTheSourceAndItsSizeAndNoFileIsWritten) {
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  SetTemporaryFolder(temporary.path());
  const QByteArray source = Fixture("iso2022jp.eml");
  TMailMessage message(source);
  TMail mail;
  MessageToMail(message, mail);
  EXPECT_EQ(mail.Source(), source);
  // The size counts the bytes of the source, not the characters of the decoded text.
  EXPECT_EQ(mail.Size(), source.size());
  EXPECT_TRUE(mail.FileName().isEmpty());
  EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

// The viewer's files are the user's only and go when the viewer is done with them.
TEST(MailMessage, ViewerFilesAreTheUsersOnlyAndGoWithTheirHolder) {
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  SetTemporaryFolder(temporary.path());
  TMailMessage message(Fixture("related_cid.eml"));
  TStringList attachments;
  QString main;
  {
    // This scope ends the holder's life before the folder is checked again. The path in main
    // outlives it and then names a file that is gone, so a page must not be opened after its
    // holder has been destroyed.
    TTemporaryFiles files;
    SaveMailForViewer(message, &attachments, main, &files);
    EXPECT_EQ(files.Files().size(), 3);  // the page, the picture and the attachment
    EXPECT_TRUE(files.Files().contains(main));
    // Qt reports the owner's rights in a separate group of bits, 0x7000. The mask leaves user,
    // group and others, so the comparison demands read and write for the user and no right at all
    // for the rest.
    for (const QString& name : files.Files())
      EXPECT_EQ(QFileInfo(name).permissions() & 0x0777,
                QFileDevice::ReadUser | QFileDevice::WriteUser)
          << name.toStdString();
    // The folder holds as many files as the holder knows, so none was written that the holder
    // would leave behind.
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files).size(), 3);
  }
  EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

TEST(MailMessage, HeadersAreReplacedAndRemovedWithoutTouchingTheRest) {
  TMailMessage message(Fixture("forged_customer.eml"));
  // The name is given in capitals while the check below looks for X-Pelok-Customer, so removal has
  // to ignore case.
  message.RemoveHeaders({QStringLiteral("X-PELOK-CUSTOMER")});
  message.SetHeader(QStringLiteral("X-PELOK-DESTINATIONNAME"), QStringLiteral("山田①"));
  EXPECT_FALSE(message.Source().contains("X-Pelok-Customer"));
  // One occurrence means that setting a header replaces an earlier one instead of adding a second
  // line.
  EXPECT_EQ(message.Source().count("X-PELOK-DESTINATIONNAME"), 1);
  // The lookup ignores case too, and it decodes the value, which comes back as the text that was
  // set.
  EXPECT_EQ(message.Header(QStringLiteral("x-pelok-destinationname")), QStringLiteral("山田①"));
  EXPECT_TRUE(message.Source().endsWith("\r\n\r\nfile me under a customer\r\n"));
}

TEST(MailMessage, ViewerWritesThePageAndTheParts) {
  TStringList attachments;
  QString main;
  {
    TMailMessage message(Fixture("related_cid.eml"));
    // Without a holder argument the written files stay, so the checks below can read them after
    // the call.
    SaveMailForViewer(message, &attachments, main);
    ASSERT_TRUE(main.endsWith(QStringLiteral(".html")));
    // Cutting ".html" leaves the base name that the page shares with its parts. Counting from the
    // page as 0, the picture gets .1 and the PDF .2.
    const QString base = main.chopped(5);
    // The picture is the page's second part (position 1), its reference points there.
    const QString picture = base + QStringLiteral(".1");
    // The cid reference becomes a bare file name, which works because the page and the picture lie
    // in the same folder.
    EXPECT_EQ(ReadUtf8File(main), QStringLiteral("<p><img src=\"") + QFileInfo(picture).fileName() +
                                      QStringLiteral("\">ロゴ</p>"));
    EXPECT_TRUE(test::ReadFileBytes(picture).startsWith("\x89PNG"));
    // The page shows the picture, so it is not listed; the PDF is the one attachment left.
    ASSERT_EQ(attachments.Count(), 1);
    EXPECT_EQ(attachments.Names(0), QStringLiteral("予約表.pdf"));
    EXPECT_EQ(attachments.ValueFromIndex(0), base + QStringLiteral(".2"));
    EXPECT_EQ(test::ReadFileBytes(base + QStringLiteral(".2")), QByteArray("%PDF-1.4 test"));
  }
  {
    TMailMessage message(Fixture("delivery_report.eml"));
    // The list still holds the PDF of the previous mail. The count of 2 below shows that the call
    // starts the list afresh instead of adding to it.
    SaveMailForViewer(message, &attachments, main);
    EXPECT_TRUE(main.endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(ReadUtf8File(main), QStringLiteral("The mail could not be delivered."));
    const QString base = main.chopped(4);
    ASSERT_EQ(attachments.Count(), 2);
    EXPECT_EQ(attachments.Names(0), QStringLiteral("未送信レポート.txt"));
    EXPECT_EQ(attachments.ValueFromIndex(0), base + QStringLiteral(".1"));
    EXPECT_EQ(attachments.Names(1), QStringLiteral("未送信メール.eml"));
    EXPECT_EQ(attachments.ValueFromIndex(1), base + QStringLiteral(".2"));
    EXPECT_TRUE(test::ReadFileBytes(base + QStringLiteral(".1")).contains("Status: 5.1.1"));
  }
  {
    // The HTML alternative comes last and makes the page.
    TMailMessage message(Fixture("alternative.eml"));
    // The attachment list may be null; the page is written all the same.
    SaveMailForViewer(message, nullptr, main);
    EXPECT_TRUE(main.endsWith(QStringLiteral(".html")));
    EXPECT_EQ(ReadUtf8File(main), QStringLiteral("<p>お知らせ</p>"));
  }
  // A single part is a page only when it is HTML.
  for (const auto& [type, extension] :
       {std::pair{"text/plain", ".txt"}, std::pair{"text/html", ".html"}}) {
    // The content is the same for both types and is written unchanged, so the extension alone
    // decides whether a viewer treats it as markup. A plain text with a script tag must therefore
    // not become an .html file.
    TMailMessage message(QByteArray("Subject: x\r\nContent-Type: ") + type +
                         "; charset=utf-8\r\n\r\n<script>alert(1)</script>\r\n");
    SaveMailForViewer(message, nullptr, main);
    EXPECT_TRUE(main.endsWith(QString::fromLatin1(extension))) << type;
    // The closing CR LF stays because this mail has no boundary. In a multipart mail the line
    // break before a boundary belongs to the boundary and is not part of the text.
    EXPECT_EQ(ReadUtf8File(main), QStringLiteral("<script>alert(1)</script>\r\n"));
  }
}

// A mail of a short text and one more part with AHeaders (each line ending in CR LF), whose
// content travels in Base64.
QByteArray MixedMail(const QByteArray& AHeaders, const QByteArray& AContent) {
  // AHeaders goes straight between the boundary line and the Content-Transfer-Encoding line. If
  // its last CR LF were missing, the two headers would run together into one line.
  return "From: a@example.jp\r\nSubject: x\r\nMIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
         "--b\r\nContent-Type: text/plain; charset=iso-2022-jp\r\n\r\n" +
         EncodeIso2022Jp(QStringLiteral("添付します")) + "\r\n--b\r\n" + AHeaders +
         "Content-Transfer-Encoding: base64\r\n\r\n" + AContent.toBase64() + "\r\n--b--\r\n";
}

// Letters, digits and the signs - . _ ~ stay as they are, and other bytes become %XX, as RFC 2231
// values need. The escape byte of ISO-2022-JP, for example, becomes %1B.
QByteArray Percent(const QByteArray& ABytes) {
  return ABytes.toPercentEncoding();
}

// Each row gives the headers of one attachment part and the name expected from them. All rows run
// through the same mail and the same checks, so a new way of writing names needs just a new row.
TEST(MailMessage, AttachmentNamesReadAsJapaneseMailersWriteThem) {
  const QString longName = QStringLiteral("2024年3月度売上報告書店舗別集計.xlsx");
  const QByteArray longWords = EncodeMailHeader(longName);
  ASSERT_GT(longWords.count("=?"), 1);  // the writer spreads it over several words
  const QByteArray mitsumori = EncodeIso2022Jp(QStringLiteral("見積①.pdf"));
  // Cutting these bytes after 6 leaves the three-byte escape sequence, the two bytes of 髙 and the
  // first byte of 橋. Neither section can be decoded alone, so the sections have to be put in order
  // and joined as bytes before the charset named in section 0 is applied.
  const QByteArray takahashi = EncodeIso2022Jp(QStringLiteral("髙橋様_見積①.pdf"));
  const QByteArray pdf = "Content-Type: application/pdf\r\nContent-Disposition: attachment;";
  // The name is inserted as it stands, without escaping, so a row can place raw bytes or a
  // backslash pair between the quotes.
  const auto quoted = [&](const QByteArray& AName) {
    return pdf + " filename=\"" + AName + "\"\r\n";
  };
  // What serves the failure trace alone. In the backslash row, 表 is 95 5C in Shift_JIS, so a
  // backslash byte stands right before the closing quote. A reader that takes it for an escape
  // would swallow the quote and run on into "size=12". In the row with two names, the RFC 2231
  // form wins over the plain one.
  const struct {
    const char* What;
    QByteArray Headers;
    QString Name;
  } cases[] = {
      {"several ISO-2022-JP words in one quoted name",
       "Content-Type: application/octet-stream; name=\"" + longWords +
           "\"\r\nContent-Disposition: attachment;\r\n filename=\"" + longWords + "\"\r\n",
       longName},
      {"several words in the type's name only",
       "Content-Type: application/octet-stream;\r\n name=\"" + longWords + "\"\r\n", longName},
      {"an unquoted encoded word",
       pdf + " filename=" + EncodeMailHeader(QStringLiteral("見積①.pdf")) + "\r\n",
       QStringLiteral("見積①.pdf")},
      {"a NEC special character", quoted(EncodeMailHeader(QStringLiteral("見積①.pdf"))),
       QStringLiteral("見積①.pdf")},
      {"an IBM extension kanji", quoted(EncodeMailHeader(QStringLiteral("髙橋様_見積.pdf"))),
       QStringLiteral("髙橋様_見積.pdf")},
      {"RFC 2231 in ISO-2022-JP",
       pdf + "\r\n filename*=ISO-2022-JP''" + Percent(mitsumori) + "\r\n",
       QStringLiteral("見積①.pdf")},
      {"RFC 2231 sections cut inside a kanji, out of order",
       pdf + "\r\n filename*1*=" + Percent(takahashi.mid(6)) + ";\r\n filename*0*=iso-2022-jp'ja'" +
           Percent(takahashi.left(6)) + "\r\n",
       QStringLiteral("髙橋様_見積①.pdf")},
      {"RFC 2231 sections, one of them plain",
       pdf + "\r\n filename*0*=utf-8''%E6%96%99%E9%87%91; filename*1=\"_2024.pdf\"\r\n",
       QStringLiteral("料金_2024.pdf")},
      {"RFC 2231 before the plain name",
       pdf + " filename=\"old.pdf\";\r\n filename*=shift_jis''" +
           Percent(EncodeCp932(QStringLiteral("髙橋.pdf"))) + "\r\n",
       QStringLiteral("髙橋.pdf")},
      {"raw Shift_JIS bytes", quoted(EncodeCp932(QStringLiteral("見積①.pdf"))),
       QStringLiteral("見積①.pdf")},
      {"raw Shift_JIS bytes ending in a backslash byte",
       pdf + " filename=\"" + EncodeCp932(QStringLiteral("ソフト表")) + "\"; size=12\r\n",
       QStringLiteral("ソフト表")},
      {"raw UTF-8 bytes", quoted(QStringLiteral("請求書.pdf").toUtf8()),
       QStringLiteral("請求書.pdf")},
      {"a quoted pair and the list's separator",
       quoted(EncodeMailHeader(QStringLiteral("料金=2024")) + "\\.pdf"),
       QStringLiteral("料金=2024.pdf")},
  };
  const QByteArray content("%PDF-1.4 \x00\xff content", 22);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TMailMessage message(MixedMail(c.Headers, content));
    TStringList attachments;
    QString main;
    SaveMailForViewer(message, &attachments, main);
    // A wrong count ends the whole test, because the lines below read entry 0.
    ASSERT_EQ(attachments.Count(), 1);
    EXPECT_EQ(attachments.Names(0), c.Name);
    EXPECT_EQ(test::ReadFileBytes(attachments.ValueFromIndex(0)), content);
    // The path must be found by the whole name even if that contains the list's own separator.
    // Cutting the entry of 料金=2024.pdf at its first = would give the name 料金 and a wrong path.
    EXPECT_EQ(attachments.Values(c.Name), attachments.ValueFromIndex(0));
    // The text part arrives as ISO-2022-JP and is stored as UTF-8. It has no trailing line break,
    // as that one belongs to the boundary.
    EXPECT_EQ(ReadUtf8File(main), QStringLiteral("添付します"));
  }
}

TEST(MailMessage, ViewerReplacesWholeContentIdReferencesOnly) {
  // The id img1 is also the start of img11, img12 and img1.png. A plain text replacement would
  // turn cid:img11 into the first picture's file name followed by a stray 1.
  const QByteArray html =
      "<img src=\"cid:img1\"><img src=\"cid:img11\"><p style=\"background:url(cid:img1)\">"
      "<img src='cid:img1.png'><img src=\"cid:img12\">";
  // The page is part 0, the pictures are 1 and 2 and the PDF is 3. The pictures hold different
  // words, so reading a file back tells which part it came from.
  const QByteArray source =
      "From: a@example.jp\r\nSubject: x\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/related; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n" +
      html +
      "\r\n--b\r\nContent-Type: image/png\r\nContent-ID: <img1>\r\n\r\nfirst\r\n"
      "--b\r\nContent-Type: image/png\r\nContent-ID: <img11>\r\n\r\neleventh\r\n"
      "--b\r\nContent-Type: application/pdf; name=\"" +
      EncodeMailHeader(QStringLiteral("資料.pdf")) +
      "\"\r\nContent-ID: <doc@example.jp>\r\n\r\ndocument\r\n--b--\r\n";
  TMailMessage message(source);
  TStringList attachments;
  QString main;
  SaveMailForViewer(message, &attachments, main);
  ASSERT_TRUE(main.endsWith(QStringLiteral(".html")));
  // References inside the page use the bare file name, while the attachment list holds the full
  // path.
  const QString base = QFileInfo(main.chopped(5)).fileName();
  const QString first = base + QStringLiteral(".1"), eleventh = base + QStringLiteral(".2");
  // %1 appears twice because img1 is used both in a tag and in a style. The last two references
  // match no part and stay exactly as written.
  EXPECT_EQ(ReadUtf8File(main), QStringLiteral("<img src=\"%1\"><img src=\"%2\"><p "
                                               "style=\"background:url(%1)\"><img "
                                               "src='cid:img1.png'><img src=\"cid:img12\">")
                                    .arg(first, eleventh));
  EXPECT_EQ(test::ReadFileBytes(main.chopped(5) + QStringLiteral(".2")), QByteArray("eleventh"));
  // A part with a Content-ID that the page does not show is an attachment.
  ASSERT_EQ(attachments.Count(), 1);
  EXPECT_EQ(attachments.Names(0), QStringLiteral("資料.pdf"));
  EXPECT_EQ(attachments.ValueFromIndex(0), main.chopped(5) + QStringLiteral(".3"));
}

// A mail that is nothing but an attachment: the page is written (empty) and the attachment
// is listed, whether the attachment stands in a multipart or is the whole message.
TEST(MailMessage, ViewerShowsAMailThatIsOnlyAnAttachment) {
  const QByteArray content("%PDF-1.4 \x00\xff only", 19);
  // The part ends in CR LF, so a boundary can follow it directly. It starts with headers, so it
  // can also follow the mail's own header lines and make up the whole message.
  const QByteArray part =
      "Content-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"" +
      EncodeMailHeader(QStringLiteral("見積①.pdf")) +
      "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + content.toBase64() + "\r\n";
  const QByteArray header = "From: a@example.jp\r\nSubject: x\r\nMIME-Version: 1.0\r\n";
  for (const QByteArray& source :
       {header + "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n" + part +
            "--b--\r\n",
        header + part}) {
    SCOPED_TRACE(source.constData());
    TMailMessage message(source);
    TStringList attachments;
    QString main;
    SaveMailForViewer(message, &attachments, main);
    EXPECT_TRUE(main.endsWith(QStringLiteral(".txt")));
    // The page file still carries the byte order mark, which ReadUtf8File demands, and nothing
    // after it.
    EXPECT_EQ(ReadUtf8File(main), QString());
    ASSERT_EQ(attachments.Count(), 1);
    EXPECT_EQ(attachments.Names(0), QStringLiteral("見積①.pdf"));
    EXPECT_EQ(test::ReadFileBytes(attachments.ValueFromIndex(0)), content);
    // The mail's own flag has to agree with the viewer's list in both layouts.
    EXPECT_TRUE(ReadMail(source)->HasAttached());
  }
}

TEST(MailMessage, DamagedMailsReadWithoutFailing) {
  for (const char* name : {"bad_base64.eml", "unknown_charset.eml", "broken_boundary.eml"}) {
    const QByteArray source = Fixture(name);
    const auto mail = ReadMail(source);
    // Damage further down must not cost the sender, which is read from the headers.
    EXPECT_EQ(mail->FromAddress(), QStringLiteral("a@example.jp")) << name;
    TStringList attachments;
    QString main;
    TMailMessage message(source);
    // The result is not checked here: the call just has to return, whatever the damage.
    SaveMailForViewer(message, &attachments, main);
  }
  // What can be decoded of the damaged Base64 is kept, instead of the whole body being dropped.
  EXPECT_TRUE(ReadMail(Fixture("bad_base64.eml"))->Body().startsWith(QStringLiteral("あ")));
  EXPECT_TRUE(ReadMail(Fixture("broken_boundary.eml"))
                  ->Body()
                  .contains(QStringLiteral("unterminated part")));
  EXPECT_TRUE(ReadMail(Fixture("unknown_charset.eml"))->Body().contains(QStringLiteral("abc")));

  // Nesting without end: read to a depth, never to the end of the stack. Past a couple of
  // hundred multipart headers, however they are written, the body reads as one plain text.
  for (const auto& [depth, type] :
       {std::pair{40, "multipart/mixed"}, std::pair{5000, "multipart/mixed"},
        std::pair{5000, "MULTIPART/MIXED"}, std::pair{5000, "Multipart/Mixed"}}) {
    QByteArray source = "From: a@example.jp\r\nSubject: deep\r\n";
    // Each round opens one more level and closes none. Round 0 writes a header with boundary "b0",
    // an empty line and the line --b0, after which round 1 begins with its own header.
    for (int i = 0; i < depth; ++i)
      source += QByteArray("Content-Type: ") + type + "; boundary=\"b" + QByteArray::number(i) +
                "\"\r\n\r\n--b" + QByteArray::number(i) + "\r\n";
    source += "Content-Type: text/plain\r\n\r\ninnermost\r\n";
    const auto mail = ReadMail(source);
    EXPECT_EQ(mail->Subject(), QStringLiteral("deep"));
    // At 40 levels just the subject is checked. At 5000 the body reads as plain text, so it has to
    // end with the innermost line including its CR LF.
    if (depth > 200) {
      EXPECT_TRUE(mail->Body().endsWith(QStringLiteral("innermost\r\n"))) << type;
    }
    TMailMessage message(source);
    QString main;
    // The viewer walks the same nesting by its own call, so it has to come back from it as well.
    SaveMailForViewer(message, nullptr, main);
  }
  // Nothing at all.
  const auto empty = ReadMail(QByteArray());
  // Empty input still gives a usable TMail with an empty subject.
  EXPECT_TRUE(empty->Subject().isEmpty());
}

// Inputs the fuzzing found, replayed the way the harness reads them.
TEST(MailMessage, FuzzFindingsReadWithoutFailing) {
  const QDir folder(test::TestDataDir() + QStringLiteral("/fuzz"));
  const QStringList names = folder.entryList(QDir::Files);
  // A missing folder also gives an empty list, and the loop would then pass without having read
  // anything.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    const QByteArray source = test::ReadFileBytes(folder.filePath(name));
    const auto mail = ReadMail(source);
    TMailMessage message(source);
    TStringList attachments;
    QString main;
    SaveMailForViewer(message, &attachments, main);
    THotpepperMailData notice;
    // Splitting at LF leaves a CR at the end of lines that had one. The notice is not looked at,
    // as the parser just has to return.
    ParseHotpepperMail(QString::fromUtf8(source).split(QLatin1Char('\n')), notice);
    QString header;
    // Control characters are dropped and the ends trimmed first, since the encoder removes line
    // breaks and the text could then not come back unchanged.
    for (const QChar c : QString::fromUtf8(source).left(299))
      if (c.unicode() >= 0x20 && c.unicode() != 0x7f) header += c;
    header = header.trimmed();
    EXPECT_EQ(DecodeMailHeader(EncodeMailHeader(header)), header) << name.toStdString();
  }
}

}  // namespace
}  // namespace pelok
