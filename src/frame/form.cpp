#include "frame/form.h"

namespace corrisel {

frmBrisvale::frmBrisvale() : frmBrisvale(silent_) {}

frmBrisvale::frmBrisvale(FormHost& h) : host(&h) {
  // Every connection this window creates shares its hooks, so a released
  // cnADO2 comes back watched like the first one. Its transactions are
  // committed in batches (see ado/batch_timing.h); the window commits them
  // at the end of each pass and before every message box.
  auto makeConnection = [this] {
    auto cn = std::make_unique<ado::Connection>(connectionHooks);
    cn->BatchTransactions = true;
    return cn;
  };
  cnADO1.setMaker(makeConnection);
  cnADO2.setMaker(makeConnection);
  txtpwd.PasswordChar = true;
  // A statement that waits for another program writing the price list or
  // Parvex says so in the status line at once; the next progress text of the
  // transfer replaces it when the wait is over.
  connectionHooks->onWaitForWriter = [this](const std::string& file, int seconds) {
    txtPartNO.Text = WaitForWriterText(file, seconds);
    host->RefreshNow(*this);
  };
  // A file that stays in WAL at its close is named in the status line, which
  // the box that ends the click leaves in view.
  connectionHooks->onLeftInWal = [this](const std::string& file, const std::string& error) {
    txtPartNO.Text = LeftInWalText(file, error);
  };
}

std::string WaitForWriterText(const std::string& file, int seconds) {
  return "กำลังรอโปรแกรมอื่นที่กำลังบันทึกข้อมูลลง  " + file + "  (รอไม่เกิน " + std::to_string(seconds) +
         " วินาที)";
}

std::string LeftInWalText(const std::string& file, const std::string& error) {
  const std::string why = error.empty() ? "เพราะโปรแกรมอื่นยังเปิดไฟล์นี้อยู่" : "(" + error + ")";
  return "ไฟล์  " + file + "  ยังอยู่ในโหมด WAL  " + why +
         "  การย้ายข้อมูลหรือโปรแกรมเตรียมข้อมูลครั้งต่อไปที่บันทึกลงไฟล์นี้จะเปลี่ยนกลับเป็นโหมดเดิม"
         "เมื่อไม่มีโปรแกรมอื่นเปิดไฟล์นี้อยู่";
}

// The database is never held while a person reads a box.
void MsgBox(frmBrisvale& f, const std::string& text, int style) {
  CommitBatches(f);
  f.host->ShowMessage(f, text, style);
}

void MsgBoxWithDetails(frmBrisvale& f, const std::string& text, int style, const std::string& details) {
  CommitBatches(f);
  f.host->ShowMessageWithDetails(f, text, style, details);
}

void CommitBatches(frmBrisvale& f) {
  for (auto* holder : {&f.cnADO1, &f.cnADO2})
    if (ado::Connection* cn = holder->peek(); cn && cn->State() == 1) cn->CommitBatch();
}

void DoEvents(frmBrisvale& f) { f.host->ProcessEvents(f); }

void SetMousePointer(frmBrisvale& f, int pointer) {
  f.MousePointer = pointer;
  f.host->MousePointerChanged(f);
}

}  // namespace corrisel
