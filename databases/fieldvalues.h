#pragma once
// The server's texts of dates and date-times, read and written: a result reads its date
// cells through these, and statements get their date values from them.

#include <QString>

#include "lib/datetime.h"

namespace pelok {

// A server date-time text "yyyy-MM-dd[ HH:mm:ss[.ffffff]]" as a date-time; false when the
// text is no such value. Day and time are taken apart, so no time zone rule can move it.
bool ServerTextToDateTime(const QString& AText, TDateTime& AValue);
// The same for a cell's bytes, untrimmed: where it is true, the text form gives the same
// value; where it is false, the text form decides.
bool ServerBytesToDateTime(const char* AData, qsizetype ALength, TDateTime& AValue);

// "yyyy-MM-dd" and "yyyy-MM-dd HH:nn:ss" texts of the columns the layer writes.
QString SqlDate(TDateTime AValue);
QString SqlDateTime(TDateTime AValue);

}  // namespace pelok
