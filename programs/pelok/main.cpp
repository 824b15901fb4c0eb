// The main program pelok: the salon's whole application.

#include "ui/shell/pelokmain.h"

int main(int argc, char** argv) {
  // RunPelok sets up the heap itself, before the application allocates.
  return pelok::RunPelok(argc, argv);
}
