#include "ado/sql_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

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
// texts and punctuation; comments and blanks are dropped. `ok` is false when a
// quote, bracket or comment is left open.
// The tokens go into `out`, emptied first, whose room is reused from call to call.
void Tokenize(std::string_view s, bool& ok, std::vector<Token>& out) {
  out.clear();
  out.reserve(s.size() / 4 + 4);  // a token takes about four characters with its blank
  ok = true;
  std::size_t i = 0, n = s.size();
  // Moves past a quoted text or name.
  auto quoted = [&](char close) {
    ++i;
    for (;;) {
      if (i >= n) {
        ok = false;
        return;
      }
      if (s[i] == close) {
        if (close != ']' && i + 1 < n && s[i + 1] == close) {
          i += 2;
          continue;
        }
        ++i;
        return;
      }
      ++i;
    }
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsBlank(c)) {
      ++i;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      auto end = s.find("*/", i + 2);
      if (end == std::string_view::npos) {
        ok = false;
        i = n;
      } else {
        i = end + 2;
      }
    } else if (c == '\'') {
      const std::size_t start = i;
      quoted('\'');
      out.push_back({Tok::Quoted, s.substr(start, i - start)});
    } else if (IsWordChar(c) || c == '[' || c == '"' || c == '`') {
      // A name, possibly qualified: parts joined by dots, each plain or quoted.
      const std::size_t start = i;
      for (;;) {
        if (i < n && (s[i] == '[' || s[i] == '"' || s[i] == '`')) {
          quoted(s[i] == '[' ? ']' : s[i]);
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
      out.push_back({Tok::Word, s.substr(start, std::min(i, n) - start)});
    } else {
      out.push_back({Tok::Punct, s.substr(i, 1)});
      ++i;
    }
  }
}

// The token list of the calling thread, kept for its room.
std::vector<Token>& Tokens() {
  thread_local std::vector<Token> tokens;
  return tokens;
}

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
  bool ok;
  auto& toks = Tokens();
  Tokenize(sql, ok, toks);
  if (!ok) return true;  // the engine reports the open quote itself
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (toks[i].kind == Tok::Punct && toks[i].text == ";") return i + 1 == toks.size();
  }
  return true;
}

std::string SingleTableOf(std::string_view sql) {
  bool ok;
  auto& t = Tokens();
  Tokenize(sql, ok, t);
  if (!ok || t.empty() || !t[0].is("select")) return "";
  std::size_t from = 0;
  int depth = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const auto& k = t[i];
    if (k.kind == Tok::Punct) {
      if (k.text == "(") ++depth;
      if (k.text == ")") --depth;
      if (k.text == ";" && i + 1 != t.size()) return "";
      continue;
    }
    if (k.kind != Tok::Word) continue;
    if (k.is("select") || k.is("distinct") || k.is("distinctrow") || k.is("join") || k.is("union") ||
        k.is("group") || k.is("intersect") || k.is("except") || k.is("into"))
      return "";
    if (k.is("from") && depth == 0) {
      if (from != 0) return "";
      from = i;
    }
  }
  if (from == 0 || from + 1 >= t.size() || t[from + 1].kind != Tok::Word) return "";
  const auto& table = t[from + 1];
  if (IsKeyword(table)) return "";
  std::size_t j = from + 2;
  // An alias, with or without "As".
  if (j < t.size() && t[j].is("as")) ++j;
  if (j < t.size() && t[j].kind == Tok::Word && !IsKeyword(t[j])) ++j;
  if (j < t.size() && !(t[j].kind == Tok::Word && IsKeyword(t[j])) &&
      !(t[j].kind == Tok::Punct && t[j].text == ";"))
    return "";
  return std::string(table.text);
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
