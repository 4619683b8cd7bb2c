// "P.52", "P.64 (Bar)" and "P.65 (Bar)": part rows that carry search texts
// (a name, two blanks and the model text) before each name in place of a Thai
// sort key. "P.52" finds parts by kind and PartNO and writes 38 values with
// BrandID and the display part number; "P.64 (Bar)" and "P.65 (Bar)" find them
// by the number without separators and write 36 values with neither.
#include "insert/insertion_loop.h"
#include "insert/later/insert_later.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

namespace {

// 'EFind', 'EName', 'TFind', 'TName', 'Description', 'Model', '', 'Import',
// Price, 0, Sale: the run both row shapes share.
void AppendSearchTextNamesToSale(std::vector<std::string>& v, const NewPartRow& r) {
  v.push_back(QuotedText(r.eFindText));
  v.push_back(QuotedText(r.eName));
  v.push_back(QuotedText(r.tFindText));
  v.push_back(QuotedText(r.tName));
  v.push_back(QuotedText(r.description));
  v.push_back(QuotedText(r.modelText));
  v.push_back("''");
  v.push_back(QuotedText(r.import));
  AppendPrices(v, r);
}

std::vector<std::string> P52PartRow(const NewPartRow& r) {
  std::vector<std::string> v = {"0",
                                ado::SqlNumber(std::int64_t{r.partId}),
                                QuotedText(r.kind),
                                QuotedText(r.fPartKey),
                                QuotedText(r.partNo),
                                QuotedText(r.altKind1),
                                QuotedText(r.altNo1),
                                "''"};
  AppendSearchTextNamesToSale(v, r);
  AppendConstants(v, {"0", "0", "''", "0", "0", "0", "0", "''", "0"});
  v.push_back(ado::SqlNumber(std::int64_t{r.brandId}));
  AppendConstants(v, {"0", "0"});
  v.push_back(QuotedText(r.displayPartNo));
  AppendConstants(v, {"0", "0", "0", "0", "0", "0"});
  return v;
}

// No BrandID and no display part number. The empty text after the first
// alternate is written twice: the second one fills a column no value of the
// staged row belongs to.
std::vector<std::string> P64BarPartRow(const NewPartRow& r) {
  std::vector<std::string> v = {"0",
                                "0",
                                ado::SqlNumber(std::int64_t{r.partId}),
                                QuotedText(r.kind),
                                QuotedText(r.fPartKey),
                                QuotedText(r.partNo),
                                QuotedText(r.altKind1),
                                QuotedText(r.altNo1),
                                "''",
                                "''"};
  AppendSearchTextNamesToSale(v, r);
  AppendConstants(v, {"0", "0", "''", "0", "0", "0", "0", "0", "''", "''", "0", "0", "0", "''", "''"});
  return v;
}

}  // namespace

void InsertNewParts_P52(frmBrisvale& f, std::int16_t& chunkNumber) {
  InsertionMember member;
  member.nameStep = SearchTextsStep;
  member.partRow = P52PartRow;
  RunInsertionLoop(f, chunkNumber, member);
}

void InsertNewParts_P64Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  InsertionMember member;
  member.mainLookup = FPartNOLookup;
  member.alternateLookup = FPartNOOnlyLookup;
  member.partKey = FPartKeyOfBrand;  // under these labels the number without separators
  member.nameStep = SearchTextsStep;
  member.partRow = P64BarPartRow;
  RunInsertionLoop(f, chunkNumber, member);
}

}  // namespace corrisel
