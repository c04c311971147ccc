#pragma once

// SIGTERM, SIGINT and SIGHUP end the program the way closing its window
// does: the event loops are left and every destructor runs, so the
// temporary folders the program made are removed. A second signal of the
// same kind, while the first is still being handled, ends the process at
// once. A signal the program was started with ignored stays ignored.
//
// Call once, with the application object made and before its event loop
// runs. Returns false when the signals could not be taken (the default
// actions then stay).
bool QuitOnTerminationSignals();

// The signal that asked the program to end, or 0 when none has.
int TerminationSignal();
