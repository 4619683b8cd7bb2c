#include "ado/sql_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ado::detail {

namespace {

enum class Tok { Word, Quoted, Punct };

struct Token {
  Tok kind;
  std::string_view text;  // as written
  // A word equal to the keyword `lower` (given in lower case), case aside.
  bool is(std::string_view lower) const { return kind == Tok::Word && EqualsIgnoringCase(text, lower); }
};

// ASCII classes, whatever the locale (bytes from 0x80 on belong to words).
// Looked up in a table: every recordset's statement is read through here.
constexpr auto kWordChars = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '#' || c >= 0x80;
  return t;
}();

bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsWordChar(unsigned char c) { return kWordChars[c]; }

// Splits SQL text into words (names may be dotted and bracketed), quoted
// texts and punctuation, one token at a time; comments and blanks are
// dropped. `ok` turns false when a quote, bracket or comment is left open.
class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s), n_(s.size()) {}

  bool ok() const { return ok_; }

  // The next token; false at the end.
  bool Next(Token& tok) {
    const std::string_view s = s_;
    const std::size_t n = n_;
    std::size_t i = i_;
    for (;;) {
      if (i >= n) {
        i_ = i;
        return false;
      }
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (IsBlank(c)) {
        ++i;
      } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
        while (i < n && s[i] != '\n') ++i;
      } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
        auto end = s.find("*/", i + 2);
        if (end == std::string_view::npos) {
          ok_ = false;
          i = n;
        } else {
          i = end + 2;
        }
      } else {
        break;
      }
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t start = i;
    if (c == '\'') {
      i = Quoted(i, '\'');
      tok = {Tok::Quoted, s.substr(start, i - start)};
    } else if (IsWordChar(c) || c == '[' || c == '"' || c == '`') {
      // A name, possibly qualified: parts joined by dots, each plain or quoted.
      for (;;) {
        if (i < n && (s[i] == '[' || s[i] == '"' || s[i] == '`')) {
          i = Quoted(i, s[i] == '[' ? ']' : s[i]);
        } else {
          while (i < n && IsWordChar(static_cast<unsigned char>(s[i]))) ++i;
        }
        if (i + 1 < n && s[i] == '.' &&
            (IsWordChar(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '[' || s[i + 1] == '"' ||
             s[i + 1] == '*')) {
          ++i;
          if (s[i] == '*') ++i;
          continue;
        }
        break;
      }
      tok = {Tok::Word, s.substr(start, std::min(i, n) - start)};
    } else {
      tok = {Tok::Punct, s.substr(i, 1)};
      ++i;
    }
    i_ = i;
    return true;
  }

 private:
  // The place past a quoted text or name opened at `i`.
  std::size_t Quoted(std::size_t i, char close) {
    ++i;
    for (;;) {
      if (i >= n_) {
        ok_ = false;
        return i;
      }
      if (s_[i] == close) {
        if (close != ']' && i + 1 < n_ && s_[i + 1] == close) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      ++i;
    }
  }

  std::string_view s_;
  std::size_t n_;
  std::size_t i_ = 0;
  bool ok_ = true;
};

bool IsKeyword(const Token& w) {
  static const char* const kWords[] = {"where", "order", "group", "having", "limit", "union", "join",
                                       "inner", "left", "right", "full", "cross", "natural", "on",
                                       "intersect", "except", "with", "offset", "for"};
  for (auto k : kWords)
    if (w.is(k)) return true;
  return false;
}

}  // namespace

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsSingleStatement(std::string_view sql) {
  Lexer lex(sql);
  Token tok;
  bool afterSemicolon = false, single = true;
  while (lex.Next(tok)) {
    if (afterSemicolon) single = false;
    if (tok.kind == Tok::Punct && tok.text == ";" && !afterSemicolon) afterSemicolon = true;
  }
  if (!lex.ok()) return true;  // the engine reports the open quote itself
  return single;
}

// False for a word that cannot be "select", "distinct", "distinctrow",
// "join", "union", "group", "intersect", "except", "into" or "from": most
// names and every number are told apart by their first letter.
bool MayBeRulingWord(std::string_view w) {
  if (w.size() < 4) return false;
  switch (w[0] | 0x20) {
    case 's': case 'd': case 'j': case 'u': case 'g': case 'i': case 'e': case 'f': return true;
    default: return false;
  }
}

std::string SingleTableOf(std::string_view sql) {
  // Read as it comes: the table and what may follow it are the few tokens
  // after the From; every token is checked for what rules a single table out.
  constexpr std::size_t kAfterFrom = 4;
  Lexer lex(sql);
  Token tok;
  if (!lex.Next(tok) || !tok.is("select")) return "";
  Token after[kAfterFrom];
  std::size_t nAfter = 0;
  bool sawFrom = false, sawSemicolon = false;
  int depth = 0;
  while (lex.Next(tok)) {
    if (sawSemicolon) return "";  // a ";" with more after it
    if (sawFrom && nAfter < kAfterFrom) after[nAfter++] = tok;
    if (tok.kind == Tok::Punct) {
      if (tok.text == "(") ++depth;
      if (tok.text == ")") --depth;
      if (tok.text == ";") sawSemicolon = true;
      continue;
    }
    if (tok.kind != Tok::Word || !MayBeRulingWord(tok.text)) continue;
    if (tok.is("select") || tok.is("distinct") || tok.is("distinctrow") || tok.is("join") || tok.is("union") ||
        tok.is("group") || tok.is("intersect") || tok.is("except") || tok.is("into"))
      return "";
    if (tok.is("from") && depth == 0) {
      if (sawFrom) return "";
      sawFrom = true;
    }
  }
  if (!lex.ok() || !sawFrom || nAfter == 0 || after[0].kind != Tok::Word) return "";
  const Token& table = after[0];
  if (IsKeyword(table)) return "";
  std::size_t j = 1;
  // An alias, with or without "As".
  if (j < nAfter && after[j].is("as")) ++j;
  if (j < nAfter && after[j].kind == Tok::Word && !IsKeyword(after[j])) ++j;
  if (j < nAfter && !(after[j].kind == Tok::Word && IsKeyword(after[j])) &&
      !(after[j].kind == Tok::Punct && after[j].text == ";"))
    return "";
  return std::string(table.text);
}

bool NamesUnique(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j)
      if (EqualsIgnoringCase(names[i], names[j])) return false;
  return true;
}

std::string LastNamePart(std::string_view name) {
  // Split on dots outside brackets and double quotes.
  std::size_t start = 0;
  char close = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (close) {
      if (c == close) close = 0;
    } else if (c == '[') {
      close = ']';
    } else if (c == '"' || c == '`') {
      close = c;
    } else if (c == '.') {
      start = i + 1;
    }
  }
  std::string part(name.substr(start));
  if (part.size() >= 2 && ((part.front() == '[' && part.back() == ']') ||
                           (part.front() == '"' && part.back() == '"') ||
                           (part.front() == '`' && part.back() == '`')))
    part = part.substr(1, part.size() - 2);
  return part;
}

}  // namespace ado::detail
