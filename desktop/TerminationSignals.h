#pragma once

class QWidget;

namespace displaytools {

// Catches SIGTERM, SIGINT and SIGHUP from now on; called first thing in main, so that no such
// signal during the start ends the program as a kill would. One that comes before there is a
// window waits for it. Does nothing where the system has no such signals.
void CatchTerminationSignals();

// Lets those signals close `window` the ordinary way, from the event loop, and end the program
// with status 0; a signal caught before this call closes the window once the loop runs. Catches
// the signals first if CatchTerminationSignals has not. Does nothing where there are none.
void CloseOnTerminationSignals(QWidget* window);

} // namespace displaytools
