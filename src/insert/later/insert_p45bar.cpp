// "P.45 (Bar)": parts found by their number without separators (with the
// kind for the main part, without it for an alternate), and part rows of 47
// values that carry the part number a second time after the empty text.
#include "insert/insertion_loop.h"
#include "insert/later/insert_later.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

void InsertNewParts_P45Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  InsertionMember member;
  member.mainLookup = FPartNOLookup;
  member.alternateLookup = FPartNOOnlyLookup;
  member.partKey = FPartKeyOfBrand;  // under this label the number without separators
  member.partRow = [](const NewPartRow& r) {
    std::vector<std::string> v = {"0",
                                  ado::SqlNumber(std::int64_t{r.partId}),
                                  QuotedText(r.kind),
                                  QuotedText(r.fPartKey),
                                  QuotedText(r.partNo),
                                  QuotedText(r.altKind1),
                                  QuotedText(r.altNo1),
                                  "''",
                                  QuotedText(r.partNo),
                                  QuotedText(r.eName),
                                  QuotedText(r.indTName),
                                  QuotedText(r.tName),
                                  QuotedText(r.description),
                                  QuotedText(r.modelText),
                                  "''",
                                  QuotedText(r.import),
                                  ado::SqlNumber(r.price)};
    AppendConstants(v, {"0", "0", "0"});
    v.push_back(ado::SqlNumber(r.sale));
    AppendConstants(v, {"0", "0", "0", "0", "0", "0", "''", "''", "''", "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  };
  RunInsertionLoop(f, chunkNumber, member);
}

}  // namespace corrisel
