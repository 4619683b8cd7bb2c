// Lookups that trap their own errors (the group and link lookups, the id
// counters) and a database that fails under them: a read of the disk fails,
// and the engine ends the transaction the lookup runs in. Such an error is
// the database's, not the lookup's: the entry fails and is undone whole, in
// the embedded engine and through ODBC alike, and the error box names the
// lookup that failed. Through ODBC the failure also comes as SQL Server
// reports it through FreeTDS: a deadlock's victim (42000, native error 1205),
// or a message of no known number after which the server no longer holds the
// transaction (a trigger that rolled it back, 3609), also on the first
// statement of the entry, which FreeTDS's transaction, begun when autocommit
// went off, already holds; and as a connection the server closed under the
// lookup (01000 with FreeTDS's number 20017, the connection dead after). A
// lookup's own errors (a missing table, a Null counter) are still trapped.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/batch_timing.h"
#include "fixtures/failing_disk.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/parvex_db.h"
#include "fixtures/server_shim.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "frame/groups/groups.h"
#include "transfer/transfer.h"

using namespace fixtures;
using namespace std::chrono_literals;

namespace {

const char* const kDone = "เสร็จแล้วจ้า";
const char* const kCannotSave = "ไม่สามรถบันทึกได้";
const char* const kMembersOfPart3 =
    "Select Pta7.PartID From AltG7 Inner Join Pta7 On AltG7.AltID = Pta7.PartID Where AltG7.PartID = 3";
// The first statement of the second group's entry.
const char* const kCountOfPart3 =
    "Select Count(Pta7.PartID) As Rec_Count From AltG7 Inner Join Pta7 On AltG7.AltID = Pta7.PartID Where "
    "AltG7.PartID = 3";

// The embedded engine; the SQLite ODBC driver as "SQL Server" (behind the
// tests' wrapping driver, which passes everything through); and that driver
// playing SQL Server through FreeTDS, whose failing read is reported as a
// deadlock's victim, or as a trigger that rolled the transaction back; or
// whose entry's first statement fails so, the disk untouched; or whose
// server closes the connection under the lookup.
enum class Mode {
  kEmbedded,
  kSqlServer,
  kFreeTdsDeadlock,
  kFreeTdsTriggerEnded,
  kFreeTdsFirstStatement,
  kFreeTdsConnectionClosed
};

const Mode kModes[] = {Mode::kEmbedded,           Mode::kSqlServer,           Mode::kFreeTdsDeadlock,
                       Mode::kFreeTdsTriggerEnded, Mode::kFreeTdsFirstStatement, Mode::kFreeTdsConnectionClosed};

std::string ModeName(Mode m) {
  switch (m) {
    case Mode::kEmbedded: return "Embedded";
    case Mode::kSqlServer: return "SqlServer";
    case Mode::kFreeTdsDeadlock: return "FreeTdsDeadlock";
    case Mode::kFreeTdsTriggerEnded: return "FreeTdsTriggerEnded";
    case Mode::kFreeTdsFirstStatement: return "FreeTdsFirstStatement";
    case Mode::kFreeTdsConnectionClosed: return "FreeTdsConnectionClosed";
  }
  return "";
}
void PrintTo(Mode m, std::ostream* os) { *os << ModeName(m); }

// A message of SQL Server, as FreeTDS reports it.
struct ServerMessage {
  const char* state;
  long native;
  const char* text;
};

const ServerMessage kDeadlock = {
    "42000", 1205,
    "[FreeTDS][SQL Server]Transaction (Process ID 57) was deadlocked on lock resources with another process and has "
    "been chosen as the deadlock victim. Rerun the transaction."};
const ServerMessage kTriggerEnded = {"42000", 3609,
                                     "[FreeTDS][SQL Server]The transaction ended in the trigger. The batch has been "
                                     "aborted."};
const ServerMessage kInvalidObject = {"42S02", 208, "[FreeTDS][SQL Server]Invalid object name."};
const ServerMessage kClosed = {"01000", 20017, kServerClosedConnection};

// The message the failing read is reported as; none where the engine's own
// error is reported.
const ServerMessage* FailureMessage(Mode m) {
  switch (m) {
    case Mode::kFreeTdsDeadlock: return &kDeadlock;
    case Mode::kFreeTdsTriggerEnded:
    case Mode::kFreeTdsFirstStatement: return &kTriggerEnded;
    case Mode::kFreeTdsConnectionClosed: return &kClosed;
    default: return nullptr;
  }
}
bool ThroughOdbc(Mode m) { return m != Mode::kEmbedded; }
// The failure meets the first statement of the entry, not a read of the disk.
bool FailsFirstStatement(Mode m) { return m == Mode::kFreeTdsFirstStatement; }
// The server fails the statement itself; the disk is not touched.
bool FailsWithoutTheDisk(Mode m) { return FailsFirstStatement(m) || m == Mode::kFreeTdsConnectionClosed; }

// The next read of the disk fails, reported as the mode reports it; or the
// next statement fails, the server ending the transaction or closing the
// connection.
void FailNextRead(Mode m, FailingDisk& disk, std::optional<ServerShim>& shim) {
  const ServerMessage* message = FailureMessage(m);
  if (m == Mode::kFreeTdsConnectionClosed) {
    shim->CloseConnectionAtNextStatement();
    return;
  }
  if (FailsFirstStatement(m)) {
    shim->FailNextStatement(message->state, message->native, message->text, ServerShim::Effect::kEndsTransaction);
    return;
  }
  disk.FailReads(1);
  if (message) shim->ReportNextError(message->state, message->native, message->text, true);
}

// What the error of the failing read says: the engine's own error, or the
// server's message and that the server no longer held the transaction, or
// that the connection was lost.
std::vector<std::string> FailureWords(Mode m) {
  const ServerMessage* message = FailureMessage(m);
  if (!message) return {"disk I/O error"};
  if (m == Mode::kFreeTdsConnectionClosed) return {message->text, "(the connection to the database was lost)"};
  return {message->text, "(the server ended the transaction and undid it)"};
}

// The parts of PartID 1 to 4 in two groups whose reverse rows are missing,
// so that a rebuild writes both; part 3 has one FacD link, which a rebuild
// gives to every member of its group.
void AddGroups(SqliteFile& db) {
  db.Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A'), (2, 'B'), (3, 'C'), (4, 'D')");
  db.Exec("INSERT INTO AltG7 VALUES (0, 1, 2), (0, 3, 4)");
  db.Exec("INSERT INTO Fac (FacID) VALUES (9)");
  db.Exec("INSERT INTO FacD7 VALUES (0, 3, 9)");
}

// The rows of the group tables and the work table, in one text.
std::string GroupState(SqliteFile& db) {
  std::string out;
  for (const char* sql : {"SELECT 'AltG7', PartID, AltID FROM AltG7 ORDER BY PartID, AltID",
                          "SELECT 'FacD7', PartID, FacID FROM FacD7 ORDER BY PartID, FacID",
                          "SELECT 'AltGX', PartID, 0 FROM AltGX ORDER BY PartID"})
    for (const auto& r : db.Rows(sql))
      out += r[0].ToText() + " " + r[1].ToText() + "-" + r[2].ToText() + "\n";
  return out;
}

class FailedLookup : public ::testing::TestWithParam<Mode> {
 protected:
  FailedLookup() {
    (void)OdbcDriver::GetWrapped();  // before the first use of ODBC in this process
    // Entries stay in their batch until a pass ends or the click closes, so
    // the first group's rebuild is still in the batch when the second fails.
    ado::BatchTiming timing;
    timing.batch = 24h;
    timing.pauseEvery = 24h;
    timing.pause = 0ms;
    ado::SetBatchTiming(timing);
  }
  ~FailedLookup() override { ado::SetBatchTiming(ado::BatchTiming{}); }

