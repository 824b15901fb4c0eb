#pragma once
// The access the programs give to the files and folders they make: logs, printed files
// and generated pages hold the salon's customers and figures, so only the user who runs
// the program may read them, whatever umask the program was started with.

namespace pelok {

// New folders 0700 and new files 0600 from now on (umask 077). Called first in a program.
void RestrictNewFileModes();

}  // namespace pelok
