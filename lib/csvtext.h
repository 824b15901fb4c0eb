#pragma once
// The cells and lines of every CSV file the program exports (grids, customer lists, data
// exports), so that a spreadsheet opens each cell as the value it shows and never runs one
// as a formula.

#include <QString>
#include <QStringList>

namespace pelok {

// AText as a CSV cell: a text that a spreadsheet would read as a formula (it starts with
// "=", "+", "-", "@", a tab or a carriage return; "=HYPERLINK(...)" in a customer's name
// would send the neighbouring cells away on a click) gets a leading "'", so it opens as
// text. A number or a time with its sign ("-5", "+1,234.5", "-12.5%", "-1:30") is a value,
// not a formula, and stays as it is.
QString CsvCellText(const QString& AText);
// One line of a CSV export: every value through CsvCellText, joined by CommaText.
QString CsvLine(QStringList AValues);

}  // namespace pelok