  void SetUp() override {
    if (ThroughOdbc(GetParam()) && !OdbcDriver::GetWrapped().available())
      GTEST_SKIP() << "SQLite ODBC driver not installed";
    if (FailureMessage(GetParam())) shim.emplace();
  }

  // A window on its own files, in this test's mode, rebuilding the groups.
  std::unique_ptr<TransferFixture> MakeFixture() {
    auto t = std::make_unique<TransferFixture>();
    AddGroups(*t->Parvex());
    auto& f = *t->form;
    f.chkLikelAt.Value = 1;
    if (ThroughOdbc(GetParam())) t->UseSqlServer();
    return t;
  }

  // Runs the click; the one message it shows.
  static Message Click(TransferFixture& t) {
    t.host.messages.clear();
    ::testing::internal::CaptureStderr();
    corrisel::cmdUpDate_Click(*t.form);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.form->cnADO2->State(), 0);
    return t.host.messages.empty() ? Message{"", -1} : t.host.messages.back();
  }

  FailingDisk disk;  // outlives every connection of the test
  std::optional<ServerShim> shim;
};

// Just before the members of part 3 are listed, in the second group's entry,
// the engine lets go of the pages it holds unchanged and the next read of the
// disk fails: the lookup fails and the engine ends the transaction (or the
// entry's first statement, the count of part 3's members, fails and the
// server ends the transaction FreeTDS began for the entry). The entry
// fails there: nothing of it runs after the lookup, its group keeps its rows
// and its FacD link, and the box names the lookup and the error (the disk's,
// or the server's message and that the transaction is gone). The
// first group's rebuild is whole or absent (absent in the embedded engine,
// whose batch held it, and the box says so; committed on its own through
// ODBC). The next click ends as one click without the failure does.
TEST_P(FailedLookup, EndsTheGroupEntryWholeAndTheNextTransferMendsIt) {
  auto t = MakeFixture();
  auto& f = *t->form;
  const std::string before = GroupState(*t->Parvex());
  const bool first = FailsFirstStatement(GetParam());
  const std::string failing = first ? kCountOfPart3 : kMembersOfPart3;
  bool inHook = false, failed = false;
  std::vector<std::string> afterFailure;
  f.connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (inHook || !f.cnADO2.peek() || f.cnADO2->State() != 1) return;
    if (failed) afterFailure.push_back(sql);
    if (failed || sql != failing) return;
    inHook = failed = true;
    if (!FailsWithoutTheDisk(GetParam())) f.cnADO2->Execute("PRAGMA shrink_memory");
    FailNextRead(GetParam(), disk, shim);
    inHook = false;
  };

  const Message m = Click(*t);
  ASSERT_TRUE(failed) << "the rebuild never ran " << failing;
  EXPECT_EQ(disk.refused(), FailsWithoutTheDisk(GetParam()) ? 0 : 1);
  EXPECT_EQ(m.text, kCannotSave) << m.details;
  for (const std::string& words : FailureWords(GetParam()))
    EXPECT_NE(m.details.find(words), std::string::npos) << m.details;
  EXPECT_NE(m.details.find("Statement: " + failing), std::string::npos) << m.details;
  EXPECT_TRUE(afterFailure.empty()) << "ran after the failed lookup: " << afterFailure.front();

  // The work table was filled before the first entry, and still lists the
  // groups not rebuilt.
  const std::string after = GroupState(*t->Parvex());
  if (GetParam() == Mode::kEmbedded) {
    EXPECT_NE(m.details.find(ado::kEntriesNotSaved), std::string::npos) << m.details;
    EXPECT_EQ(after, before + "AltGX 1-0\nAltGX 3-0\n");
  } else {
    EXPECT_EQ(m.details.find(ado::kEntriesNotSaved), std::string::npos) << m.details;
    EXPECT_EQ(after, "AltG7 1-2\nAltG7 2-1\nAltG7 3-4\nFacD7 3-9\nAltGX 3-0\n");
  }

  f.connectionHooks->onStatement = nullptr;
  const Message again = Click(*t);
  EXPECT_EQ(again.text, kDone) << again.details;

  auto once = MakeFixture();
  const Message single = Click(*once);
  EXPECT_EQ(single.text, kDone) << single.details;
  const std::string expected = GroupState(*once->Parvex());
  EXPECT_EQ(expected, "AltG7 1-2\nAltG7 2-1\nAltG7 3-4\nAltG7 4-3\nFacD7 3-9\nFacD7 4-9\n");
  EXPECT_EQ(GroupState(*t->Parvex()), expected);
}

