#pragma once
// Reading one column of a result row into the program's value types: the storage topics
// read their rows through these, so NULL and unreadable texts mean the same everywhere.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

// A server date-time text "yyyy-MM-dd[ HH:mm:ss[.ffffff]]" as a date-time; false when the
// text is no such value. Day and time are taken apart, so no time zone rule can move it.
bool ServerTextToDateTime(const QString& AText, TDateTime& AValue);
// The same for a cell's bytes, untrimmed: where it is true, the text form gives the same
// value; where it is false, the text form decides.
bool ServerBytesToDateTime(const char* AData, qsizetype ALength, TDateTime& AValue);

// The row's column by name: NULL or a missing column gives the empty value (0, "",
// false, date-time 0).
QString FieldStr(const TQueryResult& AResult, int ARow, const QString& AName);
qint64 FieldInt(const TQueryResult& AResult, int ARow, const QString& AName);
double FieldFloat(const TQueryResult& AResult, int ARow, const QString& AName);
bool FieldBool(const TQueryResult& AResult, int ARow, const QString& AName);
TDateTime FieldDateTime(const TQueryResult& AResult, int ARow, const QString& AName);
// The same by column index, for loops over many rows that look the index up once.
QString FieldStr(const TQueryResult& AResult, int ARow, int AColumn);
qint64 FieldInt(const TQueryResult& AResult, int ARow, int AColumn);
TDateTime FieldDateTime(const TQueryResult& AResult, int ARow, int AColumn);

// The stamps every stored row carries: deleted, updateKey, registerTime and updateTime.
template <class T>
void ReadRowStamps(const TQueryResult& AResult, int ARow, T& AObject) {
  AObject.SetDeleted(FieldBool(AResult, ARow, QStringLiteral("deleted")));
  AObject.SetUpdateKey(FieldStr(AResult, ARow, QStringLiteral("updateKey")));
  AObject.SetRegisterTime(FieldDateTime(AResult, ARow, QStringLiteral("registerTime")));
  AObject.SetUpdateTime(FieldDateTime(AResult, ARow, QStringLiteral("updateTime")));
}

// "yyyy-MM-dd" and "yyyy-MM-dd HH:nn:ss" texts of the columns the layer writes.
QString SqlDate(TDateTime AValue);
QString SqlDateTime(TDateTime AValue);

}  // namespace pelok
