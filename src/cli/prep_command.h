#pragma once
// corrisel-prep: runs one price-list preparation tool on the connections the
// window would open (same connection strings and engines, same site profile).
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/form_host.h"

namespace corrisel {

// The exit statuses of corrisel-prep. A run stopped by SIGINT or SIGTERM
// has no status of its own: it ends by that signal (a shell shows 128 + the
// signal, 130 for Ctrl-C), so that a shell loop over several tools stops too.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // the tool failed (nothing changed), left entries it lists, or the file is held
inline constexpr int kExitUsage = 2;   // the command line is wrong; nothing was opened

// How the command ended.
struct PrepCommandResult {
  // The exit status; for a stop, 128 + the signal, the status a shell shows
  // for a process that the signal ended.
  int status = kExitDone;
  // The signal (SIGINT, SIGTERM) whose stop request ended the run, or 0.
  // main ends the process by it once everything is written out.
  int signal = 0;
};

// Runs the command whose arguments follow the program name. `programFolder`
// is the folder of the executable (the site profiles put the price list
// there). Progress and results go to `out`, errors to `err`.
// `terminalColumns` is the width of the terminal `out` writes to, or 0 when
// it is no terminal. The whole command line is checked before any file is
// opened. A tool on the price list holds the file for its run (a second run
// on it is refused). The run is one transaction on each database the tool
// writes (RunTool): an error or a stop asked for with RequestToolStop (the
// signal handlers of main) changes nothing, and the command says so. A stop
// request interrupts a long statement of the embedded engine and ends a wait
// for another program writing a file (announced on a line of its own) at
// once. A stop that comes after the commit changes nothing more: the command
// says what the run did, writes its output out, says that the stop came
// after the work was saved, and ends with the stop's signal all the same.
PrepCommandResult RunPrepCommand(const std::vector<std::string>& args, const std::string& programFolder,
                                 std::ostream& out, std::ostream& err, int terminalColumns);

// The columns a character takes on a terminal: 0 for the marks written above
// or below the letter before them (Thai vowels and tone marks, combining
// accents), 2 for the wide East Asian characters, else 1.
int ConsoleColumns(char32_t c);
// The longest start of a UTF-8 text that fits in `columns` terminal columns,
// control characters shown as blanks.
std::string FitToColumns(const std::string& text, int columns);

// Shows a tool's progress (txtQTY and txtPartNO on one line) by time alone,
// whatever the texts: on a terminal one line rewritten in place at most every
// kTerminalInterval and cut to the terminal's width; into a log (no
// terminal) a plain line at most every kLogInterval. Finish shows the last
// state. Messages go on lines of their own.
class ConsoleHost : public FormHost {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kTerminalInterval{100};
  static constexpr std::chrono::seconds kLogInterval{5};

  ConsoleHost(std::ostream& out, int terminalColumns, Now now = &std::chrono::steady_clock::now);

  void ShowMessage(const frmBrisvale& f, const std::string& text, int style) override;
  void ProcessEvents(frmBrisvale& f) override;
  // Shows the line as it stands now, if it changed since last shown, and ends it.
  void Finish(const frmBrisvale& f);

 private:
  static std::string LineOf(const frmBrisvale& f);
  bool Show(const frmBrisvale& f);
  void EndLine();

  std::ostream& out_;
  int columns_;
  Now now_;
  bool shown_ = false;
  bool open_ = false;
  std::string lastLine_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace corrisel
