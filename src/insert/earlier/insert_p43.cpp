// "P.43" and "P.44 (Bar)": kind-and-number lookups, the brand's key, and part
// rows that differ only in the constants around the two prices (43 and 42
// values).
#include "insert/earlier/insert_earlier.h"
#include "insert/insertion_loop.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

namespace {

std::vector<std::string> PartRow(const NewPartRow& r, std::initializer_list<const char*> afterPrice,
                                 std::initializer_list<const char*> afterSale) {
  std::vector<std::string> v;
  AppendPartHead(v, r);
  AppendDescriptionModelImport(v, r);
  v.push_back(ado::SqlNumber(r.price));
  AppendConstants(v, afterPrice);
  v.push_back(ado::SqlNumber(r.sale));
  AppendConstants(v, afterSale);
  AppendPartTail(v, r);
  return v;
}

}  // namespace

void InsertNewParts_P43(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, [](const NewPartRow& r) {
    return PartRow(r, {"0", "0", "0"},
                   {"0", "0", "0", "True", "False", "''", "0", "0", "0", "0", "0"});
  });
}

void InsertNewParts_P44Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, [](const NewPartRow& r) {
    return PartRow(r, {"0"}, {"0", "0", "0", "0", "True", "False", "''", "0", "0", "0", "0", "0"});
  });
}

}  // namespace corrisel
