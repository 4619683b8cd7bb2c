// "P.48 (Bar)" and "P.49 (Bar)": parts found by their number without
// separators, keyed by it whatever the brand, with the part number twice and
// the display prices after the prices. "P.48 (Bar)" rows have 43 values;
// "P.49 (Bar)" rows have 27, no brand and no display number, begin with 1 for
// the alternates of slots 2 to 5, and their price rows carry the sale price.
#include "insert/insertion_loop.h"
#include "insert/later/insert_later.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

namespace {

// The first 21 values that both labels share; `first` is the leading value.
std::vector<std::string> SharedHead(const NewPartRow& r, const char* first) {
  std::vector<std::string> v = {first,
                                ado::SqlNumber(std::int64_t{r.partId}),
                                QuotedText(r.kind),
                                QuotedText(r.fPartKey),
                                QuotedText(r.partNo),
                                QuotedText(r.partNo),
                                QuotedText(r.altKind1),
                                QuotedText(r.altNo1),
                                "''",
                                QuotedText(r.eName),
                                QuotedText(r.indTName),
                                QuotedText(r.tName)};
  AppendDescriptionModelImport(v, r);
  AppendPricesWithDisplayTexts(v, r);
  return v;
}

InsertionMember StrippedKeyMember() {
  InsertionMember member;
  member.mainLookup = FPartNOLookup;
  member.alternateLookup = FPartNOOnlyLookup;
  member.partKey = FPartKeyStripped;
  member.readsDisplayPrices = true;
  return member;
}

}  // namespace

void InsertNewParts_P48Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  InsertionMember member = StrippedKeyMember();
  member.partRow = [](const NewPartRow& r) {
    std::vector<std::string> v = SharedHead(r, "0");
    AppendConstants(v, {"0", "0", "0", "True", "False", "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  };
  RunInsertionLoop(f, chunkNumber, member);
}

void InsertNewParts_P49Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  InsertionMember member = StrippedKeyMember();
  member.partRow = [](const NewPartRow& r) {
    std::vector<std::string> v = SharedHead(r, r.slot >= 2 ? "1" : "0");
    AppendConstants(v, {"''", "1", "0", "0", "0", "0"});
    return v;
  };
  member.altRow = [](const NewPartRow& r) {
    return std::vector<std::string>{ado::SqlNumber(std::int64_t{r.partId}), "1", QuotedText(r.kind),
                                    QuotedText(r.partNo), ado::SqlNumber(r.price),
                                    ado::SqlNumber(r.sale)};
  };
  RunInsertionLoop(f, chunkNumber, member);
}

}  // namespace corrisel
