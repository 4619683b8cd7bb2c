// The brand's number in the Parvex database.
#include "frame/frame.h"
#include "helpers/helpers.h"

namespace corrisel {

namespace {
// Opens the lookup in rsFind; when a row comes back its BrandID becomes the
// brand's number. rsFind is closed either way.
bool FindBrand(frmBrisvale& f, const std::string& sql) {
  f.strSQL = sql;
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return false;
  }
  f.lngBrandID = f.rsFind->Fields("BrandID").ToLong();
  f.rsFind->Close();
  return true;
}
}  // namespace

bool IsPtaCodeLabel(const std::string& label) {
  const std::string l = Trim(label);
  return l == "P.66 (Bar)" || l == "P.68 (Bar)";
}

void GetBrandID(frmBrisvale& f) {
  f.lngBrandID = 0;
  if (IsPtaCodeLabel(f.strSchemaLabel))
    GetBrandID_P66Bar(f);
  else
    GetBrandID_Default(f);
}

void GetBrandID_Default(frmBrisvale& f) {
  const std::string brand = ado::Quote(f.strBrandName);
  if (FindBrand(f, "Select BrandID From Brand Where BrandName = '" + brand + "'")) return;
  if (FindBrand(f, "Select BrandID From Brand Where BrandName = '" + brand + "_U'")) return;
  if (Trim(f.strBrandName) == "UD_VOLVO")
    FindBrand(f, "Select BrandID From Brand Where BrandName = 'UD'");
}

void GetBrandID_P66Bar(frmBrisvale& f) {
  FindBrand(f, "Select BrandID From Pta_BrandID Where BrandCar = '" + ado::Quote(f.strBrandName) + "'");
}

}  // namespace corrisel
