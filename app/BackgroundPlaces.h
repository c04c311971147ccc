#pragma once

#include <QString>

#include "ui/form/StartupBackground.h"

// Where the program looks for data/bg.dat: in the working directory first;
// then in the installed data beside the executable
// (<executable's folder>/../share/velloria/data/bg.dat); and, when the
// executable is the one a build left in its build folder, in the source
// tree's data/.
StartupBackground BackgroundPlaces(const QString& executableDirectory);
