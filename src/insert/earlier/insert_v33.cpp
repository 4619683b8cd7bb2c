// "V.33": part rows of 40 values, a third flag after the usual two.
#include "insert/earlier/insert_earlier.h"
#include "insert/insertion_loop.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

void InsertNewParts_V33(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, [](const NewPartRow& r) {
    return PartRowWithRunAfterSale(r,
                                   {"0", "True", "False", "False", "''", "0", "0", "0", "0", "0"});
  });
}

}  // namespace corrisel
