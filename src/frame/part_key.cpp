// The part key written into new part rows: by schema label, then by brand.
#include "ado/sql_literal.h"
#include "frame/frame.h"
#include "helpers/helpers.h"

namespace corrisel {

std::string MakeFPartKey(frmBrisvale& f, const std::string& brandName, const std::string& partNo) {
  const std::string label = Trim(f.strSchemaLabel);
  if (label == "P.45 (Bar)" || label == "P.48 (Bar)" || label == "P.49 (Bar)" ||
      label == "P.64 (Bar)" || label == "P.65 (Bar)")
    return MakeFPartKey_Plain(partNo);
  if (brandName == "ISUZU") return MakeFPartKey_Isuzu(partNo);
  if (brandName == "NISSAN") return MakeFPartKey_NissanUD(partNo);
  if (brandName == "UD") return MakeFPartKey_NissanUD(partNo);
  if (brandName == "BENZ") return MakeFPartKey_Plain(partNo);
  return "";
}

std::string NewestPartKindWhere(const std::string& partNo, const std::string& kind) {
  // Whether a number has a key is decided on the number alone: "-" of kind
  // "K" has none, and must not be taken for the part numbered "K".
  if (MakeSearchKey(partNo).empty())
    return "Where PartNO = '" + ado::Quote(MakeKeylessPartKindKey(partNo, kind)) + "'";
  return "Where FPartNO = '" + ado::Quote(MakePartKindSearchKey(partNo, kind)) + "'";
}

}  // namespace corrisel
