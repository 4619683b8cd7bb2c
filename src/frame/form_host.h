#pragma once
// What the window model needs of the screen. The Qt view implements it; tests
// use a recording host; the benchmark a silent one.
#include <string>

namespace corrisel {

struct frmBrisvale;

class FormHost {
 public:
  virtual ~FormHost() = default;
  // A modal message box with an OK button; style 0 (no icon), 32 (question), 48 (warning).
  virtual void ShowMessage(const frmBrisvale& f, const std::string& text, int style) = 0;
  // The same box with details the user can open (the error behind it); a
  // screen without room for them shows the message alone.
  virtual void ShowMessageWithDetails(const frmBrisvale& f, const std::string& text, int style,
                                      const std::string& details) {
    (void)details;
    ShowMessage(f, text, style);
  }
  // Lets the window process pending events; the view shows the controls' state first.
  virtual void ProcessEvents(frmBrisvale& f) = 0;
  // Shows the controls' state at once, without handling any event: for a
  // moment when no click or close may run, such as inside a statement of the
  // database that waits for another program.
  virtual void RefreshNow(const frmBrisvale& f) { (void)f; }
  // The mouse pointer changed: 13 busy, 1 arrow, 0 default.
  virtual void MousePointerChanged(const frmBrisvale& f) { (void)f; }
  // Closing the window: end the program at once.
  virtual void EndProgram(frmBrisvale& f) { (void)f; }
};

// Does nothing: for a window without a screen.
class SilentHost : public FormHost {
 public:
  void ShowMessage(const frmBrisvale&, const std::string&, int) override {}
  void ProcessEvents(frmBrisvale&) override {}
};

}  // namespace corrisel
