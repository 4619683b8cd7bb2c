// Queueing a row and writing a part's prices are repeated while the database
// does not show them, three times at most; then the transfer ends with an
// error that names the table and the part number.
#include <gtest/gtest.h>

#include "fixtures/update_db.h"
#include "fixtures/update_support.h"
#include "update/update.h"

namespace {

using corrisel::UpdateRow;
using fixtures::MakeUpdateRow;
using fixtures::Money;
using fixtures::OldPart;
using fixtures::StatementLog;
using fixtures::UpdateDb;

// Triggers that lose what was just written: always, or on the first write only.
const char* const kLoseStagedRows =
    "CREATE TRIGGER lose_staged AFTER INSERT ON PriceList "
    "BEGIN DELETE FROM PriceList WHERE rowid = NEW.rowid; END";
// The lost_once table remembers that the trigger fired: its WHEN clause sees zero rows only before
// the first insert, so only the first queued row is deleted and a second attempt survives. This is
// why the "LostOnce" case expects two inserts and no error.
const char* const kLoseFirstStagedRow =
    "CREATE TABLE lost_once (x Long); "
    "CREATE TRIGGER lose_staged AFTER INSERT ON PriceList "
    "WHEN (SELECT COUNT(*) FROM lost_once) = 0 "
    "BEGIN INSERT INTO lost_once VALUES (1); DELETE FROM PriceList WHERE rowid = NEW.rowid; END";
// Every update of Price sets it back to 1, so the price of 100 never shows in Pta7. Each attempt
// fails, which gives three Update statements and then an error naming Pta7.
const char* const kResetPrice =
    "CREATE TRIGGER reset_price AFTER UPDATE OF Price ON Pta7 "
    "BEGIN UPDATE Pta7 SET Price = 1 WHERE rowid = NEW.rowid; END";
// As with kLoseFirstStagedRow, reset_once lets only the first Sale update be undone, so the next
// attempt finds Sale as written.
const char* const kResetFirstSale =
    "CREATE TABLE reset_once (x Long); "
    "CREATE TRIGGER reset_sale AFTER UPDATE OF Sale ON Pta7 "
    "WHEN (SELECT COUNT(*) FROM reset_once) = 0 "
    "BEGIN INSERT INTO reset_once VALUES (1); UPDATE Pta7 SET Sale = 1 WHERE rowid = NEW.rowid; END";
// Same as kResetPrice but on Price1, the column the P.45 routine's counted statement writes.
const char* const kResetPrice1 =
    "CREATE TRIGGER reset_price AFTER UPDATE OF Price1 ON Pta7 "
    "BEGIN UPDATE Pta7 SET Price1 = 1 WHERE rowid = NEW.rowid; END";

// One parameterised case: the routine, the database label and the trigger it runs against, the
// logged statement to count with its expected count, and the table that the error must name.
struct RetryCase {
  const char* name;
  const char* label;
  fixtures::UpdateRoutine routine;
  const char* trigger;
  const char* partNo;          // of the row; the part is stored as 12-345, kind 1
  const char* repeated;        // the statement counted
  std::size_t repeats;         // how often it runs
  const char* errorTable;      // empty: no error
};

// Lets gtest name a case by its name field in output instead of dumping the struct's bytes.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class UpdateRetry : public ::testing::TestWithParam<RetryCase> {};

// Builds a database holding one old part (id 501, kind 1, 12-345) plus the case's trigger, runs
// the routine on a row priced 100 with sale 90, then checks the outcome and the statement count.
TEST_P(UpdateRetry, RepeatsThreeTimesAtMost) {
  const RetryCase& c = GetParam();
  fixtures::UpdateDbOptions options;
  options.prepare = [&](fixtures::SqliteFile& db) { db.Exec(c.trigger); };
  UpdateDb db(c.label, {OldPart(501, "1", "12-345")}, options);
  UpdateRow row = MakeUpdateRow("1", c.partNo);
  row.Price = Money(100);
  row.Sale = Money(90);
  // Started after the database is built and before the routine runs; StartingWith filters the
  // logged statements by prefix.
  StatementLog log(db.form());

  if (*c.errorTable) {
    try {
      c.routine(db.form(), row);
      ADD_FAILURE() << "no error";
    } catch (const ado::Error& e) {
      const std::string message = e.what();
      // Both the table and the row's part number must appear. For the queue cases that number is
      // LOST-1, the row's own number, not the stored 12-345.
      EXPECT_NE(message.find(c.errorTable), std::string::npos) << message;
      EXPECT_NE(message.find(c.partNo), std::string::npos) << message;
    }
  } else {
    EXPECT_NO_THROW(c.routine(db.form(), row));
  }
  // Checked in both branches. With a trigger that always undoes the write, 3 shows the routine
  // gave up after three attempts. With a one-time trigger, 2 shows it stopped once the write held.
  EXPECT_EQ(log.StartingWith(c.repeated).size(), c.repeats);
  // Also covers the error path, where recordsets opened by the attempts must still end up closed.
  fixtures::ExpectRecordsetsClosed(db.form());
}

// The "SaleLostOnce" cases count the Select of PartID 501 instead of an Update, so their expected
// 2 is the number of times the routine selects the part.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRetry,
    ::testing::Values(
        RetryCase{"DefaultQueueLost", "V.31", corrisel::UpdateExistingPart_Default, kLoseStagedRows,
                  "LOST-1", "Insert Into PriceList", 3, "PriceList"},
        RetryCase{"DefaultQueueLostOnce", "V.31", corrisel::UpdateExistingPart_Default,
                  kLoseFirstStagedRow, "LOST-1", "Insert Into PriceList", 2, ""},
        RetryCase{"DefaultPriceNeverSticks", "V.31", corrisel::UpdateExistingPart_Default,
                  kResetPrice, "12-345", "Update Pta7 Set Price = 100", 3, "Pta7"},
        RetryCase{"DefaultSaleLostOnce", "V.31", corrisel::UpdateExistingPart_Default,
                  kResetFirstSale, "12-345", "Select PartID From Pta7 Where PartID = 501", 2, ""},
        RetryCase{"P45PriceNeverSticks", "P.45 (Bar)", corrisel::UpdateExistingPart_P45Bar,
                  kResetPrice1, "12-345", "Update Pta7 Set Price1 = 100", 3, "Pta7"},
        RetryCase{"P45QueueLost", "P.45 (Bar)", corrisel::UpdateExistingPart_P45Bar,
                  kLoseStagedRows, "LOST-1", "Insert Into PriceList", 3, "PriceList"},
        RetryCase{"P48QueueLost", "P.48 (Bar)", corrisel::UpdateExistingPart_P48Bar,
                  kLoseStagedRows, "LOST-1", "Insert Into PriceList", 3, "PriceList"},
        RetryCase{"P49PriceNeverSticks", "P.49 (Bar)", corrisel::UpdateExistingPart_P49Bar,
                  kResetPrice, "12-345", "Update Pta7 Set Price = 100", 3, "Pta7"},
        RetryCase{"P61PriceNeverSticks", "P.61 (Bar)", corrisel::UpdateExistingPart_P61Bar,
                  kResetPrice, "12-345", "Update Pta7 Set Price = 100", 3, "Pta7"},
        RetryCase{"P61QueueLost", "P.61 (Bar)", corrisel::UpdateExistingPart_P61Bar,
                  kLoseStagedRows, "LOST-1", "Insert Into PriceList", 3, "PriceList"},
        RetryCase{"P64PriceNeverSticks", "P.64 (Bar)", corrisel::UpdateExistingPart_P64Bar,
                  kResetPrice, "12-345", "Update Pta7 Set Price = 100", 3, "Pta7"},
        RetryCase{"P64SaleLostOnce", "P.64 (Bar)", corrisel::UpdateExistingPart_P64Bar,
                  kResetFirstSale, "12-345", "Select PartID From Pta7 Where PartID = 501", 2, ""},
        RetryCase{"P65QueueLost", "P.65 (Bar)", corrisel::UpdateExistingPart_P65Bar,
                  kLoseStagedRows, "LOST-1", "Insert Into PriceList", 3, "PriceList"}),
    fixtures::CaseName());

// The texts are written again with the prices on each attempt.
TEST(UpdateRetry, TextsAreRewrittenWithEachAttempt) {
  fixtures::UpdateDbOptions options;
  // Only the first Sale update is undone, which forces exactly one retry.
  options.prepare = [](fixtures::SqliteFile& db) { db.Exec(kResetFirstSale); };
  UpdateDb db("V.31", {OldPart(501, "1", "12-345")}, options);
  UpdateRow row = MakeUpdateRow("1", "12-345");
  row.EName = "NEW";
  row.Sale = Money(90);
  StatementLog log(db.form());
  corrisel::UpdateExistingPart_Default(db.form(), row);
  // Two EName updates show the text is written again with the second attempt rather than only
  // once.
  EXPECT_EQ(log.StartingWith("Update Pta7 Set EName = 'NEW'").size(), 2u);
  // After the retry, Sale holds the row's 90 rather than the trigger's 1.
  EXPECT_EQ(db.Part(501, "Sale"), "90");
}

}  // namespace
