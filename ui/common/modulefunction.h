#pragma once
// The modules the program opens on first use (the web engine's, the charts'): each offers
// one factory function, found here.

#include <QString>
#include <QtGlobal>

namespace pelok {

// The function AName of the module at AFileName, opened once and never closed (what it made
// may live until the program ends); nullptr with AError set when it fails. A failure is
// remembered too: the module is tried once.
QFunctionPointer ModuleFunction(const QString& AFileName, const char* AName, QString& AError);

}  // namespace pelok
