#pragma once
// A received or stored mail message as its source bytes, read with GMime for its MIME
// structure. Every charset conversion (bodies, encoded words, header bytes) goes through
// lib/encoding.h and ICU, never GMime's iconv, which loses the Windows characters of
// ISO-2022-JP and CP932 mail (①, 髙). A message comes from outside: nothing in it may
// crash the reader, and unreadable parts read as empty.

#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct _GMimeMessage GMimeMessage;

namespace pelok {

class TMail;
class TStringList;
class TTemporaryFiles;

// The text of AData in the charset named by a MIME label (ISO-2022-JP, Shift_JIS and its
// Windows names, UTF-8, and whatever ICU knows); an unknown label reads as UTF-8.
QString DecodeMailCharset(const QByteArray& AData, const QByteArray& ACharset);
// A header value as it stands in the message: folding undone, encoded words ("B" and
// "Q") decoded, bytes outside ASCII read as ISO-2022-JP, UTF-8 or CP932.
QString DecodeMailHeader(const QByteArray& ARaw);
// A header value for the wire: unchanged when it is printable ASCII, else "B" encoded
// words of ISO-2022-JP, or of UTF-8 when ISO-2022-JP cannot carry the text (𠮷, emoji),
// each at most 75 characters, joined by folding. CR and LF are removed first.
QByteArray EncodeMailHeader(const QString& AText);
// True when ISO-2022-JP (with the Windows extensions) carries the text unchanged.
bool FitsIso2022Jp(const QString& AText);
// True when AName may stand as a header field's name (printable ASCII without ":").
bool IsMailHeaderName(const QString& AName);

class TMailMessage {
 public:
  TMailMessage();
  explicit TMailMessage(const QByteArray& ASource);
  ~TMailMessage();
  TMailMessage(const TMailMessage&) = delete;
  TMailMessage& operator=(const TMailMessage&) = delete;

  // Replaces the message; false when the file cannot be read (the message is then empty).
  bool LoadFromFile(const QString& AFileName);
  void SetSource(const QByteArray& ASource);
  const QByteArray& Source() const { return FSource; }
  GMimeMessage* Message() const { return FMessage; }

  // The decoded value of the first top-level header of that name (ignoring case).
  QString Header(const QString& AName) const;
  // Removes every top-level header of these names (ignoring case); the rest of the
  // source stays byte for byte.
  void RemoveHeaders(const QStringList& ANames);
  // Replaces the headers of that name by one "name: value" line (the value encoded as
  // EncodeMailHeader does) at the end of the header block.
  void SetHeader(const QString& AName, const QString& AValue);

 private:
  void Parse();

  QByteArray FSource;
  GMimeMessage* FMessage = nullptr;
};

// The address of the message's (first) sender.
QString MessageSenderAddress(const TMailMessage& AMessage);

// Fills AMail from the message: IDs, sender, recipients, subject, body (a multipart
// message gives the texts of its text parts, depth first, each after CR LF), priority,
// In-Reply-To, date, the destination headers; then Source (the message's bytes, kept in
// memory for the mailbox), Size and HasAttached. Nothing is written to disk.
void MessageToMail(const TMailMessage& AMessage, TMail& AMail);

// The name a sender gave an attachment as a file name of its own: its last segment (after
// "/" or "\\"), without the characters a file name cannot hold; "." and ".." give "".
QString SafeAttachmentName(const QString& AName);

// Writes what the mail viewer shows to temporary files and returns the main file's
// name in AMainFileName: ".html" when the text that makes the page is text/html, else
// ".txt", so plain text is never rendered as a page; a mail without text gets an empty
// page. Every other part is saved; the page's whole "cid:" references to a part's
// Content-ID point to its file instead, and the parts the page does not show are listed
// in AAttachments (when given) as display name and file, one a line. The list's
// NameValueSeparator becomes "|", which no display name holds: read it with Names and
// ValueFromIndex. The files are the user's only and belong to AFiles, which removes them
// when the viewer is done; without it they stay until the program ends. File errors raise
// EInOutError.
void SaveMailForViewer(const TMailMessage& AMessage, TStringList* AAttachments,
                       QString& AMainFileName, TTemporaryFiles* AFiles = nullptr);

}  // namespace pelok
