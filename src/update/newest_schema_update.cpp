// The existing-part update of the newest schemas: a matched part is updated
// in the parts table of every brand that its alternate group lists, with the
// ids of its names in the name dictionary, its document texts, the prices of
// its price row, the settled sale remainders and its vehicle-model links.
#include "ado/error.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "insert/later/insert_later.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel::update_steps {

namespace {

// What one call works with.
struct NewestCall {
  const UpdateRow& row;
  std::string label;
  std::string ownSuffix;
  TableSuffixOf suffixOf;
  BrandBodyStart brandBodyStart;
  std::string modelText;
};

// A brand number the label's tables cannot name: the tables would be Pta_,
// Pta_Alt_ and Pta_AltG_ without a number.
std::string SuffixOrError(const NewestCall& c, std::int32_t brandId) {
  const std::string suffix = c.suffixOf(brandId);
  if (suffix.empty())
    throw ado::Error("Schema label " + c.label + ": brand number " + std::to_string(brandId) +
                     " has no table suffix (part " + Trim(c.row.PartNO) + ")");
  return suffix;
}


// The English or Thai name with its dictionary id and first character, in
// the listed brand's parts table and in the part's document.
void WriteName(frmBrisvale& f, const NewestCall& c, std::int32_t partId, const std::string& brandSuffix,
               const std::string& name, const char* idColumn, const char* chrColumn,
               const char* nameColumn, const char* keyColumn, const char* counter) {
  const std::string chr = Left(MakeThaiSortKeyByVowel(ado::Value(Trim(name))), 1);
  const std::int32_t id = NameDictionaryId(f, c.ownSuffix, name, idColumn, keyColumn, counter, Trim(c.row.PartNO));
  RunStatement(f, "Update Pta_" + brandSuffix + " Set " + idColumn + " = " + PartIdText(id) + ", " +
                      chrColumn + " = " + Quoted(chr) + ", " + nameColumn + " = " + Quoted(name) +
                      " Where PartID = " + PartIdText(partId));
  RunStatement(f, std::string("Update Pta_Doc Set ") + nameColumn + " = " + Quoted(name) +
                      " Where PartID = " + PartIdText(partId));
}

void WriteTexts(frmBrisvale& f, const NewestCall& c, std::int32_t partId, const std::string& brandSuffix) {
  const UpdateRow& row = c.row;
  const std::string table = "Pta_" + brandSuffix;
  const std::string where = " Where PartID = " + PartIdText(partId);
  if (!IsBlank(row.EName))
    WriteName(f, c, partId, brandSuffix, row.EName, "ENameID", "ChrEName", "EName", "FEName", "ENameID");
  if (!IsBlank(row.TName))
    WriteName(f, c, partId, brandSuffix, row.TName, "TNameID", "ChrTName", "TName", "FTName", "TNameID");
  if (!IsBlank(c.modelText)) {
    RunStatement(f, "Update " + table + " Set Model = " + Quoted(c.modelText) + where);
    RunStatement(f, "Update Pta_Doc Set Model = " + Quoted(c.modelText) + where);
  }
  if (!IsBlank(row.Description))
    RunStatement(f, "Update " + table + " Set Description = " + Quoted(row.Description) + where);
  if (!IsBlank(row.Import))
    RunStatement(f, "Update " + table + " Set Import = " + Quoted(row.Import) + where);
}

void WritePrices(frmBrisvale& f, const UpdateRow& row, std::int32_t partId, const std::string& brandSuffix) {
  const std::string table = "Pta_" + brandSuffix;
  const std::string id = PartIdText(partId);
  if (row.Price.raw != 0) {
    RunStatement(f, "Update " + table + " Set Price = " + ado::SqlNumber(row.Price) + " Where PartID = " + id);
    RunStatement(f, "Update Pta_Alt_" + brandSuffix + " Set APrice = " + ado::SqlNumber(row.Price) +
                        " Where AltID = " + id);
  }
  if (!IsBlank(row.DisPrice))
    RunStatement(f, "Update " + table + " Set DisPrice = " + Quoted(row.DisPrice) + " Where PartID = " + id);
  if (row.Sale.raw != 0) {
    RunStatement(f, "Update " + table + " Set Sale = " + ado::SqlNumber(row.Sale) + " Where PartID = " + id);
    RunStatement(f, "Update Pta_Alt_" + brandSuffix + " Set ASale = " + ado::SqlNumber(row.Sale) +
                        " Where AltID = " + id);
    // A new sale price settles the part's undiscounted remainders.
    RunStatement(f, "Delete From DetailSaleRem Where PartID = " + id + " And Discount = 0 And Price > 0");
  }
  if (!IsBlank(row.DisSale))
    RunStatement(f, "Update " + table + " Set DisSale = " + Quoted(row.DisSale) + " Where PartID = " + id);
}

bool PricesReadBack(frmBrisvale& f, const UpdateRow& row, std::int32_t partId, const std::string& brandSuffix) {
  std::string sql = "Select PartID From Pta_" + brandSuffix + " Where PartID = " + PartIdText(partId);
  if (row.Price.raw != 0) sql += " And Price = " + ado::SqlNumber(row.Price);
  if (row.Sale.raw != 0) sql += " And Sale = " + ado::SqlNumber(row.Sale);
  return FindsRow(f, f.rsCheck, *f.cnADO2, sql);
}

// The writes of one part in one listed brand's tables, again while the
// prices do not read back, a few times at most.
void UpdateListedBrand(frmBrisvale& f, const NewestCall& c, const MatchedPartRow& part,
                       const std::string& brandSuffix) {
  const UpdateRow& row = c.row;
  for (int attempt = 1; attempt <= kUpdateAttempts; ++attempt) {
    if (c.brandBodyStart) c.brandBodyStart(f, row, part.PartID, brandSuffix);
    if (part.UpRec == 0 && f.intUpdateNames == 1) WriteTexts(f, c, part.PartID, brandSuffix);
    WritePrices(f, row, part.PartID, brandSuffix);
    if (row.Price.raw == 0 && row.Sale.raw == 0) return;
    if (PricesReadBack(f, row, part.PartID, brandSuffix)) return;
  }
  throw ado::Error("Pta_" + brandSuffix + ": the prices of part " + Trim(row.PartNO) + " (PartID " +
                   PartIdText(part.PartID) + ") could not be read back after " +
                   std::to_string(kUpdateAttempts) + " attempts");
}

// The brands whose tables take the part: the own brand first, then each brand
// that the own table stores with a member of the part's group, once.
void ListGroupBrands(frmBrisvale& f, const NewestCall& c, std::int32_t partId) {
  const std::string own = c.ownSuffix;
  f.lngGroupBrandCount = 1;
  f.strSQL = "Select Count(PartID) Rec_Count From Pta_AltG_" + own + " Where PartID = " + PartIdText(partId);
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (!f.rsFind->Eof() && !f.rsFind->Fields("Rec_Count").IsNull())
    f.lngGroupBrandCount = f.rsFind->Fields("Rec_Count").ToLong() + 1;
  f.rsFind->Close();

  f.arrGroupBrands.assign(static_cast<std::size_t>(f.lngGroupBrandCount) + 1, GroupBrand{});
  f.arrGroupBrands[0] = GroupBrand{f.lngBrandID, own};
  f.strSQL = "Select Distinct BrandID From Pta_AltG_" + own + " Inner Join Pta_" + own + " On Pta_AltG_" +
             own + ".AltID = Pta_" + own + ".PartID Where Pta_AltG_" + own + ".PartID = " +
             PartIdText(partId);
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  try {
    while (!f.rsFind->Eof()) {
      const std::int32_t brandId = f.rsFind->Fields("BrandID").ToLong();
      for (std::int32_t j = 0; j < f.lngGroupBrandCount; ++j) {
        GroupBrand& entry = f.arrGroupBrands[static_cast<std::size_t>(j)];
        if (entry.BrandID != 0 && entry.BrandID == brandId) break;
        if (entry.BrandID == 0) {
          entry.BrandID = brandId;
          entry.Suffix = brandId > 0 ? SuffixOrError(c, brandId) : std::string();
          break;
        }
      }
      f.rsFind->MoveNext();
    }
  } catch (...) {
    f.rsFind->Close();
    throw;
  }
  f.rsFind->Close();
}

// Whether a listed brand's parts table holds the part at all; one that does
// not is left alone, as its prices could never read back.
bool BrandTableHoldsPart(frmBrisvale& f, const std::string& brandSuffix, std::int32_t partId) {
  return FindsRow(f, f.rsCheck, *f.cnADO2,
                  "Select PartID From Pta_" + brandSuffix + " Where PartID = " + PartIdText(partId));
}

void UpdateMatchedPart(frmBrisvale& f, const NewestCall& c, const MatchedPartRow& part) {
  LinkPartToModels(f, part.PartID, ModelsOf(c.row), Trim(c.row.PartNO));
  ListGroupBrands(f, c, part.PartID);
  const std::int32_t brands = f.lngGroupBrandCount;
  for (std::int32_t j = 0; j < brands; ++j) {
    const GroupBrand brand = f.arrGroupBrands[static_cast<std::size_t>(j)];
    if (brand.BrandID <= 0) continue;
    if (j > 0 && !BrandTableHoldsPart(f, brand.Suffix, part.PartID)) continue;
    UpdateListedBrand(f, c, part, brand.Suffix);
  }
}

}  // namespace

