#pragma once
// The summary of a sales slip: name=value lines stored with every saved slip
// (slip.summary), from which slip lists, the reservation timeline and the viewers show
// a slip without loading its child rows.
//
// Every line is one name, "=" and one value. So that a value never spills onto a line
// of its own (a memo of several lines would otherwise make lines that readers could take
// for real names), values are escaped: "\" is written "\\", a carriage return "\r" and a
// line feed "\n". Visit-kind keys inside names are escaped the same way. Read values with
// ReadSummaryValue (or undo the escape with UnescapeSummaryText).

#include <QByteArrayView>
#include <QString>
#include <string>

namespace pelok {

class TSlip;
class TStringList;

// The summary text of the slip as its figures stand (compute the slip first): lines
// joined by CR LF, the last one ended too.
QString GetSummary(const TSlip& ASlip);

QString EscapeSummaryText(const QString& AValue);
// The inverse of EscapeSummaryText; a "\" before any other character, or at the end,
// is kept as it stands.
QString UnescapeSummaryText(const QString& AValue);
// The same on a value's UTF-8 bytes, appended to AResult (the escapes are ASCII, so the
// bytes of every other character pass unchanged).
void AppendUnescapedSummaryText(QByteArrayView AValue, std::string& AResult);

// The value of the first line whose name equals AName (ASCII letters in either case),
// unescaped; empty when no line has that name.
QString ReadSummaryValue(const TStringList& ASummary, const QString& AName);
// The same as an integer; 0 when missing or not a number.
int ReadSummaryInteger(const TStringList& ASummary, const QString& AName);
// Sets the value of the first line named AName (as ReadSummaryValue finds it), escaped;
// a name without a line gets one at the end.
void WriteSummaryValue(TStringList& ASummary, const QString& AName, const QString& AValue);

}  // namespace pelok
