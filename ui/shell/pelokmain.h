#pragma once
// The entry of the main program: the desktop application with its style and
// title, the program-wide registrations, the main window with its start-up, and
// the event loop.

#include <functional>
#include <vector>

#include "app/application.h"
#include "ui/shell/screenregistry.h"
#include "ui/toolkit/guiapplication.h"

namespace pelok {

class TPelokStartUp;

struct TRunPelokOptions {
  // The feature folders' registrations, run in order into the program's registries after
  // the program-wide ones.
  std::vector<TFeatureRegistration> Registrations;
  // Passed to the application object; its Arguments are taken from the command
  // line.
  TApplicationOptions ApplicationOptions;
  // Runs right after the application object is made (tests install their doubles).
  std::function<void(TPelokApplication&)> AfterApplication;
  // Runs in the event loop once the main window is shown and has painted and the home
  // screen is open (tests and the start-up benchmark end the loop from here).
  std::function<void(TPelokStartUp&)> AfterShow;
};

// Returns the exit code: 0 after a normal end or a cancelled shop selection, 1
// when the database could not be reached or the start-up failed.
int RunPelok(int argc, char** argv, TRunPelokOptions AOptions = {});

// The program-wide registrations of the start, in their order: the card
// reader-writer's library, the reader types, the widgets that exist.
void RegisterProgramUnits();

}  // namespace pelok
