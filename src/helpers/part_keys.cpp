// Keys made from a price-list row: the part key of new part rows, the search
// key used in lookups, and the joined model text.
#include <array>

#include "helpers/helpers.h"

namespace corrisel {
namespace {

constexpr long kPartKeyLength = 9;
constexpr long kModelTextLength = 30;

}  // namespace

std::string MakeFPartKey_Plain(std::string_view partNo) { return StripSeparators(partNo); }

// Isuzu numbers carry a one-character prefix and a "-" ("8-KLMNPQRS-0"); the
// key is the nine characters after that prefix.
std::string MakeFPartKey_Isuzu(std::string_view partNo) {
  // The second character; for a text of one character, that character.
  if (Right(Left(partNo, 2), 1) == "-") {
    return Left(Mid(partNo, InStr(partNo, "-") + 1), kPartKeyLength);
  }
  return Left(partNo, kPartKeyLength);
}

// Nissan and UD numbers with a "-" in sixth place are cut to nine characters.
std::string MakeFPartKey_NissanUD(std::string_view partNo) {
  // The sixth character; for a shorter text, its last one.
  if (Right(Left(partNo, 6), 1) == "-") return Left(partNo, kPartKeyLength);
  return std::string(partNo);
}

std::string MakeSearchKey(std::string_view s) {
  if (Trim(s).empty()) return {};
  return StripSeparators(CleanText(s));
}

std::string MakePartKindSearchKey(std::string_view partNo, std::string_view kind) {
  std::string source = CleanText(partNo);
  if (!Trim(kind).empty()) source += CleanText(kind);
  return MakeSearchKey(source);
}

std::string MakeKeylessPartKindKey(std::string_view partNo, std::string_view kind) {
  std::string key = Trim(partNo);
  if (!Trim(kind).empty()) key += "-" + Trim(kind);
  return key;
}

std::string MakeModelText(std::string_view m1, std::string_view m2, std::string_view m3,
                          std::string_view m4, std::string_view m5, std::string_view m6,
                          std::string_view m7, std::string_view m8, std::string_view m9,
                          std::string_view m10, std::string_view m11, std::string_view m12) {
  std::string text = Trim(m1);
  const std::array<std::string_view, 11> rest = {m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12};
  for (std::string_view m : rest) {
    const std::string t = Trim(m);
    if (!t.empty()) text += ", " + t;
  }
  return Left(text, kModelTextLength);
}

}  // namespace corrisel
