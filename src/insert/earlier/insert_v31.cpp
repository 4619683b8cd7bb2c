// "V.31", "V.32", "V.41", "V.51", "V.61", "P.42" and "Ver 3.1 SQL": part rows
// of 39 values. The SQL Server schema takes its two flags as 1 and 0.
#include "insert/earlier/insert_earlier.h"
#include "insert/insertion_loop.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

void InsertNewParts_V31(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, [](const NewPartRow& r) {
    return PartRowWithRunAfterSale(r, {"0", "True", "False", "''", "0", "0", "0", "0", "0"});
  });
}

void InsertNewParts_Ver31SQL(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, [](const NewPartRow& r) {
    return PartRowWithRunAfterSale(r, {"0", "1", "0", "''", "0", "0", "0", "0", "0"});
  });
}

}  // namespace corrisel
