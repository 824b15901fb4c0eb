#pragma once
// The modules the program opens on first use (the web engine's, the charts'): each offers
// one factory function, found here.

#include <QString>
#include <QtGlobal>

namespace pelok {

// The function AName of the module at AFileName, opened once and never closed (what it made
// may live until the program ends); nullptr with AError set when it fails. A failure is
// remembered too: the module is tried once. A module that BeginModule is still opening is
// waited for.
QFunctionPointer ModuleFunction(const QString& AFileName, const char* AName, QString& AError);
// Opens the module at AFileName on a thread of its own and returns at once: its libraries
// are loaded and relocated beside the caller's work, and the first ModuleFunction of it finds
// them ready. Nothing when the module was opened or begun before.
void BeginModule(const QString& AFileName);

}  // namespace pelok
