// "V.46 (Bar)": part rows of 41 values, a second empty text after the flags
// and, last, the date of the call as a Thai date number (yyyymmdd of the
// Buddhist era), taken once per call.
#include "ado/sql_literal.h"
#include "helpers/helpers.h"
#include "insert/earlier/insert_earlier.h"
#include "insert/earlier/insertion_loop.h"
#include "insert/earlier/part_row_pieces.h"

namespace corrisel {

namespace {

class V46BarRows : public PartRowWriter {
 public:
  void StartCall(frmBrisvale&) override { dateNumber_ = TodayThaiDateNumber(); }

  std::vector<std::string> Values(const NewPartRow& r) const override {
    std::vector<std::string> v;
    AppendPartHead(v, r);
    AppendDescriptionModelImport(v, r);
    AppendPrices(v, r);
    AppendConstants(v, {"0", "True", "False", "''", "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    v.push_back(ado::SqlNumber(std::int64_t{dateNumber_}));
    return v;
  }

 private:
  std::int32_t dateNumber_ = 0;
};

}  // namespace

void InsertNewParts_V46Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  V46BarRows rows;
  RunInsertionLoop(f, chunkNumber, rows);
}

}  // namespace corrisel
