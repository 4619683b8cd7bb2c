// The ends of a click of cmdUpDate, through the window model.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

namespace {

using fixtures::TransferFixture;

const char* const kDone = "เสร็จแล้วจ้า";
const char* const kCannotSave = "ไม่สามรถบันทึกได้";
const char* const kWrongVersion =
    "กำหนด Vertion ของฐานข้อมูลผิด  ให้ติดต่อผู้ติดตั้งระบบ  หรือ  ผู้จำหน่าย Tamberline";

// Runs one click and checks what every end has in common: one message, the
// pointer busy while it ran and back to the arrow, the button enabled.
fixtures::Message Click(TransferFixture& fx) {
  fx.host.messages.clear();
  fx.host.pointers.clear();
  corrisel::cmdUpDate_Click(*fx.form);
  EXPECT_EQ(fx.host.messages.size(), 1u);
  EXPECT_FALSE(fx.host.pointers.empty());
  if (!fx.host.pointers.empty()) {
    EXPECT_EQ(fx.host.pointers.front(), 13);
    EXPECT_EQ(fx.host.pointers.back(), 1);
  }
  EXPECT_EQ(fx.form->MousePointer, 1);
  EXPECT_TRUE(fx.form->cmdUpDate.Enabled);
  return fx.host.messages.empty() ? fixtures::Message{"", -1} : fx.host.messages.back();
}

struct PathCase {
  const char* name;
  std::string priceList;   // "" keeps the fixture's file, "-" a missing file
  std::string parvex;
  bool sql;
  std::string message;
  int style;
};

class PathCheckTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathCheckTest, EndsBeforeAnyDatabaseIsTouched) {
  const PathCase& c = GetParam();
  TransferFixture fx;
  auto& f = *fx.form;
  int opens = 0;
  f.connectionHooks->onOpen = [&](const std::string&) { ++opens; };
  if (c.priceList == "-") f.txtPriceList.Text = fx.dir.file("nowhere.mdb");
  else if (!c.priceList.empty()) f.txtPriceList.Text = c.priceList;
  if (c.parvex == "-") f.txtDataParvex.Text = fx.dir.file("nowhere.accdb");
  else if (c.parvex == "-mdb") f.txtDataParvex.Text = fx.dir.file("nowhere.mdb");
  else if (c.parvex == "-ACCDB") f.txtDataParvex.Text = fx.dir.file("nowhere.ACCDB");
  else if (!c.parvex.empty()) f.txtDataParvex.Text = c.parvex;
  if (c.sql) {
    f.optAccess.Value = false;
    f.optSQL.Value = true;
  }
  auto m = Click(fx);
  if (c.sql) {
    // SQL Server mode never tests the Parvex path; it empties the box.
    EXPECT_EQ(f.txtDataParvex.Text, "");
  } else {
    EXPECT_EQ(m.text, c.message);
    EXPECT_EQ(m.style, c.style);
    EXPECT_EQ(opens, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PathCheckTest,
    ::testing::Values(
        PathCase{"EmptyPriceList", "   ", "", false, "ยังมิได้กำหนดที่อยู่ข้อมูล  PriceList_SUBARU.mdb", 48},
        PathCase{"MissingPriceList", "-", "", false, "ที่จัดเก็บข้อมูล  PriceList_SUBARU.mdb  หาไม่พบ", 48},
        PathCase{"EmptyParvex", "", "  ", false, "ยังมิได้กำหนดที่อยู่ข้อมูล", 48},
        PathCase{"MissingAccdb", "", "-", false, "ที่จัดเก็บข้อมูล  Parvex.accdb  หาไม่พบ", 48},
        PathCase{"MissingMdb", "", "-mdb", false, "ที่จัดเก็บข้อมูล  Parvex.mdb  หาไม่พบ", 48},
        PathCase{"MissingCapitalAccdb", "", "-ACCDB", false, "ที่จัดเก็บข้อมูล  Parvex.mdb  หาไม่พบ", 48},
        PathCase{"SqlModeIgnoresParvexPath", "", "  ", true, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Click, APriceListPathThatIsAFolderIsNotAFile) {
  TransferFixture fx;
  fx.form->txtPriceList.Text = fx.dir.path().string();
  auto m = Click(fx);
  EXPECT_EQ(m.text, "ที่จัดเก็บข้อมูล  PriceList_SUBARU.mdb  หาไม่พบ");
}

TEST(Click, FinishedTransferClosesBothConnections) {
  TransferFixture fx;
  auto& f = *fx.form;
  auto m = Click(fx);
  EXPECT_EQ(m.text, kDone);
  EXPECT_EQ(m.style, 0);
  EXPECT_EQ(f.cnADO1->State(), 0);
  EXPECT_EQ(f.cnADO2->State(), 0);
  EXPECT_EQ(f.strSchemaLabel, "V.31");
  EXPECT_EQ(f.lngBrandID, 7);
  ASSERT_FALSE(fx.host.progress.empty());
  EXPECT_EQ(fx.host.progress.front().qty, "กำลังย้าน  Price SUBARU  ชั่วคราว");
}

TEST(Click, WrongLabelClosesBothConnectionsAndTheNextClickRuns) {
  TransferFixture fx;
  auto& f = *fx.form;
  fx.Parvex()->Exec("UPDATE System SET Ver = 'v.31'");
  auto m = Click(fx);
  EXPECT_EQ(m.text, kWrongVersion);
  EXPECT_EQ(m.style, 32);
  EXPECT_EQ(f.cnADO1->State(), 0);
  EXPECT_EQ(f.cnADO2->State(), 0);
  fx.Parvex()->Exec("UPDATE System SET Ver = ' V.31 '");
  EXPECT_EQ(Click(fx).text, kDone);
}

TEST(Click, MissingBrandClosesBothConnectionsAndIsReportedEveryTime) {
  TransferFixture fx;
  auto& f = *fx.form;
  EXPECT_EQ(Click(fx).text, kDone);
  EXPECT_EQ(f.lngBrandID, 7);
  fx.Parvex()->Exec("DELETE FROM Brand");
  auto m = Click(fx);
  EXPECT_EQ(m.text, "ไม่สามารถหา Files SUBARUในฐานข้อมูล ไม่สามารถบันทึกได้");
  EXPECT_EQ(m.style, 32);
  EXPECT_EQ(f.lngBrandID, 0);
  EXPECT_EQ(f.cnADO1->State(), 0);
  EXPECT_EQ(f.cnADO2->State(), 0);
  fx.Parvex()->Exec("INSERT INTO Brand VALUES (7, 'SUBARU')");
  EXPECT_EQ(Click(fx).text, kDone);
}

TEST(Click, WithoutStagingTableTheDeleteFailsInTheErrorHandler) {
  fixtures::ParvexOptions o;
  o.withPriceList = false;
  TransferFixture fx(o);
  auto m = Click(fx);
  EXPECT_EQ(m.text, kCannotSave);
  EXPECT_EQ(m.style, 0);
}

TEST(Click, TickedCreateTableMakesTheStagingTableEvenWhenMissing) {
  fixtures::ParvexOptions o;
  o.withPriceList = false;
  TransferFixture fx(o);
  fx.form->chkCreateTable.Value = 1;
  EXPECT_EQ(Click(fx).text, kDone);
  EXPECT_TRUE(fx.Parvex()->HasTable("PriceList"));
}

TEST(Click, ErrorHandlerClosesEverythingSoTheNextClickRuns) {
  fixtures::ParvexOptions o;
  o.withPriceList = false;
  TransferFixture fx(o);
  auto& f = *fx.form;
  EXPECT_EQ(Click(fx).text, kCannotSave);
  EXPECT_EQ(f.cnADO1->State(), 0);
  EXPECT_EQ(f.cnADO2->State(), 0);
  EXPECT_EQ(f.rsList->State(), 0);
  EXPECT_EQ(f.rsFind->State(), 0);
  EXPECT_EQ(f.rsCheck->State(), 0);
  f.chkCreateTable.Value = 1;
  EXPECT_EQ(Click(fx).text, kDone);
}

TEST(Click, ErrorHandlerClosesAVerificationReadLeftOpen) {
  TransferFixture fx;
  auto& f = *fx.form;
  {
    auto db = fx.Parvex();
    db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A'), (2, 'B')");
    db->Exec("INSERT INTO AltG7 VALUES (0, 1, 2), (0, 2, 1)");
    db->Exec("CREATE TRIGGER refuse BEFORE INSERT ON AltG7 BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  f.chkLikelAt.Value = 1;
  // A read-back left open by the step that fails, as an update routine may leave it.
  fx.host.onEvents = [](corrisel::frmBrisvale& form) {
    if (form.txtQTY.Text.rfind("จัดระเบียบเบอร์แทนใหม่", 0) == 0 && form.rsCheck->State() == 0)
      form.rsCheck->Open("Select Ver From System ", *form.cnADO2);
  };
  EXPECT_EQ(Click(fx).text, kCannotSave);
  EXPECT_EQ(f.rsCheck->State(), 0);
  EXPECT_EQ(f.cnADO1->State(), 0);
  EXPECT_EQ(f.cnADO2->State(), 0);
}

TEST(Click, ErrorInsideAGroupTransactionRollsItBack) {
  TransferFixture fx;
  auto& f = *fx.form;
  {
    auto db = fx.Parvex();
    db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A'), (2, 'B')");
    db->Exec("INSERT INTO AltG7 VALUES (0, 1, 2), (0, 2, 1)");
    // Refuses the first new pair, after the group's old rows were deleted.
    db->Exec("CREATE TRIGGER refuse BEFORE INSERT ON AltG7 BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  f.chkLikelAt.Value = 1;
  auto m = Click(fx);
  EXPECT_EQ(m.text, kCannotSave);
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("AltG7"), 2) << "the group's deleted rows must come back";
  EXPECT_EQ(db->Count("AltGX"), 2) << "the work table was filled outside the transaction";
  db->Exec("DROP TRIGGER refuse");
  EXPECT_EQ(Click(fx).text, kDone);
  EXPECT_EQ(db->Count("AltG7"), 2);
  EXPECT_EQ(db->Count("AltGX"), 0);
}

// The error box keeps its one message; the reason (the error's text with its
// table and part number, and the statement) is in the box's details and on
// standard error. The other ends show no details.
TEST(Click, ErrorBoxCarriesTheReasonInItsDetailsAndOnStandardError) {
  TransferFixture fx;
  {
    fixtures::PriceRow r;
    r.Kind = "G";
    r.PartNO = "BAD-1";
    r.EName = "X";
    r.Price = 10;
    fixtures::BuildPriceList(fx.priceListPath, {{2, {r}}});
    fx.Parvex()->Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON PriceList BEGIN SELECT RAISE(ABORT, 'staging refused'); END");
  }
  ::testing::internal::CaptureStderr();
  auto m = Click(fx);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(m.text, kCannotSave);
  EXPECT_EQ(m.style, 0);
  for (const std::string& part : {std::string("PriceList_2"), std::string("part number G-BAD-1"),
                                  std::string("staging refused"),
                                  std::string("Statement: Insert Into PriceList Values( 7, 'BAD-1', 'G'")}) {
    EXPECT_NE(m.details.find(part), std::string::npos) << part << "\n" << m.details;
    EXPECT_NE(err.find(part), std::string::npos) << part << "\n" << err;
  }

  fx.Parvex()->Exec("DROP TRIGGER refuse");
  auto done = Click(fx);
  EXPECT_EQ(done.text, kDone);
  EXPECT_EQ(done.details, "");
}

// The inputs a transfer reads as it goes are disabled while it runs and
// enabled again at each of its ends.
struct InputsState {
  std::vector<bool> enabled;
};

InputsState InputsOf(const corrisel::frmBrisvale& f) {
  return {{f.txtPriceList.Enabled, f.txtDataParvex.Enabled, f.txtServer.Enabled, f.txtdbq.Enabled,
           f.txtuid.Enabled, f.txtpwd.Enabled, f.optAccess.Enabled, f.optSQL.Enabled,
           f.chkCreateTable.Enabled, f.chkLikelAt.Enabled}};
}

bool All(const InputsState& s, bool value) {
  for (bool b : s.enabled)
    if (b != value) return false;
  return true;
}

TEST(Click, ConnectionInputsAndOptionsAreDisabledWhileATransferRuns) {
  struct EndCase {
    const char* name;
    bool withStaging;
    bool emptyPriceListPath;
    const char* message;
  };
  const EndCase cases[] = {
      {"finished", true, false, kDone},
      {"error handler", false, false, kCannotSave},
      {"path check", true, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::ParvexOptions o;
    o.withPriceList = c.withStaging;
    TransferFixture fx(o);
    if (c.emptyPriceListPath) fx.form->txtPriceList.Text = " ";
    std::vector<InputsState> seen;
    fx.host.onEvents = [&](corrisel::frmBrisvale& f) { seen.push_back(InputsOf(f)); };
    auto m = Click(fx);
    if (c.message) {
      EXPECT_EQ(m.text, c.message);
      ASSERT_FALSE(seen.empty());
    }
    for (const auto& s : seen) EXPECT_TRUE(All(s, false));
    EXPECT_TRUE(All(InputsOf(*fx.form), true));
  }
}

// A click clears the result grid's body before its transfer: a transfer that
// finds no differences shows an empty list, not the last one.
TEST(Click, StartOfATransferClearsTheGridBodyAndKeepsItsLayout) {
  TransferFixture fx;
  auto& g = fx.form->msgDetail;
  const std::string header3 = g.TextMatrix(0, 3);
  const int width4 = g.ColWidth(4);
  g.SetRows(41);
  for (int r = 1; r < 41; ++r) g.TextMatrix(r, 3) = "OLD " + std::to_string(r);
  std::vector<std::string> seenAtFirstEvents;
  fx.host.onEvents = [&](corrisel::frmBrisvale& f) {
    if (seenAtFirstEvents.empty()) seenAtFirstEvents.push_back(f.msgDetail.TextMatrix(1, 3));
  };
  EXPECT_EQ(Click(fx).text, kDone);
  ASSERT_EQ(seenAtFirstEvents.size(), 1u);
  EXPECT_EQ(seenAtFirstEvents[0], "");  // already cleared when the transfer shows its first step
  EXPECT_EQ(g.Rows(), 30);
  EXPECT_EQ(g.Cols(), 8);
  for (int r = 1; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) EXPECT_EQ(g.TextMatrix(r, c), "") << r << "," << c;
  EXPECT_EQ(g.TextMatrix(0, 3), header3);
  EXPECT_EQ(g.ColWidth(4), width4);
  EXPECT_EQ(g.FixedRows, 1);
}

// A preparation tool holds its price-list file for its whole run: a click on
// that file is refused with a box in the window's Thai whose details name the
// file, and nothing changes, not even the grid. The click takes the same hold
// and lets go of it when it ends, however it ends.
TEST(Click, APriceListFileThatAToolHoldsIsRefusedAndNothingChanges) {
  TransferFixture fx;
  fx.form->msgDetail.TextMatrix(1, 3) = "EARLIER RESULT";
  const auto partsBefore = fx.Parvex()->Count("Pta7");
  {
    corrisel::PriceListHold tool;
    ASSERT_TRUE(tool.Take(fx.priceListPath));
    const auto m = Click(fx);
    EXPECT_EQ(m.text,
              "ข้อมูล  PriceList_SUBARU.mdb  กำลังถูกใช้งานโดยโปรแกรมเตรียมข้อมูลหรือการย้ายข้อมูลอื่น  "
              "ยังไม่ได้บันทึกข้อมูลใด ๆ  ให้ลองใหม่เมื่อโปรแกรมนั้นทำงานเสร็จแล้ว");
    EXPECT_NE(m.details.find(fx.priceListPath + " is in use"), std::string::npos) << m.details;
    EXPECT_EQ(m.style, 48);
    EXPECT_EQ(fx.form->cnADO1->State(), 0);
    EXPECT_EQ(fx.form->msgDetail.TextMatrix(1, 3), "EARLIER RESULT");
    EXPECT_EQ(fx.Parvex()->Count("Pta7"), partsBefore);
  }
  // Once the tool has ended, the click runs; after it the file is free again.
  EXPECT_EQ(Click(fx).text, kDone);
  corrisel::PriceListHold next;
  EXPECT_TRUE(next.Take(fx.priceListPath));
}

TEST(Click, AFailedTransferLetsGoOfThePriceListFile) {
  fixtures::ParvexOptions o;
  o.withPriceList = false;  // the transfer's first delete fails
  TransferFixture fx(o);
  EXPECT_EQ(Click(fx).text, kCannotSave);
  corrisel::PriceListHold next;
  EXPECT_TRUE(next.Take(fx.priceListPath));
}

// However a click ends, its message box opens with the Parvex database free:
// another program can take the write lock at once while a person reads the
// box, and every entry written before the box is there for it to read.
struct BoxCase {
  const char* name;
  std::string failAt;  // a new part whose row the database refuses; "" for none
  bool dropBrand;      // the brand is missing: the check's box
  std::string message;
};

class BoxWithoutLockTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxWithoutLockTest, AnotherProgramCanWriteWhileTheBoxIsOpen) {
  const BoxCase& c = GetParam();
  TransferFixture fx;
  std::vector<fixtures::PriceRow> rows;
  for (int i = 1; i <= 6; ++i) rows.push_back(fixtures::NamedPriceRow("G", "NEW" + std::to_string(i), 10 * i, 0));
  fixtures::BuildPriceList(fx.priceListPath, {{1, rows}});
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "Pta7", ado::Value(100));
    if (!c.failAt.empty())
      db->Exec("CREATE TRIGGER refuse BEFORE INSERT ON Pta7 WHEN NEW.PartNO = '" + c.failAt +
               "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    if (c.dropBrand) db->Exec("DELETE FROM Brand");
  }
  std::vector<int> freeAtBox;
  long partsAtBox = -1;
  fx.host.onMessage = [&](const corrisel::frmBrisvale&) {
    fixtures::SqliteFile other(fx.parvexPath, false);
    sqlite3_busy_timeout(other.handle(), 0);
    const int rc = sqlite3_exec(other.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    freeAtBox.push_back(rc);
    if (rc == SQLITE_OK) sqlite3_exec(other.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    partsAtBox = other.Count("Pta7", "PartNO LIKE 'NEW%'");
  };
  EXPECT_EQ(Click(fx).text, c.message);
  EXPECT_EQ(freeAtBox, std::vector<int>{SQLITE_OK});
  EXPECT_FALSE(fx.host.messages.back().lockHeld);
  // What the box reports is already in the database: the rows before the
  // refused one, or all of them.
  const long expected = c.dropBrand ? 0 : c.failAt.empty() ? 6 : std::stol(c.failAt.substr(3)) - 1;
  EXPECT_EQ(partsAtBox, expected);
}

INSTANTIATE_TEST_SUITE_P(Ends, BoxWithoutLockTest,
                         ::testing::Values(BoxCase{"Finished", "", false, kDone},
                                           BoxCase{"RowRefusedInTheInsertion", "NEW4", false, kCannotSave},
                                           BoxCase{"MissingBrand", "", true,
                                                   "ไม่สามารถหา Files SUBARUในฐานข้อมูล ไม่สามารถบันทึกได้"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
