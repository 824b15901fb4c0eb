/*
 * Clears group and other permission bits process-wide; child processes inherit the mask.
 */
#include "lib/filemodes.h"

#include <sys/stat.h>

namespace pelok {

void RestrictNewFileModes() {
  ::umask(S_IRWXG | S_IRWXO);
}

}  // namespace pelok
