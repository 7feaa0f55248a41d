#pragma once

// Windows-only steps of the host. Free of Qt so that it compiles with any Windows toolchain;
// on other platforms every function is a harmless no-op.

#include "fensterlogik.h"

#include <string>
#include <vector>

namespace kontorello::runner {

// Attaches to the parent console, or opens one when a debugger is present, so that
// diagnostic output is visible.
void konsoleAnhaengen();

// COM as single-threaded apartment for the UI thread (pickers and shell calls need it).
bool comStarten();
void comBeenden();

// The arguments of the process command line after the program name, as UTF-8.
// Empty on other platforms (the caller uses argv there, which is already UTF-8).
std::vector<std::string> befehlszeilenArgumente();

// The first window rectangle in physical pixels for the monitor nearest to its origin.
Rechteck startRechteckPhysisch();

// Moves the window to the first rectangle, scaled for the monitor nearest to its origin.
void fensterPlatzieren(void *fenster);

// Sets the dark title bar when the user's apps run in dark mode ("AppsUseLightTheme" = 0).
// Nothing changes when the value cannot be read.
void titelleisteAnwenden(void *fenster);

// True for the window messages after which the title bar theme must be applied again.
bool istFarbwechselNachricht(unsigned nachricht, const void *parameter);

} // namespace kontorello::runner