void UpdateNewestSchemaPart(frmBrisvale& f, const UpdateRow& row, const std::string& label,
                            TableSuffixOf suffixOf, BrandBodyStart brandBodyStart) {
  NewestCall c{row, label, {}, suffixOf, brandBodyStart, {}};
  c.ownSuffix = SuffixOrError(c, f.lngBrandID);
  const std::string table = "Pta_" + c.ownSuffix;
  // A blank part number matches nothing; one of separators only finds the
  // part that keeps it as written.
  const std::string where = NewestPartKindWhere(row.PartNO, row.Kind);
  if (IsBlank(row.PartNO) || !PartExistsIn(f, table, where)) {
    QueueUpdateRow(f, row);
    return;
  }
  if (!CollectMatchedPartsIn(f, table, where)) return;
  c.modelText = MakeModelText(row.Model_1, row.Model_2, row.Model_3, row.Model_4, row.Model_5, row.Model_6,
                              row.Model_7, row.Model_8, row.Model_9, row.Model_10, row.Model_11, row.Model_12);
  const std::int32_t count = f.lngMatchedPartCount;
  for (std::int32_t i = 0; i < count; ++i)
    UpdateMatchedPart(f, c, f.arrMatchedParts[static_cast<std::size_t>(i)]);
}

}  // namespace corrisel::update_steps
