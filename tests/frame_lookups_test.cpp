// Schema label, dispatch placeholders, brand lookup, staging table and counters.
#include <gtest/gtest.h>

#include <functional>

#include "ado/error.h"
#include "fixtures/failing_disk.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "transfer/transfer.h"
#include "frame/groups/groups.h"

namespace {

using fixtures::TransferFixture;

// One row of the label table: the text written to System.Ver, whether CheckSchemaLabel must return
// 1, and the label the window must hold afterwards.
struct LabelCase {
  std::string stored;
  bool accepted;
  std::string held;  // strSchemaLabel afterwards
};

// Every known label is accepted as it stands, and padded labels are accepted once trimmed. Wrong
// case, a missing or doubled space before the parenthesis, an unknown label and the empty string
// are refused, yet each refused text is still what the window holds afterwards.
std::vector<LabelCase> LabelCases() {
  std::vector<LabelCase> cases;
  for (const auto& l : fixtures::AllSchemaLabels()) cases.push_back({l, true, l});
  cases.push_back({"  V.31  ", true, "V.31"});
  cases.push_back({" P.45 (Bar)", true, "P.45 (Bar)"});
  cases.push_back({"v.31", false, "v.31"});
  cases.push_back({"P.45(Bar)", false, "P.45(Bar)"});
  cases.push_back({"P.45  (Bar)", false, "P.45  (Bar)"});
  cases.push_back({"V.99", false, "V.99"});
  cases.push_back({"", false, ""});
  return cases;
}

class SchemaLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SchemaLabelTest, AcceptsExactlyTheKnownLabels) {
  const LabelCase& c = GetParam();
  TransferFixture fx;
  // The label is written before OpenConnections, so the check reads it through the window's own
  // connection.
  fx.Parvex()->Run("UPDATE System SET Ver = ?", {c.stored});
  fx.OpenConnections();
  // "before" matches no held value, so the assertion two lines down proves the check replaced it,
  // even for the refused and empty cases.
  fx.form->strSchemaLabel = "before";
  EXPECT_EQ(corrisel::CheckSchemaLabel(*fx.form), c.accepted ? 1 : 0);
  EXPECT_EQ(fx.form->strSchemaLabel, c.held);
  // State 0 means the check closed rsFind, leaving it free for the next lookup.
  EXPECT_EQ(fx.form->rsFind->State(), 0);
  // The check chooses the label's own routines, or those outside the table.
  ASSERT_NE(fx.form->routines, nullptr);
  // routinesLabel records the label the routines were chosen for. It is never null: an accepted
  // label gets its own row, and a refused label gets the shared row for labels outside the table.
  EXPECT_EQ(fx.form->routinesLabel, c.held);
  if (c.accepted)
    EXPECT_EQ(std::string(fx.form->routines->label), c.held);
  else
    EXPECT_EQ(fx.form->routines, &corrisel::RoutinesOutsideTheTable());
}

INSTANTIATE_TEST_SUITE_P(Labels, SchemaLabelTest, ::testing::ValuesIn(LabelCases()));

// An empty System table is refused without touching the window, unlike a refused label, which is
// still copied in.
TEST(SchemaLabel, EmptySystemTableIsRefusedAndKeepsTheLabel) {
  TransferFixture fx;
  fx.Parvex()->Exec("DELETE FROM System");
  fx.OpenConnections();
  fx.form->strSchemaLabel = "V.33";
  EXPECT_EQ(corrisel::CheckSchemaLabel(*fx.form), 0);
  EXPECT_EQ(fx.form->strSchemaLabel, "V.33");
}

// A NULL Ver raises ado::Error instead of returning 0, so a caller cannot treat it as a plain
// refusal.
TEST(SchemaLabel, NullLabelIsARunTimeError) {
  TransferFixture fx;
  fx.Parvex()->Exec("UPDATE System SET Ver = NULL");
  fx.OpenConnections();
  EXPECT_THROW(corrisel::CheckSchemaLabel(*fx.form), ado::Error);
}

TEST(SchemaLabel, OnlyTheFirstRowCounts) {
  TransferFixture fx;
  // The extra row comes after the fixture's own row; the check still accepts, so only the first
  // row read decides.
  fx.Parvex()->Exec("INSERT INTO System VALUES ('nonsense')");
  fx.OpenConnections();
  EXPECT_EQ(corrisel::CheckSchemaLabel(*fx.form), 1);
}

