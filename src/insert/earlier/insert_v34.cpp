// "V.34": part rows of 42 values. Numbers stand where other labels have the
// flags: a 1 that marks the main part (0 for an alternate), then whether the
// staged row's sale price differs from its list price.
#include "insert/earlier/insert_earlier.h"
#include "insert/insertion_loop.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

void InsertNewParts_V34(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, [](const NewPartRow& r) {
    // Exact comparison of the two currency values, four decimals, no tolerance.
    const char* priceDiffers = r.sale != r.price ? "1" : "0";
    return PartRowWithRunAfterSale(r, {"0", "0", "0", "0", r.isMain ? "1" : "0", priceDiffers,
                                       "''", "0", "0", "0", "0", "0"});
  });
}

}  // namespace corrisel
