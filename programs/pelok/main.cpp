// The main program pelok: the salon's whole application.

#include <utility>

#include "programs/pelok/registrations.h"
#include "ui/shell/pelokmain.h"

int main(int argc, char** argv) {
  // RunPelok sets up the heap itself, before the application allocates.
  pelok::TRunPelokOptions options;
  options.Registrations = pelok::PelokRegistrations();
  return pelok::RunPelok(argc, argv, std::move(options));
}