// The placeholder statements alone: a label outside the table runs no
// insertion routine.
TEST(Dispatch, PlaceholderRowsAfterTheRoutine) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    // Two AltG7 rows have 0 as their second value, and two Alt7 rows have AltID 0; the rows with 5
    // stay untouched.
    db->Exec("INSERT INTO AltG7 VALUES (0, 0, 5), (0, 0, 6), (0, 5, 6)");
    db->Exec("INSERT INTO Alt7 VALUES (0, '', '', 0), (0, '', '', 0), (5, 'A', 'X', 1)");
  }
  fx.OpenConnections();
  fx.form->strSchemaLabel = "no such label";
  corrisel::ChooseSchemaRoutines(*fx.form);
  std::vector<std::string> seen;
  // The hook receives every statement in order; the first argument is ignored here.
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { seen.push_back(sql); };
  std::int16_t chunk = 0;
  // A label outside the table inserts no parts, so the result is 0 and only the three placeholder
  // statements run, deletes first.
  EXPECT_EQ(corrisel::InsertNewParts(*fx.form, chunk), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Delete From AltG7 Where PartID = 0",
                                            "Delete From Alt7 Where AltID = 0",
                                            "Insert Into Alt7 Values( 0, '', '', 0 )"}));
  auto db = fx.Parvex();
  // Worked through: AltG7 goes from 3 rows to 1. Alt7 loses its two AltID-0 rows, gains one, and
  // keeps the AltID-5 row, so it ends with 2.
  EXPECT_EQ(db->Count("AltG7"), 1);
  EXPECT_EQ(db->Count("Alt7", "AltID = 0"), 1);
  EXPECT_EQ(db->Count("Alt7"), 2);
}

// A window whose label was changed after the check (or never checked) has no
// routines chosen for it: the dispatch refuses before anything is written,
// rather than run another label's routines.
TEST(Dispatch, LabelWithoutChosenRoutinesIsAnErrorAndWritesNothing) {
  // Each entry point checks that the window's current label is the one its routines were chosen
  // for. Here both an unknown label and a different known label fail that check, so all three
  // throw and the hook sees no statement.
  for (const char* label : {"no such label", "V.33"}) {
    TransferFixture fx;  // chosen for "V.31"
    fx.OpenConnections();
    fx.form->strSchemaLabel = label;
    std::vector<std::string> seen;
    fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { seen.push_back(sql); };
    std::int16_t chunk = 0;
    corrisel::UpdateRow row;
    EXPECT_THROW(corrisel::InsertNewParts(*fx.form, chunk), ado::Error) << label;
    EXPECT_THROW(corrisel::UpdateExistingPart(*fx.form, row), ado::Error) << label;
    EXPECT_THROW(corrisel::WriteAltPlaceholderRows(*fx.form), ado::Error) << label;
    EXPECT_TRUE(seen.empty()) << label;
  }
  // A window that was never opened or checked is refused the same way.
  corrisel::frmBrisvale never;
  corrisel::UpdateRow row;
  EXPECT_THROW(corrisel::UpdateExistingPart(never, row), ado::Error);
}

// Every label has one row, found by its exact text, naming every routine.
TEST(Dispatch, OneRowPerLabelWithEveryRoutine) {
  for (const auto& label : fixtures::AllSchemaLabels()) {
    // FindSchemaRoutines matches the exact text only; trimming is the check's job, so " V.31"
    // finds nothing.
    const corrisel::SchemaRoutines* r = corrisel::FindSchemaRoutines(label);
    ASSERT_NE(r, nullptr) << label;
    EXPECT_EQ(std::string(r->label), label);
    EXPECT_NE(r->update, nullptr) << label;
    EXPECT_NE(r->secondPassUpdate, nullptr) << label;
    EXPECT_NE(r->insert, nullptr) << label;
  }
  EXPECT_EQ(corrisel::FindSchemaRoutines(" V.31"), nullptr);
}

