#pragma once

#include <QString>

class TForm1;

// Shows the window and then opens `look` in it, when one is given, with the
// checks and the "Error" box of "Open Look...": a look that cannot be
// opened leaves the window as it starts.
void ShowWindowWithLook(TForm1& form, const QString& look);
