// "V.31", "V.32", "V.41", "V.51", "V.61", "P.42" and "Ver 3.1 SQL": part rows
// of 39 values. The SQL Server schema takes its two flags as 1 and 0.
#include "insert/earlier/insert_earlier.h"
#include "insert/earlier/insertion_loop.h"
#include "insert/earlier/part_row_pieces.h"

namespace corrisel {

namespace {

class V31Rows : public PartRowWriter {
 public:
  std::vector<std::string> Values(const NewPartRow& r) const override {
    std::vector<std::string> v;
    AppendPartHead(v, r);
    AppendDescriptionModelImport(v, r);
    AppendPrices(v, r);
    AppendConstants(v, {"0", "True", "False", "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  }
};

class Ver31SqlRows : public PartRowWriter {
 public:
  std::vector<std::string> Values(const NewPartRow& r) const override {
    std::vector<std::string> v;
    AppendPartHead(v, r);
    AppendDescriptionModelImport(v, r);
    AppendPrices(v, r);
    AppendConstants(v, {"0", "1", "0", "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  }
};

}  // namespace

void InsertNewParts_V31(frmBrisvale& f, std::int16_t& chunkNumber) {
  V31Rows rows;
  RunInsertionLoop(f, chunkNumber, rows);
}

void InsertNewParts_Ver31SQL(frmBrisvale& f, std::int16_t& chunkNumber) {
  Ver31SqlRows rows;
  RunInsertionLoop(f, chunkNumber, rows);
}

}  // namespace corrisel
