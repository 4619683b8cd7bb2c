// Upkeep of the brand's Parvex parts: the link of one part to one vehicle
// model, and the purge of parts without a part number.
#include "frame/frame.h"
#include "frame/groups/group_lookups.h"
#include "helpers/helpers.h"
#include "insert/later/insert_later.h"
#include "prep/prep.h"

namespace corrisel {

namespace {

std::string Number(std::int64_t v) { return ado::SqlNumber(v); }

void Run(frmBrisvale& f, const std::string& sql) {
  f.strSQL = sql;
  f.cnADO2->Execute(f.strSQL);
}

}  // namespace

std::int16_t LinkPartToModel(frmBrisvale& f, const std::int32_t& partId, std::string& modelText) {
  ToolRecordsets guard(f);
  modelText = CleanText(modelText);
  const std::string p = Number(partId);
  const std::string b = Number(f.lngBrandID);
  const std::string brand = ado::Quote(f.strBrandName);
  // Links of a part that the brand does not have would lead nowhere, and the
  // tool would say "done": the part must be in the brand's parts table, the
  // one the label keeps them in.
  const std::string parts = IsPtaCodeLabel(f.strSchemaLabel) ? "Pta_" + groups::PtaCode(f) : "Pta" + b;
  if (!FindsRow(f, f.rsFind, *f.cnADO2, "Select PartID From " + parts + " Where PartID = " + p))
    throw ado::Error(parts + " holds no part with PartID " + p + " (brand " + f.strBrandName +
                     "): no link was written; give the PartID of one of the brand's parts");
  if (Trim(modelText).empty()) {
    if (FindsRow(f, f.rsFind, *f.cnADO2, "Select PartID From Pta_BrandCar Where PartID = " + p + " And BrandID = " + b)) return 0;
    Run(f, "Insert Into Pta_BrandCar Values( " + p + ", " + b + ", 0, '" + brand + "', '' )");
    Run(f, "Insert Into Pta_Model Values( " + p + ", 0 )");
    return 0;
  }
  // The same dictionary rows the transfer's model links write, so each finds
  // the other's models.
  const std::optional<std::int32_t> found = DictionaryModelID(f, modelText);
  const std::int32_t model = found ? *found : AddDictionaryModel(f, modelText, "PartID " + p);
  const std::string m = Number(model);
  if (!FindsRow(f, f.rsFind, *f.cnADO2, "Select PartID From Pta_BrandCar Where PartID = " + p + " And BrandID = " + b + " And ModelID = " + m))
    Run(f, "Insert Into Pta_BrandCar Values( " + p + ", " + b + ", " + m + ", '" + brand + "', '" +
               ado::Quote(modelText) + "' )");
  if (!FindsRow(f, f.rsFind, *f.cnADO2, "Select ModelID From Pta_Model Where PartID = " + p + " And ModelID = " + m))
    Run(f, "Insert Into Pta_Model Values( " + p + ", " + m + " )");
  return 0;
}

void PurgePartsWithoutPartNo(frmBrisvale& f) {
  ToolRecordsets guard(f);
  const std::string b = Number(f.lngBrandID);
  const std::string parts = "Pta" + b;
  bool deletedOne = false;
  std::int32_t last = 0;
  while (true) {
    StopIfRequested();
    f.strSQL = "Select PartID From " + parts + " Where PartNO = ''";
    f.rsList->Open(f.strSQL, *f.cnADO2);
    if (f.rsList->Eof()) break;
    const std::int32_t p = f.rsList->Fields("PartID").ToLong();
    f.rsList->Close();
    // A part that is still there after its delete would be taken again forever.
    if (deletedOne && p == last)
      throw ado::Error(parts + ": the part with PartID " + std::to_string(p) +
                       " and an empty part number is still there after its delete");
    const std::string id = Number(p);
    Run(f, "Delete From " + parts + " Where PartID = " + id);
    Run(f, "Delete From Alt" + b + " Where AltID = " + id);
    Run(f, "Delete From AltG" + b + " Where PartID = " + id);
    Run(f, "Delete From AltG" + b + " Where AltID = " + id);
    deletedOne = true;
    last = p;
  }
  f.rsList->Close();
  f.strSQL = "Select PartID From " + parts + " Order By PartID Desc";
  f.rsList->Open(f.strSQL, *f.cnADO2);
  if (f.rsList->Eof()) {
    f.rsList->Close();
    return;
  }
  const std::int32_t highest = f.rsList->Fields("PartID").ToLong();
  f.rsList->Close();
  Run(f, "Update LastID Set LastID = " + Number(highest) + " Where NameID = '" + parts + "'");
}

}  // namespace corrisel
