// Received mail: any bytes read as a message (MessageToMail), shown by the viewer
// (SaveMailForViewer) and read as an outside reservation notice without harm; a header
// text written for the wire reads back as it was.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/hotpepper.h"
#include "app/mailmessage.h"
#include "fuzz/fuzzing.h"
#include "lib/fileutils.h"
#include "lib/mails.h"

namespace {

// The files one input leaves in the temporary folder are removed before the next.
void ClearTemporaryFolder() {
  static const QString folder = [] {
    const QString path = QDir::tempPath() + QStringLiteral("/pelok-mailfuzz-") +
                         QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(path);
    pelok::SetTemporaryFolder(path);
    return path;
  }();
  QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
}

void CheckHeaderRoundTrip(const QString& AInput) {
  // A header value is one line: control characters and blanks at its ends are not kept.
  QString text;
  for (const QChar c : AInput)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7f) text += c;
  text = text.trimmed();
  const QByteArray encoded = pelok::EncodeMailHeader(text);
  const QString decoded = pelok::DecodeMailHeader(encoded);
  if (decoded != text) pelok::fuzz::Fail("an encoded header reads back differently", text, decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  ClearTemporaryFolder();
  const QByteArray source = pelok::fuzz::Bytes(AData, ASize);
  pelok::TMailMessage message(source);
  pelok::TMail mail;
  pelok::MessageToMail(message, mail);
  pelok::TStringList attachments;
  QString mainFile;
  pelok::TTemporaryFiles files;
  try {
    pelok::SaveMailForViewer(message, &attachments, mainFile, &files);
    // The viewer opens the page and each listed file by the names it was given.
    if (!QFile::exists(mainFile))
      pelok::fuzz::Fail("the page was not written", mainFile, QString());
    for (int i = 0; i < attachments.Count(); ++i)
      if (attachments.Names(i).isEmpty() || !QFile::exists(attachments.ValueFromIndex(i)))
        pelok::fuzz::Fail("a listed attachment has no name or no file", QString(),
                          attachments.Strings(i));
  } catch (const pelok::EInOutError&) {
    // a file that could not be written: the viewer reports it
  }
  pelok::THotpepperMailFilter filter;
  filter.GetHotpepperData(mail);
  pelok::THotpepperMailData raw;
  pelok::ParseHotpepperMail(
      pelok::fuzz::Text(AData, ASize).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))), raw);
  raw.getInfo();
  // A header is at most a few hundred characters; the cut never splits a surrogate pair.
  QString header = pelok::fuzz::Text(AData, ASize).left(300);
  if (!header.isEmpty() && header.back().isHighSurrogate()) header.chop(1);
  CheckHeaderRoundTrip(header);
  return 0;
}
