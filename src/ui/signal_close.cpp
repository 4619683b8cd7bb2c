#include "ui/signal_close.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <iostream>
#include <string>

namespace corrisel {

namespace {

// The pipe from the handler to the event loop: the handler writes the
// signal's number as one byte into the write end.
int signalPipe[2] = {-1, -1};

// Runs wherever the signal lands, in any thread and in the middle of any
// call: it only writes one byte (async-signal-safe) and leaves errno as it
// found it. A full pipe already holds a byte that closes the window, so a
// write that finds no room loses nothing.
extern "C" void NoteCloseSignal(int signal) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  (void)!write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "Ctrl-C (SIGINT)";
    default: return "signal " + std::to_string(signal);
  }
}

void HandleUnlessIgnored(int signal) {
  struct sigaction old = {};
  if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = NoteCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the engine's reads and writes carry on
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CloseOnSignals(QWidget& window) {
  if (signalPipe[0] >= 0) return;
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::cerr << "Corrisel: SIGTERM, SIGHUP and SIGINT cannot close the window: no pipe for them" << std::endl;
    signalPipe[0] = signalPipe[1] = -1;
    return;
  }
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    unsigned char bytes[64];
    int first = 0;
    for (ssize_t n; (n = read(signalPipe[0], bytes, sizeof bytes)) > 0;)
      if (first == 0) first = bytes[0];
    static bool closing = false;
    if (first == 0 || closing) return;
    closing = true;
    std::cerr << "Corrisel: closed by " << SignalName(first) << ", as by its close box" << std::endl;
    window.close();
  });
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) HandleUnlessIgnored(signal);
}

}  // namespace corrisel
