// Upkeep of the brand's Parvex parts: the link of one part to one vehicle
// model, and the purge of parts without a part number.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {

namespace {

std::string Number(std::int64_t v) { return ado::SqlNumber(v); }

// Opens the lookup in rsFind and closes it again; true when it found a row.
bool Found(frmBrisvale& f, const std::string& sql) {
  f.strSQL = sql;
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  const bool found = !f.rsFind->Eof();
  f.rsFind->Close();
  return found;
}

void Run(frmBrisvale& f, const std::string& sql) {
  f.strSQL = sql;
  f.cnADO2->Execute(f.strSQL);
}

// The number of the model whose dictionary row has FBModel = key, or a new
// one with its dictionary row written.
std::int32_t ModelNumber(frmBrisvale& f, const std::string& key, const std::string& model) {
  f.strSQL = "Select Distinct ModelID From Pta_ModelID Where FBModel = '" + ado::Quote(key) + "' ";
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (!f.rsFind->Eof()) {
    const std::int32_t m = f.rsFind->Fields("ModelID").ToLong();
    f.rsFind->Close();
    return m;
  }
  f.rsFind->Close();
  const std::int32_t m = GetNextID(f, "ModelID");
  // Model 0 stands for "no model" in the links; a counter that gave no number
  // must not create one.
  if (m <= 0)
    throw ado::Error("counter ModelID of LastID gave " + std::to_string(m) + " for model " + model +
                     "; nothing was written");
  const std::string b = Number(f.lngBrandID);
  Run(f, "Insert Into Pta_ModelID Values( 0, " + b + ", " + Number(m) + ", '" + ado::Quote(f.strBrandName + model) +
             "', '" + ado::Quote(MakeSearchKey(model)) + "', '" + ado::Quote(model) + "', '', 0 )");
  // Whatever position FBModel has in the table, it holds the key the lookup
  // above uses, so the next link of this model (and the transfer's) finds it.
  Run(f, "Update Pta_ModelID Set FBModel = '" + ado::Quote(key) + "' Where ModelID = " + Number(m));
  return m;
}

}  // namespace

std::int16_t LinkPartToModel(frmBrisvale& f, const std::int32_t& partId, std::string& modelText) {
  ToolRecordsets guard(f);
  modelText = CleanText(modelText);
  const std::string p = Number(partId);
  const std::string b = Number(f.lngBrandID);
  const std::string brand = ado::Quote(f.strBrandName);
  if (Trim(modelText).empty()) {
    if (Found(f, "Select PartID From Pta_BrandCar Where PartID = " + p + " And BrandID = " + b)) return 0;
    Run(f, "Insert Into Pta_BrandCar Values( " + p + ", " + b + ", 0, '" + brand + "', '' )");
    Run(f, "Insert Into Pta_Model Values( " + p + ", 0 )");
    return 0;
  }
  const std::string key = MakeSearchKey(f.strBrandName + modelText);
  const std::string m = Number(ModelNumber(f, key, modelText));
  if (!Found(f, "Select PartID From Pta_BrandCar Where PartID = " + p + " And BrandID = " + b + " And ModelID = " + m))
    Run(f, "Insert Into Pta_BrandCar Values( " + p + ", " + b + ", " + m + ", '" + brand + "', '" +
               ado::Quote(modelText) + "' )");
  if (!Found(f, "Select ModelID From Pta_Model Where PartID = " + p + " And ModelID = " + m))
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