// Each trapping lookup, in an entry, meets a read of the disk that fails and
// ends the transaction (or, where the mode says, fails as the entry's first
// statement): the error reaches the caller as a failure of the database,
// with rsFind closed, and none of the entry stays. The same lookup
// on a missing table still gives 0, in an entry (the server, asked, still
// holds the transaction: the entry goes on and is committed) and alone.
struct TrappedLookupCase {
  const char* name;
  std::function<std::int32_t(corrisel::frmBrisvale&)> lookup;
  const char* missingTable;  // dropped to show the trap that stays
};


const TrappedLookupCase kTrappedLookups[] = {
    {"CountAltGroup", [](corrisel::frmBrisvale& f) { return corrisel::CountAltGroup(f, 7, 3); }, "AltG7"},
    {"OpenAltGroup", [](corrisel::frmBrisvale& f) { return std::int32_t{corrisel::OpenAltGroup(f, 7, 3)}; }, "AltG7"},
    {"CountFacLinks", [](corrisel::frmBrisvale& f) { return corrisel::CountFacLinks(f, 7, 3); }, "FacD7"},
    {"OpenFacLinks", [](corrisel::frmBrisvale& f) { return std::int32_t{corrisel::OpenFacLinks(f, 7, 3)}; }, "FacD7"},
    {"GetNextID", [](corrisel::frmBrisvale& f) { return corrisel::GetNextID(f, "Pta7"); }, "LastID"},
};

