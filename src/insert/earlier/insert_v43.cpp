// "V.43": part rows of 42 values, three more zeros before the flags.
#include "insert/earlier/insert_earlier.h"
#include "insert/insertion_loop.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

void InsertNewParts_V43(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, [](const NewPartRow& r) {
    return PartRowWithRunAfterSale(
        r, {"0", "0", "0", "0", "True", "False", "''", "0", "0", "0", "0", "0"});
  });
}

}  // namespace corrisel
