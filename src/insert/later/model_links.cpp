// The links of a part to the vehicle models of its price-list row: the model
// dictionary Pta_ModelID, the part-brand-model links of Pta_BrandCar and the
// placeholder rows of a part without models.
#include <optional>

#include "ado/error.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "insert/later/insert_later.h"

namespace corrisel {

namespace {

std::string Num(std::int64_t n) { return ado::SqlNumber(n); }
std::string Q(std::string_view text) { return "'" + ado::Quote(text) + "'"; }

void Run(frmBrisvale& f, std::string sql) {
  f.strSQL = std::move(sql);
  f.cnADO2->Execute(f.strSQL);
}

bool AllBlank(const ModelTexts& models) {
  std::string joined;
  for (const std::string& m : models) joined += Trim(m);
  return Trim(joined).empty();
}

void WritePlaceholderLinks(frmBrisvale& f, std::int32_t partId) {
  // Any link of the part, of any brand or model, stands in for the placeholder.
  if (!FindsRow(f, f.rsFind, *f.cnADO2, "Select PartID From Pta_BrandCar Where PartID = " + Num(partId)))
    Run(f, "Insert Into Pta_BrandCar Values( " + Num(partId) + ", " + Num(f.lngBrandID) + ", 0, " +
               Q(f.strBrandName) + ", '' )");
  if (!FindsRow(f, f.rsFind, *f.cnADO2, "Select PartID From Pta_Model Where PartID = " + Num(partId)))
    Run(f, "Insert Into Pta_Model Values( " + Num(partId) + ", 0 )");
}

void WriteLink(frmBrisvale& f, std::int32_t partId, std::int32_t modelId, const std::string& model) {
  Run(f, "Insert Into Pta_BrandCar Values( " + Num(partId) + ", " + Num(f.lngBrandID) + ", " +
             Num(modelId) + ", " + Q(f.strBrandName) + ", " + Q(model) + " )");
}

void LinkModel(frmBrisvale& f, std::int32_t partId, const std::string& model, std::string_view partNo) {
  // A model the dictionary holds is linked under its ModelID, whatever that
  // is: rows numbered 0 exist where an earlier program's counter failed.
  if (const std::optional<std::int32_t> modelId = DictionaryModelID(f, model)) {
    if (HasBrandCarLink(f, partId, f.lngBrandID, *modelId) == 0) WriteLink(f, partId, *modelId, model);
    return;
  }
  WriteLink(f, partId, AddDictionaryModel(f, model, "part " + std::string(partNo)), model);
}

}  // namespace

ModelTexts ModelsOf(const UpdateRow& r) {
  return {r.Model_1, r.Model_2, r.Model_3, r.Model_4,  r.Model_5,  r.Model_6,
          r.Model_7, r.Model_8, r.Model_9, r.Model_10, r.Model_11, r.Model_12};
}

std::int16_t LinkPartToModels(frmBrisvale& f, std::int32_t partId, const ModelTexts& models,
                              std::string_view partNo) {
  if (AllBlank(models)) {
    WritePlaceholderLinks(f, partId);
    return 0;
  }
  for (const std::string& model : models)
    if (!Trim(model).empty()) LinkModel(f, partId, model, partNo);
  return 0;
}

std::optional<std::int32_t> DictionaryModelID(frmBrisvale& f, const std::string& model) {
  if (FindModelID(f, f.strBrandName + model) == 0) return std::nullopt;
  std::int32_t modelId = 0;
  try {
    modelId = f.rsFind->Fields("ModelID").ToLong();
  } catch (...) {
    f.rsFind->Close();
    throw;
  }
  f.rsFind->Close();
  return modelId;
}

std::int32_t AddDictionaryModel(frmBrisvale& f, const std::string& model, const std::string& forWhat) {
  const std::int32_t modelId = GetNextID(f, "ModelID");
  // 0 is the model of the placeholder link: a failed counter must not pass for it.
  if (modelId <= 0)
    throw ado::Error("LastID: the counter ModelID gave " + std::to_string(modelId) + " for model " + model +
                     " of " + forWhat + "; nothing was written");
  // One counter numbers the models of every brand. A counter behind the
  // dictionary gives the id of a model that is there already: two rows under
  // one id would make both models' links ambiguous.
  if (FindsRow(f, f.rsFind, *f.cnADO2, "Select ModelID From Pta_ModelID Where ModelID = " + Num(modelId)))
    throw ado::Error("Counter ModelID gave " + std::to_string(modelId) +
                     ", which table Pta_ModelID already holds as ModelID: the counter is behind the table (model " +
                     model + " of " + forWhat + "); nothing was written");
  WriteModelDictionaryRow(f, modelId, model);
  return modelId;
}

void WriteModelDictionaryRow(frmBrisvale& f, std::int32_t modelId, const std::string& model) {
  const std::string brandModel = f.strBrandName + model;
  Run(f, "Insert Into Pta_ModelID Values( 0, " + Num(f.lngBrandID) + ", " + Num(modelId) + ", " +
             Q(brandModel) + ", " + Q(MakeSearchKey(model)) + ", " + Q(model) + ", '', 0 )");
  // The row goes in by position as the database's own programs write it; only
  // ModelID and FBModel are known by name, no other column of the dictionary.
  // Whatever position FBModel has, it must hold the key FindModelID looks the
  // model up by, or the model would never be found again and every transfer
  // would add it once more. The update names the row by ModelID alone: the
  // caller has made sure no row held this id before, so the row just written
  // is the only one it reaches.
  Run(f, "Update Pta_ModelID Set FBModel = " + Q(MakeSearchKey(brandModel)) + " Where ModelID = " +
             Num(modelId));
}

std::int16_t FindModelID(frmBrisvale& f, const std::string& brandModel) {
  f.strSQL = "Select Distinct ModelID From Pta_ModelID Where FBModel = " + Q(MakeSearchKey(brandModel)) + " ";
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return 0;
  }
  return 1;
}

std::int16_t HasBrandCarLink(frmBrisvale& f, std::int32_t partId, std::int32_t brandId,
                             std::int32_t modelId) {
  return FindsRow(f, f.rsFind, *f.cnADO2, "Select PartID From Pta_BrandCar Where PartID = " + Num(partId) +
                      " And BrandID = " + Num(brandId) + " And ModelID = " + Num(modelId))
             ? 1
             : 0;
}

}  // namespace corrisel
