// The texts of a matched part: its first alternate number, names, model text,
// description and import mark, with the copies of names and model text in the
// shared tables MovementStock, SPG, Price and Sale.
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel::update_steps {

namespace {

std::string Quoted(const std::string& s) { return "'" + ado::Quote(s) + "'"; }
std::string Id(std::int32_t id) { return ado::SqlNumber(std::int64_t{id}); }

void Run(frmBrisvale& f, std::string sql) {
  f.strSQL = std::move(sql);
  f.cnADO2->Execute(f.strSQL);
}

// The Where clauses of the shared tables.
std::string ByPartAndBrand(const frmBrisvale& f, std::int32_t partId) {
  return " Where PartID = " + Id(partId) + " And BrandID = " + BrandIdText(f);
}
std::string ByBrandAndPart(const frmBrisvale& f, std::int32_t partId) {
  return " Where BrandID = " + BrandIdText(f) + " And PartID = " + Id(partId);
}
std::string ByPart(std::int32_t partId) { return " Where PartID = " + Id(partId); }

void WriteEnglishNameCopies(frmBrisvale& f, const UpdateRow& row, std::int32_t partId) {
  Run(f, "Update MovementStock Set EName = " + Quoted(row.EName) + ByPartAndBrand(f, partId));
  Run(f, "Update SPG Set EName = " + Quoted(row.EName) + ByBrandAndPart(f, partId));
}

void WriteThaiNameCopies(frmBrisvale& f, const UpdateRow& row, std::int32_t partId) {
  Run(f, "Update MovementStock Set TName = " + Quoted(row.TName) + ByPartAndBrand(f, partId));
  Run(f, "Update SPG Set TName = " + Quoted(row.TName) + ByBrandAndPart(f, partId));
  Run(f, "Update Price Set TName = " + Quoted(row.TName) + ByPartAndBrand(f, partId));
  Run(f, "Update Sale Set TName = " + Quoted(row.TName) + ByPartAndBrand(f, partId));
}

void WriteModelText(frmBrisvale& f, const std::string& modelText, std::int32_t partId) {
  const std::string model = Quoted(modelText);
  Run(f, "Update " + PartsTable(f) + " Set Model = " + model + ByPart(partId));
  Run(f, "Update MovementStock Set Model = " + model + ByPartAndBrand(f, partId));
  Run(f, "Update SPG Set Model = " + model + ByBrandAndPart(f, partId));
  Run(f, "Update Price Set Model = " + model + ByPartAndBrand(f, partId));
  Run(f, "Update Sale Set Model = " + model + ByPartAndBrand(f, partId));
}

}  // namespace

void WritePtaEName(frmBrisvale& f, const UpdateRow& row, std::int32_t partId, const std::string&) {
  Run(f, "Update " + PartsTable(f) + " Set EName = " + Quoted(row.EName) + ByPart(partId));
}

void WritePtaTNameAndSortKey(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                             const std::string&) {
  Run(f, "Update " + PartsTable(f) + " Set IndTName = " +
             Quoted(MakeThaiSortKey(ado::Value(row.TName))) + ", TName = " + Quoted(row.TName) +
             ByPart(partId));
}

void WritePartTexts(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
                    const std::string& modelText, PtaNameWriter writeEnglishName,
                    PtaNameWriter writeThaiName) {
  // A part whose UpRec is set keeps its texts; only its prices follow the list.
  if (part.UpRec != 0) return;
  const std::int32_t id = part.PartID;
  if (!IsBlank(row.AltNO_1))
    Run(f, "Update " + PartsTable(f) + " Set lAtNO = " + Quoted(row.AltNO_1) + ByPart(id));
  if (f.intUpdateNames != 1) return;

  // Values are tested trimmed and written as they came.
  if (!IsBlank(row.EName)) {
    writeEnglishName(f, row, id, modelText);
    WriteEnglishNameCopies(f, row, id);
  }
  if (!IsBlank(row.TName)) {
    writeThaiName(f, row, id, modelText);
    WriteThaiNameCopies(f, row, id);
  }
  if (!IsBlank(modelText)) WriteModelText(f, modelText, id);
  if (!IsBlank(row.Description))
    Run(f, "Update " + PartsTable(f) + " Set Description = " + Quoted(row.Description) + ByPart(id));
  if (!IsBlank(row.Import))
    Run(f, "Update " + PartsTable(f) + " Set Import = " + Quoted(row.Import) + ByPart(id));
}

}  // namespace corrisel::update_steps
