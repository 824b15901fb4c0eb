#pragma once
// Japanese eras: the program's table of eras (明治 to 令和 and 西暦 for the Western
// calendar itself) and the conversions between era years and Western years.

#include <QChar>
#include <QString>

#include "lib/datetime.h"
#include "lib/stringlist.h"

namespace pelok {

// The era table as letter=name lines in this order: M=明治, T=大正, S=昭和, H=平成,
// R=令和, A=西暦. Filled on first use and never changed.
const TStringList& JpEraList();

// The era letter (M, T, S, H, R) and era year of a calendar day; each era starts on its
// first day (大正 on 1912-07-30, 昭和 on 1926-12-25, 平成 on 1989-01-08, 令和 on
// 2019-05-01). Days before 1868-09-08 give "P" and year 0. True when the era year is
// above 0.
bool DateToJpEra(QChar& AEra, int& AYear, TDateTime ADate);
// The Western year of an era year: A gives the year itself; 0 for an unknown letter
// (letters are upper case) and for an era year whose Western year an int cannot hold.
int JpEraToYear(QChar AEra, int AYear);
// Empties AList and adds every era in table order with its index as the attached
// integer: the name alone ("明治") with ANamesOnly, else the whole line ("M=明治").
void AttachJpEras(TStringList& AList, bool ANamesOnly);
// The table index of an era: an era whose letter equals the whole text (ignoring case)
// first, else the first era whose name starts with the text's first character; -1 for
// empty text or no match.
int FindJpEra(const QString& AText);

}  // namespace pelok
