#pragma once

class QWidget;

namespace displaytools {

// Lets SIGTERM, SIGINT and SIGHUP close `window` the ordinary way, from the event loop, and
// end the program with status 0. Does nothing where the system has no such signals.
void CloseOnTerminationSignals(QWidget* window);

} // namespace displaytools
