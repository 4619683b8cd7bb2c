#include "ado/sql_shape.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "ado/sql_text.h"

namespace ado::detail {

namespace {

// ASCII classes, whatever the locale, looked up in one table: every
// statement passes through here character by character.
enum : unsigned char { kSpace = 1, kWordStart = 2, kWordChar = 4 };

constexpr auto kClasses = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (c == ' ' || (c >= '\t' && c <= '\r')) t[c] |= kSpace;
    if (alpha || c == '_' || c >= 0x80) t[c] |= kWordStart;
    if (alpha || digit || c == '_' || c == '$' || c >= 0x80) t[c] |= kWordChar;
  }
  return t;
}();

bool IsSpace(unsigned char c) { return kClasses[c] & kSpace; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(unsigned char c) { return kClasses[c] & kWordStart; }
bool IsWordChar(unsigned char c) { return kClasses[c] & kWordChar; }

// What came last before the current place, blanks and comments aside.
enum class Prev { None, Word, Punct, Literal };

class Shaper {
 public:
  Shaper(std::string_view s, SqlShape& out) : s_(s), out_(out) {
    out_.text.clear();
    out_.literals.clear();
    out_.cacheable = false;
  }

  void Run() {
    out_.text.reserve(s_.size());
    out_.literals.reserve(kUsualLiterals);
    while (i_ < n()) {
      const unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (IsSpace(c)) {
        std::size_t i = i_ + 1;
        const std::size_t end = n();
        while (i < end && IsSpace(static_cast<unsigned char>(s_[i]))) ++i;
        i_ = i;
      } else if (IsWordStart(c)) {  // the most frequent, none of the characters below
        Word();
        if (!dml_) return AsWritten();
      } else if (c == '-' && at(i_ + 1) == '-') {
        CopyUntil(s_.find('\n', i_));
      } else if (c == '/' && at(i_ + 1) == '*') {
        const auto end = s_.find("*/", i_ + 2);
        if (end == std::string_view::npos) return AsWritten();
        CopyUntil(end + 2);
      } else if (c == '\'') {
        if (!QuotedText()) return AsWritten();
      } else if (c == '[' || c == '"' || c == '`') {
        if (!sawFirstWord_) return AsWritten();
        const auto end = ClosingQuote(i_, c == '[' ? ']' : static_cast<char>(c));
        if (end == std::string_view::npos) return AsWritten();
        CopyUntil(end + 1);
        prev_ = Prev::Word;
        prevWord_ = {};  // a quoted name is no keyword
      } else if (IsDigit(static_cast<char>(c)) || (c == '.' && IsDigit(at(i_ + 1)))) {
        Number(false, i_);
      } else if (c == '?' || c == ':' || c == '@' || c == '$') {
        return AsWritten();  // parameters of its own
      } else if (c == '-' && UnaryContext() && NumberAfterBlanks(i_ + 1)) {
        std::size_t j = i_ + 1;
        while (IsSpace(static_cast<unsigned char>(at(j)))) ++j;
        Number(true, j);
      } else {
        if (c == '(') ++depth_;
        if (c == ')') --depth_;
        ++i_;
        prev_ = Prev::Punct;
        prevPunct_ = static_cast<char>(c);
      }
      if (!sawFirstWord_ && prev_ != Prev::None && prev_ != Prev::Word) return AsWritten();
    }
    if (!dml_) return AsWritten();
    out_.text.append(s_.substr(copied_));
    out_.cacheable = true;
  }

 private:
  // Enough for the longest inserts the program runs, so the list grows once.
  static constexpr std::size_t kUsualLiterals = 48;

  // The statement kept as written, without literals.
  void AsWritten() {
    out_.text.assign(s_);
    out_.literals.clear();
    out_.cacheable = false;
  }

  std::size_t n() const { return s_.size(); }
  char at(std::size_t k) const { return k < n() ? s_[k] : '\0'; }

  // Moves on to `end`, keeping what lies between in the text. The text is
  // written out only where a literal is taken out, and at the end.
  void CopyUntil(std::size_t end) {
    if (end == std::string_view::npos || end > n()) end = n();
    i_ = end;
  }

  // The text up to the literal at [start, end) goes out, and "?" in its place.
  void TakeOut(std::size_t start, std::size_t end) {
    out_.text.append(s_.substr(copied_, start - copied_));
    out_.text += '?';
    copied_ = end;
    i_ = end;
  }

  // The index of the quote that closes the one at `open` (doubled quotes
  // stand for one), npos when it is left open.
  std::size_t ClosingQuote(std::size_t open, char close) const {
    std::size_t k = open + 1;
    for (;;) {
      k = s_.find(close, k);
      if (k == std::string_view::npos) return k;
      if (close != ']' && at(k + 1) == close) {
        k += 2;
        continue;
      }
      return k;
    }
  }

  bool Taking() const { return afterFrom_ && !stopped_; }

  bool QuotedText() {
    const auto end = ClosingQuote(i_, '\'');
    if (end == std::string_view::npos) return false;
    const bool alias = prev_ == Prev::Word && EqualsIgnoringCase(prevWord_, "as");
    const bool blob = prev_ == Prev::Word && prevEnd_ == i_ && EqualsIgnoringCase(prevWord_, "x");
    if (Taking() && !alias && !blob) {
      std::string value;
      value.reserve(end - i_ - 1);
      for (std::size_t k = i_ + 1; k < end;) {
        // '' stands for one quote.
        const std::size_t q = std::min(s_.find('\'', k), end);
        value.append(s_.substr(k, q - k));
        if (q == end) break;
        value += '\'';
        k = q + 2;
      }
      out_.literals.push_back({ShapeLiteral::Kind::Text, std::move(value)});
      TakeOut(i_, end + 1);
    } else {
      CopyUntil(end + 1);
    }
    prev_ = Prev::Literal;
    return true;
  }

  void Word() {
    const std::size_t start = i_;
    std::size_t i = i_;
    const std::size_t end = n();
    while (i < end && IsWordChar(static_cast<unsigned char>(s_[i]))) ++i;
    i_ = i;
    const std::string_view word = s_.substr(start, i_ - start);
    prevWord_ = word;
    if (!sawFirstWord_) {
      sawFirstWord_ = true;
      isSelect_ = EqualsIgnoringCase(word, "select");
      dml_ = isSelect_ || EqualsIgnoringCase(word, "insert") || EqualsIgnoringCase(word, "update") ||
             EqualsIgnoringCase(word, "delete");
      afterFrom_ = !isSelect_;
    } else if (word.size() > 6 || word.size() < 4) {
      // none of the words below
    } else if (depth_ == 0 && EqualsIgnoringCase(word, "from")) {
      afterFrom_ = true;
    } else if (EqualsIgnoringCase(word, "order") || EqualsIgnoringCase(word, "group") ||
               EqualsIgnoringCase(word, "having")) {
      stopped_ = true;
    }
    prev_ = Prev::Word;
    prevEnd_ = i_;
  }

  // A minus is a sign when it cannot be a subtraction: after an opening
  // bracket, a comma, an operator, or at the start.
  bool UnaryContext() const {
    if (prev_ == Prev::None) return true;
    return prev_ == Prev::Punct && prevPunct_ != ')';
  }

  bool NumberAfterBlanks(std::size_t j) const {
    while (IsSpace(static_cast<unsigned char>(at(j)))) ++j;
    return IsDigit(at(j)) || (at(j) == '.' && IsDigit(at(j + 1)));
  }

  // A number at `start` (i_ stands on its minus when `negative`).
  void Number(bool negative, std::size_t start) {
    std::size_t j = start;
    while (IsDigit(at(j))) ++j;
    const std::size_t intEnd = j;
    bool decimal = false;
    if (at(j) == '.') {
      decimal = true;
      ++j;
      while (IsDigit(at(j))) ++j;
    }
    const char next = at(j);
    // An exponent, a hex number or anything glued to the number is left as written.
    const bool plain = !(next == 'e' || next == 'E' || next == '.' || IsWordChar(static_cast<unsigned char>(next)));
    const std::string_view digits = s_.substr(start, j - start);
    bool taken = false;
    if (plain && Taking()) {
      if (decimal) {
        out_.literals.push_back({ShapeLiteral::Kind::Decimal, std::string(digits), 0, negative});
        taken = true;
      } else {
        std::int64_t v = 0;
        auto r = std::from_chars(s_.data() + start, s_.data() + intEnd, v);
        if (r.ec == std::errc() && r.ptr == s_.data() + intEnd) {
          out_.literals.push_back({ShapeLiteral::Kind::Integer, {}, negative ? -v : v});
          taken = true;
        }
      }
    }
    if (taken) {
      TakeOut(i_, j);
    } else {
      CopyUntil(j);  // the minus and blanks too, when there were
    }
    prev_ = Prev::Literal;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::size_t copied_ = 0;  // the text before it is written out
  SqlShape& out_;
  int depth_ = 0;
  bool sawFirstWord_ = false;
  bool isSelect_ = false;
  bool dml_ = false;
  bool afterFrom_ = false;
  bool stopped_ = false;
  Prev prev_ = Prev::None;
  char prevPunct_ = 0;
  std::string_view prevWord_;
  std::size_t prevEnd_ = 0;
};

}  // namespace

void ShapeInto(std::string_view sql, SqlShape& out) { Shaper(sql, out).Run(); }

SqlShape ShapeOf(std::string_view sql) {
  SqlShape out;
  ShapeInto(sql, out);
  return out;
}

}  // namespace ado::detail
