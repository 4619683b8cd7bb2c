// The progress line of a tool on the console: rewritten in place on a
// terminal, written as plain lines now and then into a log.
#include <algorithm>

#include "cli/prep_command.h"
#include "frame/form.h"

namespace corrisel {

namespace {

// One character of `s` from `at`: its code and how many bytes it takes. A
// byte that starts no well-formed sequence is a character of its own.
char32_t NextChar(const std::string& s, std::size_t at, std::size_t& length) {
  const auto b = static_cast<unsigned char>(s[at]);
  const std::size_t need = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (need <= 1 || at + need > s.size()) {
    length = 1;
    return need == 1 ? b : 0xFFFD;
  }
  char32_t c = b & (0x7F >> need);
  for (std::size_t i = 1; i < need; ++i) {
    const auto x = static_cast<unsigned char>(s[at + i]);
    if ((x & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFD;
    }
    c = (c << 6) | (x & 0x3F);
  }
  length = need;
  return c;
}

bool In(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

}  // namespace

int ConsoleColumns(char32_t c) {
  // Marks written above or below the letter before them: Thai vowels and tone
  // marks, combining accents, zero-width spaces and joiners.
  if (c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E) || In(c, 0x0300, 0x036F) ||
      In(c, 0x200B, 0x200F) || c == 0xFEFF)
    return 0;
  if (In(c, 0x1100, 0x115F) || In(c, 0x2E80, 0xA4CF) || In(c, 0xAC00, 0xD7A3) || In(c, 0xF900, 0xFAFF) ||
      In(c, 0xFE30, 0xFE4F) || In(c, 0xFF00, 0xFF60) || In(c, 0xFFE0, 0xFFE6) || In(c, 0x1F300, 0x1F64F) ||
      In(c, 0x1F900, 0x1F9FF) || In(c, 0x20000, 0x3FFFD))
    return 2;
  return 1;
}

std::string FitToColumns(const std::string& text, int columns) {
  std::string out;
  int used = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    const char32_t c = NextChar(text, at, length);
    if (c < 0x20 || c == 0x7F) {
      // A control character would move the cursor: shown as a blank.
      if (used + 1 > columns) break;
      out += ' ';
      ++used;
    } else {
      const int w = ConsoleColumns(c);
      if (used + w > columns) break;
      out.append(text, at, length);
      used += w;
    }
    at += length;
  }
  return out;
}

ConsoleHost::ConsoleHost(std::ostream& out, int terminalColumns, Now now)
    : out_(out), columns_(terminalColumns), now_(std::move(now)) {}

void ConsoleHost::ShowMessage(const frmBrisvale&, const std::string& text, int) {
  EndLine();
  out_ << text << "\n";
  out_.flush();
}

void ConsoleHost::ProcessEvents(frmBrisvale& f) {
  const auto now = now_();
  const auto interval = columns_ > 0 ? kTerminalInterval : kLogInterval;
  if (shown_ && now - last_ < interval) return;
  if (Show(f)) last_ = now;
}

void ConsoleHost::Finish(const frmBrisvale& f) {
  Show(f);
  EndLine();
}

std::string ConsoleHost::LineOf(const frmBrisvale& f) {
  std::string line = f.txtQTY.Text;
  if (!f.txtPartNO.Text.empty()) line += "  " + f.txtPartNO.Text;
  return line;
}

bool ConsoleHost::Show(const frmBrisvale& f) {
  const std::string line = LineOf(f);
  if (line.empty() || line == lastLine_) return false;
  if (columns_ > 0) {
    // One column less than the terminal has, so that the line never wraps.
    out_ << "\r" << FitToColumns(line, std::max(columns_ - 1, 1)) << "\x1b[K";
    open_ = true;
  } else {
    out_ << FitToColumns(line, 1 << 20) << "\n";
  }
  out_.flush();
  lastLine_ = line;
  shown_ = true;
  return true;
}

void ConsoleHost::EndLine() {
  if (open_) out_ << "\n";
  open_ = false;
}

}  // namespace corrisel