struct LookupParam {
  Mode mode;
  TrappedLookupCase lookup;
};

void PrintTo(const LookupParam& p, std::ostream* os) { *os << ModeName(p.mode) << " " << p.lookup.name; }

class TrappedLookup : public ::testing::TestWithParam<LookupParam> {
 protected:
  TrappedLookup() { (void)OdbcDriver::GetWrapped(); }

  void SetUp() override {
    if (ThroughOdbc(GetParam().mode) && !OdbcDriver::GetWrapped().available())
      GTEST_SKIP() << "SQLite ODBC driver not installed";
    AddGroups(*t.Parvex());
    SetCounter(*t.Parvex(), "Pta7", 41);
    if (ThroughOdbc(GetParam().mode)) t.UseSqlServer();
    if (FailureMessage(GetParam().mode)) shim.emplace();
  }
  void TearDown() override {
    if (t.form->cnADO2.peek() && t.form->cnADO2->State() == 1) t.form->cnADO2->Close();
  }

  // The lookup's missing table is reported as SQL Server does where the mode
  // plays FreeTDS.
  void ReportInvalidObject() {
    if (shim) shim->ReportNextError(kInvalidObject.state, kInvalidObject.native, kInvalidObject.text, false);
  }

  FailingDisk disk;
  TransferFixture t;
  std::optional<ServerShim> shim;
};

TEST_P(TrappedLookup, LetsAFailureOfTheDatabaseThroughAndTrapsItsOwnErrors) {
  auto& f = *t.form;
  t.OpenConnections();
  ado::Connection& cn = *f.cnADO2;
  const bool first = FailsFirstStatement(GetParam().mode);
  cn.BeginTrans();
  if (!first) {
    cn.Execute("Insert Into AltG7 Values( 0, 1, 4 )");
    if (!FailsWithoutTheDisk(GetParam().mode)) cn.Execute("PRAGMA shrink_memory");
  }
  FailNextRead(GetParam().mode, disk, shim);
  try {
    const std::int32_t got = GetParam().lookup.lookup(f);
    ADD_FAILURE() << "no error; the lookup gave " << got;
  } catch (const ado::DatabaseFailure& e) {
    for (const std::string& words : FailureWords(GetParam().mode))
      EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
  }
  EXPECT_EQ(disk.refused(), FailsWithoutTheDisk(GetParam().mode) ? 0 : 1);
  EXPECT_EQ(f.rsFind->State(), 0);
  try {
    cn.RollbackTrans();
  } catch (const ado::Error&) {
    // The engine ended the transaction already; the rollback may say so.
  }
  f.cnADO2->Close();
  EXPECT_EQ(t.Parvex()->Count("AltG7", "PartID = 1 AND AltID = 4"), 0);

  // Its own errors: a missing table gives 0, rsFind closed, in an entry that
  // goes on, and alone.
  t.Parvex()->Exec(std::string("DROP TABLE ") + GetParam().lookup.missingTable);
  corrisel::OpenParvexConnection(f);
  f.cnADO2->BeginTrans();
  f.cnADO2->Execute("Insert Into Pta7 (PartID, PartNO) Values( 5, 'E' )");
  ReportInvalidObject();
  EXPECT_EQ(GetParam().lookup.lookup(f), 0);
  EXPECT_EQ(f.rsFind->State(), 0);
  f.cnADO2->CommitTrans();
  f.cnADO2->CommitBatch();
  EXPECT_EQ(t.Parvex()->Count("Pta7", "PartID = 5"), 1);
  ReportInvalidObject();
  EXPECT_EQ(GetParam().lookup.lookup(f), 0);
  EXPECT_EQ(f.rsFind->State(), 0);
}

std::vector<LookupParam> LookupParams() {
  std::vector<LookupParam> out;
  for (Mode m : kModes)
    for (const auto& c : kTrappedLookups) out.push_back({m, c});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Modes, FailedLookup, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return ModeName(info.param); });

INSTANTIATE_TEST_SUITE_P(Lookups, TrappedLookup, ::testing::ValuesIn(LookupParams()), [](const auto& info) {
  return ModeName(info.param.mode) + "_" + info.param.lookup.name;
});

}  // namespace
