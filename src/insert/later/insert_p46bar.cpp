// "P.46 (Bar)" (also "P.47001 (Bar)", "P.62 (Bar)", "D.47 (Bar)") and
// "P.61 (Bar)": kind-and-number lookups and part rows of 42 values with the
// display prices after the prices. "P.61 (Bar)" keys its parts by the number
// without separators, for every brand, and writes its two flags as 1 and 0.
#include "insert/insertion_loop.h"
#include "insert/later/insert_later.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

namespace {

InsertionMember DisplayPriceMember(PartKeyOf key, const char* yes, const char* no) {
  InsertionMember member;
  member.partKey = key;
  member.readsDisplayPrices = true;
  member.partRow = [yes, no](const NewPartRow& r) {
    std::vector<std::string> v;
    AppendPartHead(v, r);
    AppendDescriptionModelImport(v, r);
    AppendPricesWithDisplayTexts(v, r);
    AppendConstants(v, {"0", "0", "0", yes, no, "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  };
  return member;
}

}  // namespace

void InsertNewParts_P46Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, DisplayPriceMember(FPartKeyOfBrand, "True", "False"));
}

void InsertNewParts_P61Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  // Not the brand's key: for SUBARU that would be empty.
  RunInsertionLoop(f, chunkNumber, DisplayPriceMember(FPartKeyStripped, "1", "0"));
}

}  // namespace corrisel