// For P.66 and P.68 (Bar) the insert step must not delete from or insert into any Alt table, even
// with nothing staged.
TEST(Dispatch, NoPlaceholderStatementsForThePta66Family) {
  for (std::string label : {"P.66 (Bar)", "P.68 (Bar)"}) {
    fixtures::ParvexOptions o;
    o.label = label;
    TransferFixture fx(o);
    fx.OpenConnections();
    std::vector<std::string> seen;
    fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
      seen.push_back(sql);
    };
    std::int16_t chunk = 0;
    EXPECT_NO_THROW(corrisel::InsertNewParts(*fx.form, chunk));  // no staged row to insert
    for (const auto& s : seen) {
      EXPECT_EQ(s.find("Insert Into Alt"), std::string::npos) << s;
      EXPECT_EQ(s.find("Delete From Alt"), std::string::npos) << s;
    }
  }
}

// The placeholder step by itself, for every label: P.49 (Bar) has the
// six-value alternate row, P.66 and P.68 (Bar) none at all.
class PlaceholderTest : public ::testing::TestWithParam<std::string> {};

// The padded label shows that ChooseSchemaRoutines trims before the lookup. The P.66 family writes
// nothing, P.49 (Bar) writes a six-value row, and every other label writes a four-value row.
TEST_P(PlaceholderTest, OneAltIdZeroRowAndNoGroupRowWithPartIdZero) {
  const std::string label = GetParam();
  fixtures::ParvexOptions o;
  o.label = label;
  TransferFixture fx(o);
  fx.OpenConnections();
  fx.form->strSchemaLabel = " " + label + " ";  // the label is compared trimmed
  corrisel::ChooseSchemaRoutines(*fx.form);
  std::vector<std::string> seen;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { seen.push_back(sql); };
  corrisel::WriteAltPlaceholderRows(*fx.form);
  if (fixtures::IsPta66Family(label)) {
    EXPECT_TRUE(seen.empty());
    return;
  }
  const std::string row = label == "P.49 (Bar)" ? "Insert Into Alt7 Values( 0, 0, '', '', 0, 0 )"
                                                : "Insert Into Alt7 Values( 0, '', '', 0 )";
  EXPECT_EQ(seen, (std::vector<std::string>{"Delete From AltG7 Where PartID = 0", "Delete From Alt7 Where AltID = 0", row}));
  corrisel::WriteAltPlaceholderRows(*fx.form);  // a second run leaves one row still
  // The deletes run before the insert, so repeating the step replaces the AltID-0 row instead of
  // adding a second one.
  EXPECT_EQ(fx.Parvex()->Count("Alt7", "AltID = 0"), 1);
}

INSTANTIATE_TEST_SUITE_P(Labels, PlaceholderTest, ::testing::ValuesIn(fixtures::AllSchemaLabels()));

// Brand lookup ------------------------------------------------------------

struct BrandCase {
  std::string label;
  std::string brand;
  std::vector<std::pair<int, std::string>> rows;  // Brand or Pta_BrandID rows
  // The lngBrandID that GetBrandID must leave in the window.
  int expected;
};

class BrandTest : public ::testing::TestWithParam<BrandCase> {};

TEST_P(BrandTest, FindsTheBrandNumber) {
  const auto& c = GetParam();
  fixtures::ParvexOptions o;
  o.label = c.label;
  // withBrandRow is false, so the brand table holds only the case's own rows, each inserted into
  // the table its label reads.
  o.withBrandRow = false;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    const bool p66 = fixtures::IsPta66Family(c.label);
    for (const auto& [id, name] : c.rows)
      db->Run(p66 ? "INSERT INTO Pta_BrandID VALUES (?, ?)" : "INSERT INTO Brand VALUES (?, ?)", {id, name});
  }
  fx.OpenConnections();
  fx.form->strBrandName = c.brand;
  // The preset 99 shows that a failed lookup resets the number to 0 instead of leaving the old
  // value.
  fx.form->lngBrandID = 99;
  corrisel::GetBrandID(*fx.form);
  EXPECT_EQ(fx.form->lngBrandID, c.expected);
  EXPECT_EQ(fx.form->rsFind->State(), 0);
}

