#pragma once
// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl-C in the terminal
// that started the program) close the window as its close box does.
class QWidget;

namespace corrisel {

// Installs handlers of the three signals that only note the signal in a pipe;
// a notifier on the pipe then closes `window` from inside the event loop,
// also from the events a running transfer processes between its rows, so
// that the window's close path runs as for a click on its close box: during
// a transfer the connections are closed (the open transaction rolled back,
// the committed entries kept, the file put back in rollback-journal mode)
// and the process ends with status 0; when idle the window closes and the
// program returns from its event loop with status 0. A signal that the
// program was started with ignored (SIGHUP under nohup, SIGINT of a
// background job) stays ignored. Further signals while the window closes
// change nothing: the close path runs once, to its end. Call it once the
// application exists; later calls do nothing.
void CloseOnSignals(QWidget& window);

}  // namespace corrisel
