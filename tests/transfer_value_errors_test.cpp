// A price list whose value the transfer cannot read as its column requires:
// the click ends in its error box, whose details (and standard error) name
// the table, the row, the column and the value, with the read that gave the
// value as the statement.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "transfer/transfer.h"

namespace {

using fixtures::TransferFixture;

const char* const kCannotSave = "ไม่สามรถบันทึกได้";

// One case: fault breaks the price list after it is built, error is text that both the box's
// details and standard error must contain, and statement is the read the details must quote.
struct ValueCase {
  const char* name;
  std::function<void(fixtures::SqliteFile&)> fault;  // on the price list
  std::string error;                                 // in the details and on standard error
  std::string statement;                             // the statement the details show
};

// Lets gtest name a failing case by its name alone instead of dumping its function and strings.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class TransferValueError : public ::testing::TestWithParam<ValueCase> {};

TEST_P(TransferValueError, TheBoxNamesTheTableRowColumnAndValue) {
  const ValueCase& c = GetParam();
  TransferFixture fx;
  // Table 1 holds B-2 of kind G and table 2 holds C-3 with an empty kind, so each fault can pick
  // its row by part number.
  fixtures::BuildPriceList(fx.priceListPath,
                           {{1, {fixtures::NamedPriceRow("G", "A-1", 10, 0), fixtures::NamedPriceRow("G", "B-2", 20, 0)}},
                            {2, {fixtures::NamedPriceRow("", "C-3", 30, 0)}}});
  // The fault runs on the file as built, so the list is well formed except for the one value it
  // changes.
  c.fault(*fx.PriceList());
  ::testing::internal::CaptureStderr();
  corrisel::cmdUpDate_Click(*fx.form);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Exactly one box is expected: the error ends the click before any success box.
  ASSERT_EQ(fx.host.messages.size(), 1u);
  const fixtures::Message& m = fx.host.messages.back();
  EXPECT_EQ(m.text, kCannotSave);
  EXPECT_NE(m.details.find(c.error), std::string::npos) << m.details;
  // The blank line before "Statement: " is part of the search, so the statement must open its own
  // paragraph of the details.
  EXPECT_NE(m.details.find("\n\nStatement: " + c.statement), std::string::npos) << m.details;
  EXPECT_NE(err.find(c.error), std::string::npos) << err;
}

// Only the two table-1 cases require this whole ending; the table-2 case stops at "which is no
// amount".
const char* const kNoAmount =
    ", which is no amount; write it as a plain number, with a point before any decimals and no thousands "
    "separator (such as 1250.5) (Type mismatch)";

// The search matches the read as a substring, so this column list and its order must equal the
// program's read exactly. For example, ChunkSelect(2) ends with "From PriceList_2 Order By
// PartNO".
std::string ChunkSelect(int n) {
  return "Select Kind, PartNO, PartNew, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, "
         "AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, "
         "Model_9, Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale From "
         "PriceList_" +
         std::to_string(n) + " Order By PartNO";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferValueError,
    ::testing::Values(
        ValueCase{"AWordForAPrice",
                  [](fixtures::SqliteFile& db) { db.Exec("UPDATE PriceList_1 SET Price = 'ten' WHERE PartNO = 'B-2'"); },
                  std::string("PriceList_1: Price holds the text 'ten' in the row of part number B-2, Kind G") +
                      kNoAmount,
                  ChunkSelect(1)},
        ValueCase{"ADecimalComma",
                  [](fixtures::SqliteFile& db) { db.Exec("UPDATE PriceList_1 SET Sale = '12,50' WHERE PartNO = 'B-2'"); },
                  std::string("PriceList_1: Sale holds the text '12,50' in the row of part number B-2, Kind G") +
                      kNoAmount,
                  ChunkSelect(1)},
        ValueCase{"AThousandsSeparatorInTheSecondTable",
                  [](fixtures::SqliteFile& db) {
                    // The bad value sits in the second table, so the details must quote
                    // ChunkSelect(2) and not the read of table 1.
                    db.Exec("UPDATE PriceList_2 SET Price = '1,250.00' WHERE PartNO = 'C-3'");
                  },
                  "PriceList_2: Price holds the text '1,250.00' in the row of part number C-3, which is no amount",
                  ChunkSelect(2)},
        ValueCase{"ANullName",
                  [](fixtures::SqliteFile& db) { db.Exec("UPDATE PriceList_1 SET TName = NULL WHERE PartNO = 'B-2'"); },
                  "PriceList_1: TName is Null in the row of part number B-2, Kind G (Invalid use of Null)",
                  ChunkSelect(1)},
        ValueCase{"ATextInTheCountTable",
                  [](fixtures::SqliteFile& db) { db.Exec("INSERT INTO PriceList_Count (Count) VALUES ('two')"); },
                  "PriceList_Count: Count holds the text 'two', which is no table number",
                  "Select Count From PriceList_Count Order By Count"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
