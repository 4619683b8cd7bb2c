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
  const std::string key = MakePartKindSearchKey(partNo, kind);
  if (key.empty()) return "Where PartNO = '" + ado::Quote(MakeKeylessPartKindKey(partNo, kind)) + "'";
  return "Where FPartNO = '" + ado::Quote(key) + "'";
}

}  // namespace corrisel
