#pragma once
// The program's temporary folder made for it before its start (fileutils.h holds the rest of
// the temporary folder's rules).

#include <QString>

namespace pelok {

// Marks AFolder as the program's own (the marker file TemporaryFolderMarker) when it is a
// folder, not a link, that holds nothing at all: one made for the program beforehand (by a
// set-up script, say). It is then emptied and removed at the close like a folder the
// program made. A folder with anything in it is left unmarked, and a missing one is not
// made. Whether AFolder is the program's own afterwards.
bool AdoptEmptyTemporaryFolder(const QString& AFolder);

}  // namespace pelok