// The cases show that an exact name wins over its "_U" form, and that the "_U" form is taken when
// the exact name is absent. "UD_VOLVO" falls back to "UD", but "UD_VOLVO_U" is preferred over it.
// P.68 (Bar) finds nothing under "SUBARU_U", and an apostrophe in the name still matches.
INSTANTIATE_TEST_SUITE_P(
    Brands, BrandTest,
    ::testing::Values(BrandCase{"V.31", "SUBARU", {{3, "SUBARU"}}, 3},
                      BrandCase{"V.31", "SUBARU", {{4, "SUBARU_U"}}, 4},
                      BrandCase{"V.31", "SUBARU", {{3, "SUBARU"}, {4, "SUBARU_U"}}, 3},
                      BrandCase{"V.31", "SUBARU", {{5, "UD"}}, 0},
                      BrandCase{"V.31", "UD_VOLVO", {{5, "UD"}}, 5},
                      BrandCase{"V.31", "UD_VOLVO", {{6, "UD_VOLVO_U"}, {5, "UD"}}, 6},
                      BrandCase{"V.31", "SUBARU", {}, 0},
                      BrandCase{"P.66 (Bar)", "SUBARU", {{12, "SUBARU"}}, 12},
                      BrandCase{"P.68 (Bar)", "SUBARU", {{12, "SUBARU_U"}}, 0},
                      BrandCase{"V.31", "DRIVER'S", {{8, "DRIVER'S"}}, 8}));

TEST(Brand, Pta66FamilyNeverReadsTheBrandTable) {
  fixtures::ParvexOptions o;
  o.label = "P.66 (Bar)";
  TransferFixture fx(o);
  fx.OpenConnections();
  std::vector<std::string> seen;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { seen.push_back(sql); };
  corrisel::GetBrandID(*fx.form);
  // The P.66 family issues exactly one query, against Pta_BrandID, with the brand name quoted into
  // the text.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "Select BrandID From Pta_BrandID Where BrandCar = 'SUBARU'");
}

// Staging table -----------------------------------------------------------

TEST(StagingTable, CreatedWithItsColumnsAndIndexesTwiceInARow) {
  fixtures::ParvexOptions o;
  // Without a PriceList table, the first call creates it and the second proves that each path
  // tolerates the table being there already.
  o.withPriceList = false;
  for (bool access : {true, false}) {
    TransferFixture fx(o);
    fx.OpenConnections();
    for (int i = 0; i < 2; ++i) {
      if (access) corrisel::CreatePriceListTable_Access(*fx.form);
      else corrisel::CreatePriceListTable_SQL(*fx.form);
    }
    auto db = fx.Parvex();
    // 33 columns in this order: 3 key columns, five AltNO/AKind pairs, 2 names, 12 models and 6
    // description and price columns.
    std::vector<std::string> expected = {"BrandID", "PartNO", "Kind"};
    for (int i = 1; i <= 5; ++i) {
      expected.push_back("AltNO_" + std::to_string(i));
      expected.push_back("AKind_" + std::to_string(i));
    }
    for (const char* c : {"EName", "TName"}) expected.push_back(c);
    for (int i = 1; i <= 12; ++i) expected.push_back("Model_" + std::to_string(i));
    for (const char* c : {"Description", "Import", "Price", "DisPrice", "Sale", "DisSale"}) expected.push_back(c);
    EXPECT_EQ(db->Columns("PriceList"), expected);
    EXPECT_EQ(db->Count("sqlite_master", "type = 'index' AND tbl_name = 'PriceList'"), 4);
    EXPECT_EQ(db->Scalar("SELECT group_concat(name, ',') FROM "
                         "(SELECT name FROM pragma_index_info('PriceList_BrandID_PartNO') ORDER BY seqno)")
                  .ToText(),
              "BrandID,PartNO");
  }
}

// A staging table from before the brand and part-number index: the click adds
// it, and later clicks, which find it there, run as before.
TEST(StagingTable, ExistingTableGetsTheBrandPartIndexOnce) {
  TransferFixture fx;
  const std::string indexCount = "type = 'index' AND name = 'PriceList_BrandID_PartNO'";
  // The fixture's PriceList starts without the brand and part-number index.
  EXPECT_EQ(fx.Parvex()->Count("sqlite_master", indexCount), 0);
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE(click);
    // Messages are cleared each click, so the last message read belongs to this click alone.
    fx.host.messages.clear();
    corrisel::cmdUpDate_Click(*fx.form);
    ASSERT_FALSE(fx.host.messages.empty());
    // Each click must reach the closing message, the second one included, when the index already
    // exists.
    EXPECT_EQ(fx.host.messages.back().text, "เสร็จแล้วจ้า");
    EXPECT_EQ(fx.Parvex()->Count("sqlite_master", indexCount), 1);
  }
}

