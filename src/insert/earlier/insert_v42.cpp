// "V.42": part rows of 41 values, two more zeros before the flags.
#include "insert/earlier/insert_earlier.h"
#include "insert/earlier/insertion_loop.h"
#include "insert/earlier/part_row_pieces.h"

namespace corrisel {

namespace {

class V42Rows : public PartRowWriter {
 public:
  std::vector<std::string> Values(const NewPartRow& r) const override {
    std::vector<std::string> v;
    AppendPartHead(v, r);
    AppendDescriptionModelImport(v, r);
    AppendPrices(v, r);
    AppendConstants(v, {"0", "0", "0", "True", "False", "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  }
};

}  // namespace

void InsertNewParts_V42(frmBrisvale& f, std::int16_t& chunkNumber) {
  V42Rows rows;
  RunInsertionLoop(f, chunkNumber, rows);
}

}  // namespace corrisel
