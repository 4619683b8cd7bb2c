// The prices of a matched part, and the cycle that writes each collected part
// and reads its prices back.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel::update_steps {

namespace {

bool HasPricesToVerify(const UpdateRow& row) { return row.Price.raw != 0 || row.Sale.raw != 0; }

// Whether the part's non-zero prices are stored in the parts table.
bool PricesReadBack(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                    std::string_view priceColumn, std::string_view saleColumn) {
  std::string sql = "Select PartID From " + PartsTable(f) + " Where PartID = " + PartIdText(partId);
  if (row.Price.raw != 0)
    sql += " And " + std::string(priceColumn) + " = " + ado::SqlNumber(row.Price);
  if (row.Sale.raw != 0)
    sql += " And " + std::string(saleColumn) + " = " + ado::SqlNumber(row.Sale);
  return FindsRow(f, f.rsCheck, *f.cnADO2, sql);
}

}  // namespace

bool IsDisplayPriceLabel(const std::string& label) {
  const std::string l = Trim(label);
  return l == "P.46 (Bar)" || l == "P.47001 (Bar)" || l == "P.61 (Bar)" || l == "P.62 (Bar)" ||
         l == "D.47 (Bar)";
}

void WritePartPrices(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                     std::string_view priceColumn, std::string_view saleColumn,
                     bool withDisplayPrices) {
  const std::string where = " Where PartID = " + PartIdText(partId);
  if (row.Price.raw != 0) {
    const std::string price = ado::SqlNumber(row.Price);
    RunStatement(f, "Update " + PartsTable(f) + " Set " + std::string(priceColumn) + " = " + price +
                        where);
    // The part's own price row in Alt<BrandID> carries its PartID as AltID.
    RunStatement(f, "Update Alt" + BrandIdText(f) + " Set APrice = " + price +
                        " Where AltID = " + PartIdText(partId));
    RunStatement(f, "Update SPG Set Price = " + price + " Where BrandID = " + BrandIdText(f) +
                        " And PartID = " + PartIdText(partId));
  }
  if (withDisplayPrices && !IsBlank(row.DisPrice))
    RunStatement(f, "Update " + PartsTable(f) + " Set DisPrice = " + Quoted(row.DisPrice) + where);
  if (row.Sale.raw != 0)
    RunStatement(f, "Update " + PartsTable(f) + " Set " + std::string(saleColumn) + " = " +
                        ado::SqlNumber(row.Sale) + where);
  if (withDisplayPrices && !IsBlank(row.DisSale))
    RunStatement(f, "Update " + PartsTable(f) + " Set DisSale = " + Quoted(row.DisSale) + where);
}

void UpdateCollectedParts(frmBrisvale& f, const UpdateRow& row, PartWriter write,
                          std::string_view priceColumn, std::string_view saleColumn) {
  const std::string modelText =
      MakeModelText(row.Model_1, row.Model_2, row.Model_3, row.Model_4, row.Model_5, row.Model_6,
                    row.Model_7, row.Model_8, row.Model_9, row.Model_10, row.Model_11, row.Model_12);
  const std::int32_t count = f.lngMatchedPartCount;
  for (std::int32_t i = 0; i < count; ++i) {
    const MatchedPartRow part = f.arrMatchedParts[static_cast<std::size_t>(i)];
    bool done = false;
    // Texts and prices are written again while the prices do not read back,
    // a few times at most: a part that never takes them ends the transfer.
    for (int attempt = 1; attempt <= kUpdateAttempts && !done; ++attempt) {
      write(f, row, part, modelText);
      done = !HasPricesToVerify(row) || PricesReadBack(f, row, part.PartID, priceColumn, saleColumn);
    }
    if (!done)
      throw ado::Error(PartsTable(f) + ": the prices of part " + Trim(row.PartNO) + " (PartID " +
                       PartIdText(part.PartID) + ") could not be read back after " +
                       std::to_string(kUpdateAttempts) + " attempts");
  }
}

void MatchAndUpdate(frmBrisvale& f, const UpdateRow& row, const std::string& where,
                    PartWriter write, std::string_view priceColumn, std::string_view saleColumn) {
  if (!PartExists(f, where)) {
    QueueUpdateRow(f, row);
    return;
  }
  if (CollectMatchedParts(f, where)) UpdateCollectedParts(f, row, write, priceColumn, saleColumn);
}

bool MatchStrippedPartNo(frmBrisvale& f, const UpdateRow& row, PartWriter write) {
  if (f.intMatchStrippedPartNo != 1) return false;
  // The key only finds the parts; their stored PartNO stays as it is. An
  // empty key (a part number of separators only) matches no part.
  const std::string key = MakeSearchKey(Trim(row.PartNO));
  if (key.empty()) return false;
  const std::string where = PartMatchWhere(row.Kind, "PartNO", key);
  if (!PartExists(f, where)) return false;
  if (!CollectMatchedParts(f, where)) return false;
  UpdateCollectedParts(f, row, write, "Price", "Sale");
  return true;
}

void MatchByPartNoOrSearchKey(frmBrisvale& f, const UpdateRow& row, PartWriter write) {
  const std::string where = PartMatchWhere(row.Kind, "PartNO", Trim(row.PartNO));
  if (PartExists(f, where)) {
    if (CollectMatchedParts(f, where)) UpdateCollectedParts(f, row, write, "Price", "Sale");
    MatchStrippedPartNo(f, row, write);
    return;
  }
  // A row the search key applied to a part is that part's row: queued as well,
  // it would become a second part beside it ("12-34" beside "1234").
  if (MatchStrippedPartNo(f, row, write)) return;
  QueueUpdateRow(f, row);
}

}  // namespace corrisel::update_steps
