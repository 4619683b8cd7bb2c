// "V.43": part rows of 42 values, three more zeros before the flags.
#include "insert/earlier/insert_earlier.h"
#include "insert/earlier/insertion_loop.h"
#include "insert/earlier/part_row_pieces.h"

namespace corrisel {

namespace {

class V43Rows : public PartRowWriter {
 public:
  std::vector<std::string> Values(const NewPartRow& r) const override {
    std::vector<std::string> v;
    AppendPartHead(v, r);
    AppendDescriptionModelImport(v, r);
    AppendPrices(v, r);
    AppendConstants(v, {"0", "0", "0", "0", "True", "False", "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  }
};

}  // namespace

void InsertNewParts_V43(frmBrisvale& f, std::int16_t& chunkNumber) {
  V43Rows rows;
  RunInsertionLoop(f, chunkNumber, rows);
}

}  // namespace corrisel
