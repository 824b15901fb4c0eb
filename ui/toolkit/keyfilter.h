#pragma once
// A key filter for edits that take only some characters: a typed character the test
// refuses is dropped. Control characters (backspace), shortcuts (paste, copy) and keys
// without text always pass, so pasted text still reaches the dialog's input check.

#include <QChar>
#include <QString>
#include <functional>

class QWidget;

namespace pelok {

using TCharTest = std::function<bool(QChar)>;

// Installs the filter on AEdit (it lives as long as the edit).
void InstallCharFilter(QWidget* AEdit, TCharTest AAllow);
// The filter that lets only the characters of AChars through.
void AllowOnlyChars(QWidget* AEdit, const QString& AChars);

}  // namespace pelok
