// A newer price list (PriceList_New) merged into the raw table PriceNew_1:
// parts PriceNew_1 lacks are copied over whole, parts at another price get
// the new prices, parts at the same prices are left alone.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

const char* const kRawList =
    "Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, AKind_5, "
    "AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, "
    "Model_9, Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale";
// The copy without a kind spells one column as the list it came from did.
const char* const kRawListWithoutKind =
    "Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, AKind_5, "
    "AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, "
    "Model_9, Model_10, Model_11, Model_12, Description, Import, Price, Disprice, Sale, DisSale";

std::string RowItem(const PriceRow& r) {
  return KindAndPartNo(r.Kind, r.PartNO) + "  " + r.TName + "  " + r.ModelText;
}

void LoadPriceListNew(frmBrisvale& f) {
  f.strSQL = std::string("Select ") + kRawList + " From PriceList_New Order By PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  f.lngPriceRowCount = total;
  f.arrPriceRows.assign(static_cast<std::size_t>(total) + 1, PriceRow{});
  std::int32_t done = 0;
  for (std::size_t i = 0; !f.rsList->Eof(); ++i) {
    PriceRow& r = f.arrPriceRows[i];
    ReadPriceRowFields(f, r, RawPriceColumns(), "PriceList_New");
    r.ModelText = RowModelText(r);
    ProgressLine(f, "กำลังดึงข้อมูลมาแก้", total, done, RowItem(r));
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

// "<column> = 'trimmed'"; where the stored value carries blanks that the
// trimmed one lacks, either form, so that the row a copy wrote as stored is
// found again and a row written without the blanks is found too.
std::string Matches(const std::string& column, const std::string& trimmed, const std::string& stored) {
  if (stored == trimmed) return column + " = '" + ado::Quote(trimmed) + "'";
  return column + " In ('" + ado::Quote(trimmed) + "', '" + ado::Quote(stored) + "')";
}

// An entry that PriceNew_1 still did not hold at its prices after the last write.
struct Unmerged {
  std::string item;
  std::string lookedFor;
};

// Makes PriceNew_1 hold the entry's kind, part number and prices. False when
// the price check still misses the entry after kConfirmAttempts writes.
bool MergeEntry(frmBrisvale& f, const PriceRow& r, std::vector<Unmerged>& unmerged) {
  const std::string k = Trim(r.Kind);
  const std::string p = Trim(r.PartNO);
  const std::string price = ado::SqlNumber(r.Price);
  const std::string sale = ado::SqlNumber(r.Sale);
  const std::string where = k.empty() ? "Where " + Matches("PartNO", p, r.PartNO)
                                      : "Where " + Matches("Kind", k, r.Kind) + " And " + Matches("PartNO", p, r.PartNO);
  const std::string head = "Select PartNO From PriceNew_1 ";
  const std::string priceCondition = where + " And Price = " + price + " And Sale = " + sale;
  const std::string priceLookup = head + priceCondition;
  const std::string partLookup = head + where;
  const std::string priceUpdate = "Update PriceNew_1 Set Price = " + price + ", DisPrice = '" +
                                  ado::Quote(r.DisPrice) + "', Sale = " + sale + ", DisSale = '" +
                                  ado::Quote(r.DisSale) + "' " + where;
  const std::string copy = k.empty() ? std::string("Insert Into PriceNew_1 (") + kRawListWithoutKind +
                                           ") Select " + kRawListWithoutKind + " From PriceList_New " + where
                                     : std::string("Insert Into PriceNew_1 (") + kRawList + ") Select " +
                                           kRawList + " From PriceList_New " + where;
  // A copy normally brings the prices along, and an update sets them; a
  // write that the price check still misses is not repeated without end.
  for (int writes = 0; !FindsRow(f, f.rsCheck, *f.cnADO1, priceLookup); ++writes) {
    if (writes == kConfirmAttempts) {
      unmerged.push_back({KindAndPartNo(k, p), priceCondition});
      return false;
    }
    f.strSQL = FindsRow(f, f.rsCheck, *f.cnADO1, partLookup) ? priceUpdate : copy;
    f.cnADO1->Execute(f.strSQL);
  }
  return true;
}

// How a merge with entries it could not merge ends: each on a line of its
// own with the price check that missed it. The merged entries stand.
[[noreturn]] void ThrowUnmerged(const std::vector<Unmerged>& unmerged) {
  std::string text = "PriceNew_1: " + std::to_string(unmerged.size()) + " entr" +
                     (unmerged.size() == 1 ? "y" : "ies") + " of PriceList_New not merged; the price check " +
                     "found no row after " + std::to_string(kConfirmAttempts) +
                     " writes (a new run tries them again and merges nothing twice):";
  for (const Unmerged& u : unmerged) text += "\n  " + u.item + "  (looked for: " + u.lookedFor + ")";
  throw EntriesLeft(text);
}

}  // namespace

void MergePriceListNewToPriceNew(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  NullCleanup(f, "PriceList_New", RawPriceColumns());
  LoadPriceListNew(f);
  // Entries are looked up by kind and part number in PriceNew_1, and a new
  // part is copied from PriceList_New by the same.
  EnsureIndex(f, "PriceNew_1", "PartNO");
  EnsureIndex(f, "PriceList_New", "PartNO");

  std::vector<Unmerged> unmerged;
  std::int32_t done = 0;
  for (std::int32_t i = 0; i < f.lngPriceRowCount; ++i) {
    const PriceRow& r = f.arrPriceRows[static_cast<std::size_t>(i)];
    ProgressLine(f, "กำลังแก้ไขราคา", f.lngPriceRowCount, done, RowItem(r));
    if (r.PartNO.empty()) continue;
    MergeEntry(f, r, unmerged);
  }
  if (!unmerged.empty()) ThrowUnmerged(unmerged);
}

}  // namespace corrisel