// The index there already is no reason to stop; a disk that fails while the
// index is written is, and the transfer stops with the disk's error.
TEST(StagingTable, TheBrandPartIndexRaisesOnlyAFailingDatabase) {
  fixtures::FailingDisk disk;  // outlives the connections of the fixture
  TransferFixture fx;
  const std::string indexCount = "type = 'index' AND name = 'PriceList_BrandID_PartNO'";
  fx.OpenConnections();
  auto& f = *fx.form;
  // While failing, the disk refuses writes, and the create must surface as ado::DatabaseFailure
  // whose text mentions I/O.
  disk.Fail(true);
  try {
    corrisel::AddStagingBrandPartIndex(f);
    ADD_FAILURE() << "no error";
  } catch (const ado::DatabaseFailure& e) {
    EXPECT_NE(std::string(e.what()).find("I/O"), std::string::npos) << e.what();
  }
  disk.Fail(false);
  // A positive refused count proves the error came from the disk, not from the SQL.
  EXPECT_GT(disk.refused(), 0);
  // The statement that failed is the one the error box names.
  EXPECT_EQ(f.strSQL, "CREATE INDEX PriceList_BrandID_PartNO ON PriceList (BrandID, PartNO) ");
  // Both connections are closed before the index count is read through a separate connection.
  f.cnADO1->Close();
  f.cnADO2->Close();
  EXPECT_EQ(fx.Parvex()->Count("sqlite_master", indexCount), 0);

  fx.OpenConnections();
  EXPECT_NO_THROW(corrisel::AddStagingBrandPartIndex(f));
  // Creating the index a second time must not throw, and only one index results.
  EXPECT_NO_THROW(corrisel::AddStagingBrandPartIndex(f));  // there already
  f.cnADO1->Close();
  f.cnADO2->Close();
  EXPECT_EQ(fx.Parvex()->Count("sqlite_master", indexCount), 1);
}

TEST(StagingTable, CountsAndOpensOnlyTheBrandsRowsInPartOrder) {
  TransferFixture fx;
  {
    auto db = fx.Parvex();
    // Brand 7 gets two numbered rows and one NULL part number; brand 8 gets one row that must be
    // ignored.
    db->Exec("INSERT INTO PriceList (BrandID, PartNO, Kind) VALUES (7, 'B2', 'A'), (7, 'A1', ''), "
             "(8, 'A0', 'A'), (7, NULL, 'X')");
  }
  fx.OpenConnections();
  auto& f = *fx.form;
  // The count skips the NULL part number, while the opened recordset below still includes it.
  EXPECT_EQ(corrisel::CountStagedRows(f), 2);  // a Null part number is not counted
  EXPECT_EQ(f.rsList->State(), 0);
  // OpenStagedRows returns 1 when it leaves rows open in rsList, sorted by PartNO with the NULL
  // row first, then A1, then B2.
  ASSERT_EQ(corrisel::OpenStagedRows(f), 1);
  EXPECT_EQ(f.rsList->RecordCount(), 3);
  EXPECT_TRUE(f.rsList->Fields("PartNO").IsNull());
  f.rsList->MoveNext();
  EXPECT_EQ(f.rsList->Fields("PartNO").ToText(), "A1");
  f.rsList->MoveNext();
  EXPECT_EQ(f.rsList->Fields("PartNO").ToText(), "B2");
  f.rsList->Close();
  f.lngBrandID = 9;
  EXPECT_EQ(corrisel::CountStagedRows(f), 0);
  // With no rows for brand 9, it returns 0 and leaves rsList closed.
  EXPECT_EQ(corrisel::OpenStagedRows(f), 0);
  EXPECT_EQ(f.rsList->State(), 0);
}

// Counters ----------------------------------------------------------------

class CounterTest : public ::testing::TestWithParam<bool> {};  // true: Access path

