// "V.46 (Bar)": part rows of 41 values, a second empty text after the flags
// and, last, the date of the call as a Thai date number (yyyymmdd of the
// Buddhist era), taken once per call.
#include "ado/sql_literal.h"
#include "helpers/helpers.h"
#include "insert/earlier/insert_earlier.h"
#include "insert/insertion_loop.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

void InsertNewParts_V46Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  // Every row of one call carries the date on which the call began, even
  // when it runs past midnight.
  std::int32_t dateNumber = 0;
  RunInsertionLoop(
      f, chunkNumber,
      [&dateNumber](const NewPartRow& r) {
        std::vector<std::string> v = PartRowWithRunAfterSale(
            r, {"0", "True", "False", "''", "''", "0", "0", "0", "0", "0"});
        v.push_back(ado::SqlNumber(std::int64_t{dateNumber}));
        return v;
      },
      [&dateNumber] { dateNumber = TodayThaiDateNumber(); });
}

}  // namespace corrisel
