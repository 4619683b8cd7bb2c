// Part numbers in the written form of one vehicle brand. The chunk-table
// build shapes the part number and the alternates of every raw row with the
// shaper of the build's brand.
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

constexpr long kHead = 5;        // characters before the "-"
constexpr long kDashedBody = 11; // head, "-" and five more

}  // namespace

std::string FormatPartNoDashed(const ado::Value& partNo) {
  if (partNo.IsNull()) return {};
  const std::string s = RemoveBlanks(partNo);
  const long n = Len(s);
  if (n == 0) return {};
  if (n <= kHead) return s;
  if (Mid(s, kHead + 1, 1) == "-") {
    // Already dashed: only the blank after the eleventh character is added.
    if (n <= kDashedBody) return s;
    return Left(s, kDashedBody) + " " + Mid(s, kDashedBody + 1);
  }
  // Numbers written with a point or a bracket keep their own form.
  if (InStr(s, ".") > 0 || InStr(s, "(") > 0) return s;
  if (n <= 10) return Left(s, kHead) + "-" + Mid(s, kHead + 1);
  return Left(s, kHead) + "-" + Mid(s, kHead + 1, 5) + " " + Mid(s, 11);
}

std::string FormatPartNoDashedV(const ado::Value& partNo) {
  const std::string dashed = FormatPartNoDashed(partNo);
  if (dashed.empty()) return {};
  return "V" + dashed;
}

std::string FormatPartNoPlain(const ado::Value& partNo) {
  if (partNo.IsNull()) return {};
  return MakeSearchKey(RemoveBlanks(partNo));
}

}  // namespace corrisel
