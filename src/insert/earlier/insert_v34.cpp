// "V.34": part rows of 42 values. Numbers stand where other labels have the
// flags: a 1 that marks the main part (0 for an alternate), then whether the
// staged row's sale price differs from its list price.
#include "insert/earlier/insert_earlier.h"
#include "insert/earlier/insertion_loop.h"
#include "insert/earlier/part_row_pieces.h"

namespace corrisel {

namespace {

class V34Rows : public PartRowWriter {
 public:
  std::vector<std::string> Values(const NewPartRow& r) const override {
    // Exact comparison of the two currency values, four decimals, no tolerance.
    const char* priceDiffers = r.sale != r.price ? "1" : "0";
    std::vector<std::string> v;
    AppendPartHead(v, r);
    AppendDescriptionModelImport(v, r);
    AppendPrices(v, r);
    AppendConstants(v, {"0", "0", "0", "0", r.isMain ? "1" : "0", priceDiffers, "''", "0", "0",
                        "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  }
};

}  // namespace

void InsertNewParts_V34(frmBrisvale& f, std::int16_t& chunkNumber) {
  V34Rows rows;
  RunInsertionLoop(f, chunkNumber, rows);
}

}  // namespace corrisel
