// A click whose batch of entries is lost: the engine ends the transaction by
// itself (a full disk) in the middle of a group rebuild, or the batch cannot
// be committed when the click ends or fails. Nothing of the lost entries nor
// of the rest of the failing entry is written, and the error box says that
// the entries since the last commit were not saved.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "ado/batch_timing.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;
using namespace std::chrono_literals;

namespace {

const char* const kDone = "เสร็จแล้วจ้า";
const char* const kCannotSave = "ไม่สามรถบันทึกได้";

using Pairs = std::set<std::pair<long, long>>;

class LostEntries : public ::testing::Test {
 protected:
  LostEntries() {
    // Entries stay in their batch until a pass ends or the click closes.
    ado::BatchTiming timing;
    timing.batch = 24h;
    timing.pauseEvery = 24h;
    timing.pause = 0ms;
    ado::SetBatchTiming(timing);
    auto db = t.Parvex();
    db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A'), (2, 'B'), (3, 'C'), (4, 'D')");
    // Two groups that lack their reverse rows: a rebuild adds them.
    db->Exec("INSERT INTO AltG7 VALUES (0, 1, 2), (0, 3, 4)");
    // Tables of the tests' own: large rows that fill the file up, and rows
    // whose missing parent only the commit of their batch finds.
    db->Exec("CREATE TABLE Ballast (Data BLOB)");
    db->Exec("CREATE TABLE Parent (ID INTEGER PRIMARY KEY)");
    db->Exec("CREATE TABLE Child (ParentID INTEGER REFERENCES Parent (ID) DEFERRABLE INITIALLY DEFERRED)");
  }
  ~LostEntries() override { ado::SetBatchTiming(ado::BatchTiming{}); }

  // Runs the click; the one message it shows, with what went to standard error.
  Message Click(std::string& err) {
    t.host.messages.clear();
    ::testing::internal::CaptureStderr();
    corrisel::cmdUpDate_Click(*t.form);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.form->cnADO1->State(), 0);
    EXPECT_EQ(t.form->cnADO2->State(), 0);
    return t.host.messages.empty() ? Message{"", -1} : t.host.messages.back();
  }

  Pairs Groups() {
    Pairs out;
    for (auto& r : t.Parvex()->Rows("SELECT PartID, AltID FROM AltG7")) out.insert({r[0].ToLong(), r[1].ToLong()});
    return out;
  }

  std::vector<long> WorkTable() {
    std::vector<long> out;
    for (auto& r : t.Parvex()->Rows("SELECT PartID FROM AltGX ORDER BY PartID")) out.push_back(r[0].ToLong());
    return out;
  }

  TransferFixture t;
};

void ExpectSaid(const Message& m, const std::string& err, const std::vector<std::string>& parts) {
  EXPECT_EQ(m.text, kCannotSave) << m.details;
  for (const std::string& part : parts) {
    EXPECT_NE(m.details.find(part), std::string::npos) << part << "\n" << m.details;
    EXPECT_NE(err.find(part), std::string::npos) << part << "\n" << err;
  }
}