TEST_P(CounterTest, HandsOutOneMoreThanStored) {
  TransferFixture fx;
  auto& f = *fx.form;
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", 41);
    fixtures::SetCounter(*db, "Broken", ado::Value::Null());
  }
  fx.OpenConnections();
  f.optAccess.Value = GetParam();  // picks the counter's path, after the Access file is open
  // Worked through: a stored 41 hands out 42 and stores it. A missing name starts at 1 and then 2
  // in a single row. A NULL counter hands out 0 and stays NULL.
  EXPECT_EQ(corrisel::GetNextID(f, "Pta7"), 42);
  EXPECT_EQ(corrisel::GetNextID(f, "Fresh"), 1);
  EXPECT_EQ(corrisel::GetNextID(f, "Fresh"), 2);
  EXPECT_EQ(corrisel::GetNextID(f, "Broken"), 0);
  EXPECT_EQ(f.rsFind->State(), 0);
  auto db = fx.Parvex();
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 42);
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Fresh'").ToLong(), 2);
  EXPECT_EQ(db->Count("LastID", "NameID = 'Fresh'"), 1);
  EXPECT_TRUE(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Broken'").IsNull());
}

TEST_P(CounterTest, ClosedConnectionGivesZero) {
  TransferFixture fx;
  fx.OpenConnections();
  fx.form->optAccess.Value = GetParam();
  fx.form->cnADO2->Close();
  // With cnADO2 closed, both paths give 0 instead of throwing, and rsFind is left closed.
  EXPECT_EQ(corrisel::GetNextID(*fx.form, "Pta7"), 0);
  EXPECT_EQ(fx.form->rsFind->State(), 0);
}

TEST_P(CounterTest, CountsInsideTheCallersTransaction) {
  TransferFixture fx;
  fx.OpenConnections();
  fx.form->optAccess.Value = GetParam();
  fx.form->cnADO2->BeginTrans();
  // The counter row is written on cnADO2 inside the caller's transaction, so the rollback removes
  // it again.
  EXPECT_EQ(corrisel::GetNextID(*fx.form, "Pta7"), 1);
  fx.form->cnADO2->RollbackTrans();
  EXPECT_EQ(fx.Parvex()->Count("LastID", "NameID = 'Pta7'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, CounterTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Access" : "Sql"); });

// Which shared recordset each procedure uses: with the other two held open
// it runs and leaves them open; with its own held open it cannot run.
struct RecordsetUse {
  const char* name;
  char uses;  // 'L' rsList, 'F' rsFind
  // Runs the procedure and returns its result, or for GetBrandID the brand number it stores, as a
  // long.
  std::function<long(corrisel::frmBrisvale&)> run;
  long normal;  // the result when it can run
};

// Each procedure runs twice. In the first run the other two shared recordsets are held open, and
// it must succeed with its normal result while leaving them open. In the second run its own
// recordset is held open, and it must fail or give a different result.
TEST(RecordsetUse, EachProcedureUsesItsOwnRecordset) {
  const RecordsetUse cases[] = {
      {"CheckSchemaLabel", 'F', [](auto& f) { return long{corrisel::CheckSchemaLabel(f)}; }, 1},
      {"HasPriceListAll", 'L', [](auto& f) { return long{corrisel::HasPriceListAll(f)}; }, 0},
      {"GetBrandID", 'F', [](auto& f) { corrisel::GetBrandID(f); return long{f.lngBrandID}; }, 7},
      {"CountStagedRows", 'L', [](auto& f) { return long{corrisel::CountStagedRows(f)}; }, 0},
      {"OpenStagedRows", 'L', [](auto& f) { return long{corrisel::OpenStagedRows(f)}; }, 0},
      {"GetNextID", 'F', [](auto& f) { return long{corrisel::GetNextID(f, "Pta7")}; }, 1},
      {"CountAltGroup", 'F', [](auto& f) { return long{corrisel::CountAltGroup(f, 7, 10)}; }, 1},
      {"CountFacLinks", 'F', [](auto& f) { return long{corrisel::CountFacLinks(f, 7, 10)}; }, 1},
  };
  for (const auto& c : cases) {
    for (bool ownHeld : {false, true}) {
      TransferFixture fx;
      {
        auto db = fx.Parvex();
        // Part 10 has one AltG7 row and one FacD7 link, so CountAltGroup and CountFacLinks with 10
        // each find 1.
        db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (10, 'A'), (11, 'B')");
        db->Exec("INSERT INTO AltG7 VALUES (0, 10, 11)");
        db->Exec("INSERT INTO Fac VALUES (3, 'three')");
        db->Exec("INSERT INTO FacD7 VALUES (0, 10, 3)");
      }
      fx.OpenConnections();
      auto& f = *fx.form;
      std::vector<ado::Recordset*> held;
      // The recordset tagged 'C' never matches any case's tag, so it is held open in every run
      // where the procedure's own recordset is free.
      for (auto [tag, rs] : {std::pair{'L', &*f.rsList}, {'F', &*f.rsFind}, {'C', &*f.rsCheck}})
        if ((tag == c.uses) == ownHeld) held.push_back(rs);
      // Any open query will do; all that matters is that the recordset is open when the procedure
      // starts.
      for (auto* rs : held) rs->Open("Select Ver From System ", *f.cnADO2);
      long result = -1;
      bool failed = false;
      try {
        result = c.run(f);
      } catch (const ado::Error&) {
        failed = true;
      }
      if (!ownHeld) {
        EXPECT_FALSE(failed) << c.name;
        EXPECT_EQ(result, c.normal) << c.name;
        for (auto* rs : held) EXPECT_EQ(rs->State(), 1) << c.name;
      } else {
        // Either a thrown ado::Error or a changed result counts as not running normally.
        EXPECT_TRUE(failed || result != c.normal) << c.name << " ran with its recordset held open";
      }
    }
  }
}

