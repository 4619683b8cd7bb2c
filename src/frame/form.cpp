#include "frame/form.h"

namespace corrisel {

frmBrisvale::frmBrisvale() : frmBrisvale(silent_) {}

frmBrisvale::frmBrisvale(FormHost& h) : host(&h) {
  // Every connection this window creates shares its hooks, so a released
  // cnADO2 comes back watched like the first one.
  auto makeConnection = [this] { return std::make_unique<ado::Connection>(connectionHooks); };
  cnADO1.setMaker(makeConnection);
  cnADO2.setMaker(makeConnection);
  txtpwd.PasswordChar = true;
}

void MsgBox(frmBrisvale& f, const std::string& text, int style) {
  f.host->ShowMessage(f, text, style);
}

void MsgBoxWithDetails(frmBrisvale& f, const std::string& text, int style, const std::string& details) {
  f.host->ShowMessageWithDetails(f, text, style, details);
}

void DoEvents(frmBrisvale& f) { f.host->ProcessEvents(f); }

void SetMousePointer(frmBrisvale& f, int pointer) {
  f.MousePointer = pointer;
  f.host->MousePointerChanged(f);
}

}  // namespace corrisel