// The rebuild of the second group: just before its member lookup the engine
// ends the transaction (the disk is full), taking the first group's rebuilt
// rows, still in the batch, with it. The lookup is refused, and its trap lets
// that failure of the database through: nothing more of the entry runs, the
// box names the lookup as the statement that failed and says what was lost.
TEST_F(LostEntries, GroupRebuildStopsWhenTheEngineEndedItsTransaction) {
  auto& f = *t.form;
  f.chkLikelAt.Value = 1;
  bool inHook = false, ended = false;
  std::string fullError;
  std::vector<std::string> afterEnd;
  f.connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (inHook) return;
    if (ended) afterEnd.push_back(sql);
    if (ended || sql != "Select Pta7.PartID From AltG7 Inner Join Pta7 On AltG7.AltID = Pta7.PartID "
                        "Where AltG7.PartID = 3")
      return;
    inHook = ended = true;
    ado::Connection& cn = *f.cnADO2;
    const auto pages = cn.Query("PRAGMA page_count", false).rows.at(0).at(0).ToLong();
    cn.Execute("PRAGMA max_page_count = " + std::to_string(pages + 8));
    try {
      cn.Execute("Insert Into Ballast Values( zeroblob(2000000) )");
    } catch (const ado::Error& e) {
      fullError = e.what();
    }
    inHook = false;
  };

  std::string err;
  const Message m = Click(err);
  ASSERT_TRUE(ended) << "the rebuild never looked up the members of part 3";
  EXPECT_NE(fullError.find("database or disk is full"), std::string::npos) << fullError;
  ExpectSaid(m, err,
             {ado::kEntriesNotSaved, "database or disk is full",
              "Statement: Select Pta7.PartID From AltG7 Inner Join Pta7 On AltG7.AltID = Pta7.PartID "
              "Where AltG7.PartID = 3"});
  EXPECT_TRUE(afterEnd.empty()) << "ran after the engine ended the transaction: " << afterEnd.front();
  // Both groups as before the rebuild; the work table, filled before the
  // first entry, still lists both.
  EXPECT_EQ(Groups(), (Pairs{{1, 2}, {3, 4}}));
  EXPECT_EQ(WorkTable(), (std::vector<long>{1, 3}));

  // The next click, on a fresh connection with room to grow, rebuilds both.
  f.connectionHooks->onStatement = nullptr;
  const Message again = Click(err);
  EXPECT_EQ(again.text, kDone) << again.details;
  EXPECT_EQ(Groups(), (Pairs{{1, 2}, {2, 1}, {3, 4}, {4, 3}}));
  EXPECT_TRUE(WorkTable().empty());
}

// A batch that cannot be committed (an entry holds a row whose parent is
// missing, which only the commit finds) wherever the click reaches its
// commit: at the close of the normal end, at the close in the error handler
// after an error between entries, at the rollback of a failing entry. The
// box says that the entries since the last commit were not saved, beside
// the error that stopped the click, and the closing box is not shown.
struct FailedCommitCase {
  const char* name;
  bool rebuild;         // chkLikelAt
  const char* setUp;    // SQL on the Parvex file that makes the click fail, or null
  const char* cause;    // what the error names besides the failed commit, or null
};

void PrintTo(const FailedCommitCase& c, std::ostream* os) { *os << c.name; }

const FailedCommitCase kFailedCommitCases[] = {
    {"AtTheCloseOfTheNormalEnd", false, nullptr, nullptr},
    {"AtTheCloseAfterAnErrorBetweenEntries", true, "DROP TABLE AltGX", "no such table: AltGX"},
    {"AtTheRollbackOfAFailingEntry", true,
     "CREATE TRIGGER refuse BEFORE INSERT ON AltG7 BEGIN SELECT RAISE(ABORT, 'refused'); END", "refused"},
};

class LostBatchCommit : public LostEntries, public ::testing::WithParamInterface<FailedCommitCase> {};

TEST_P(LostBatchCommit, IsReportedInTheErrorBox) {
  const FailedCommitCase& c = GetParam();
  auto& f = *t.form;
  f.chkLikelAt.Value = c.rebuild ? 1 : 0;
  if (c.setUp) t.Parvex()->Exec(c.setUp);
  const auto groupsBefore = Groups();
  // The Parvex connection checks the parents; an entry with a missing parent
  // goes into the batch after the last pass, as the price list's own table
  // of all prices is looked at.
  bool checked = false, added = false;
  f.connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (!checked && f.cnADO2.peek() && f.cnADO2->State() == 1 && !fixtures::WriteLockHeld(*f.cnADO2)) {
      checked = true;
      f.cnADO2->Execute("PRAGMA foreign_keys = ON");
    }
    if (added || sql != "Select PartNO From PriceListAll") return;
    added = true;
    f.cnADO2->BeginTrans();
    f.cnADO2->Execute("Insert Into Child Values( 42 )");
    f.cnADO2->CommitTrans();
  };

  std::string err;
  const Message m = Click(err);
  ASSERT_TRUE(added);
  std::vector<std::string> said = {ado::kEntriesNotSaved, "FOREIGN KEY constraint failed"};
  if (c.cause) said.push_back(c.cause);
  ExpectSaid(m, err, said);
  auto db = t.Parvex();
  EXPECT_EQ(db->Count("Child"), 0);
  EXPECT_EQ(Groups(), groupsBefore);
}

INSTANTIATE_TEST_SUITE_P(Commits, LostBatchCommit, ::testing::ValuesIn(kFailedCommitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