// Part key ----------------------------------------------------------------

TEST(PartKey, LabelFirstThenBrand) {
  // The key depends first on the label. Under P.45 and P.65 (Bar), trimmed, spaces, hyphens and
  // slashes are dropped for any brand. Under V.31 the brand decides, and it must match exactly:
  // "Isuzu" and " ISUZU" give an empty key. ISUZU keeps characters 3 to 11, NISSAN keeps the first
  // nine, UD keeps everything, BENZ strips separators, and SUBARU gives an empty key.
  corrisel::frmBrisvale f;
  struct Case {
    const char* label;
    const char* brand;
    const char* part;
    const char* key;
  } cases[] = {
      {"P.45 (Bar)", "SUBARU", " 12-34/5 6 ", "123456"},
      {" P.65 (Bar) ", "TOYOTA", "A-B", "AB"},
      {"V.31", "SUBARU", "12-34", ""},
      {"V.31", "Isuzu", "8-KLMNPQRS-0", ""},
      {"V.31", " ISUZU", "8-KLMNPQRS-0", ""},
      {"V.31", "ISUZU", "8-KLMNPQRS-0", "KLMNPQRS-"},
      {"V.31", "NISSAN", "ABCDE-FGHJK", "ABCDE-FGH"},
      {"V.31", "UD", "ABCDEFGHJKL", "ABCDEFGHJKL"},
      {"V.31", "BENZ", "A 1-2/3", "A123"},
  };
  for (const auto& c : cases) {
    // One window serves every case; only its label changes between calls.
    f.strSchemaLabel = c.label;
    EXPECT_EQ(corrisel::MakeFPartKey(f, c.brand, c.part), c.key) << c.label << " " << c.brand;
  }
}

}  // namespace

namespace {

// Where the newest schemas look a price-list number and kind up: by the
// search key of both, or, for a number that has no search key of its own, by
// the number and kind as written, whatever the kind.
TEST(NewestPartKindWhere, DecidesOnTheNumberAloneWhetherItHasAKey) {
  struct Case {
    std::string partNo, kind, where;
  };
  // A number whose text, stripped of spaces, slashes and hyphens, still forms a key is searched by
  // FPartNO with the kind appended, so "AB-1" and "K" give AB1K. The cases show that "-", " / ",
  // "-'" and "*" form no key. Such a number is searched by PartNO, with the trimmed number and
  // trimmed kind joined by a hyphen when a kind is given. An apostrophe is doubled inside the
  // quoted text.
  const std::vector<Case> cases = {
      {"AB-1", "K", "Where FPartNO = 'AB1K'"},
      {"K", "", "Where FPartNO = 'K'"},
      {" 12 / 34 ", "", "Where FPartNO = '1234'"},
      {"-", "", "Where PartNO = '-'"},
      {"-", "K", "Where PartNO = '--K'"},
      {" / ", " K ", "Where PartNO = '/-K'"},
      {"-'", "K", "Where PartNO = '-''-K'"},
      {"*", "1", "Where PartNO = '*-1'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(corrisel::NewestPartKindWhere(c.partNo, c.kind), c.where) << c.partNo << " / " << c.kind;
}

}  // namespace
