// A transfer killed at various moments: a child process runs the click on a
// generated list of 3,000 rows in three tables and is killed with SIGKILL
// when it reaches a given progress event (during the first table's updates,
// its new-part insertion, later tables, the price checks and the second
// pass), with the program's batches of entries or with a commit after nearly
// every entry. Afterwards both files pass SQLite's integrity check, every
// entry of the list is whole or absent, part by part, and the same transfer
// run again ends with its closing box and every part of the list in place,
// with the values of the row applied last. Where the files were found in
// rollback-journal mode, the killed transfer leaves them in WAL with the
// program's marker beside them, and the second transfer puts them back; a
// file is never in WAL without the marker unless it was found so.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ado/batch_timing.h"
#include "fixtures/recording_host.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"
#include "fixtures/transfer_workload.h"
#include "fixtures/workload_state.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

constexpr int kRows = 3000;
constexpr int kChunkRows = 1000;

// The stage a progress text shows, as the child reports it: a letter and the
// number of the table (0 for PriceListAll, or for a text without a table).
enum Stage : char {
  Updating = 'U',   // "กำลังเปลี่ยนราคา  SUBARU_<n>": the rows of table n (or All)
  Inserting = 'I',  // "กำลังเพิ่มข้อมูลใหม่  SUBARU_<n>": new parts staged from table n
  Checking = 'C',   // "กำลังตรวจสอบข้อมูล  SUBARU_<n>": a price check over table n
  Other = 'O',
};

struct Event {
  char stage;
  char table;
};

Event EventOf(const std::string& qty) {
  static const std::pair<std::string, Stage> kPrefixes[] = {
      {"กำลังเปลี่ยนราคา  SUBARU_", Updating},
      {"กำลังเพิ่มข้อมูลใหม่  SUBARU_", Inserting},
      {"กำลังตรวจสอบข้อมูล  SUBARU_", Checking},
  };
  for (const auto& [prefix, stage] : kPrefixes) {
    if (qty.rfind(prefix, 0) != 0) continue;
    const char digit = qty.size() > prefix.size() ? qty[prefix.size()] : 'A';
    return {stage, static_cast<char>(digit >= '0' && digit <= '9' ? digit - '0' : 0)};
  }
  return {Other, 0};
}

// The child's screen: each processing of events writes the stage that txtQTY
// shows to a pipe, so the parent can tell how far the transfer is, and waits
// for the parent's word to go on. The parent kills it while it waits at the
// chosen event, so the kill always lands at that moment of the transfer,
// however busy the machine is.
class PipeHost : public corrisel::FormHost {
 public:
  PipeHost(int events, int goOn) : events_(events), goOn_(goOn) {}
  void ShowMessage(const corrisel::frmBrisvale&, const std::string&, int) override {}
  void ProcessEvents(corrisel::frmBrisvale& f) override {
    const Event e = EventOf(f.txtQTY.Text);
    const char bytes[2] = {e.stage, e.table};
    (void)!write(events_, bytes, sizeof bytes);
    char go = 0;
    while (read(goOn_, &go, 1) < 0 && errno == EINTR) {
    }
  }

 private:
  int events_;
  int goOn_;
};


// The moment of the kill: the `count`-th progress event of a stage and
// table. The child commits its batches of entries after `batchMs` (the
// program's 50 ms, or 1 ms for a commit after nearly every entry, so that the
// kill lands among many commits). The files are found in WAL, or in
// rollback-journal mode.
struct KillCase {
  const char* name;
  Stage stage;
  int table;
  int count;
  int batchMs = 50;
  bool rollbackJournal = false;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

const KillCase kKillCases[] = {
    // Each table is read in part-number order: the existing parts ("E...")
    // first, then the new ones ("N..."), which are staged. The staged rows are
    // inserted in part-number order too: the alternates "AN..." and "BN..."
    // (each a part alone in its group until its row comes), then the rows
    // "N..." with their groups.
    {"FirstTableExistingParts", Updating, 1, 300, 1},
    {"FirstTableStagingNewParts", Updating, 1, 900},
    {"FirstTableFirstAlternates", Inserting, 1, 100, 1},
    {"FirstTableSecondAlternates", Inserting, 1, 200, 1},
    {"FirstTableNewPartsWithGroups", Inserting, 1, 500, 1},
    {"FirstTableEndOfInsertion", Inserting, 1, 900},
    // Table 2 also names parts of table 1 again at other prices.
    {"SecondTableExistingParts", Updating, 2, 300, 1},
    {"LastTableInsertion", Inserting, 3, 800, 1},
    {"PriceCheck", Checking, 2, 500},
    // The 40 rows the price check found priced differently, applied again.
    {"SecondPass", Updating, 0, 20, 1},
    // The first check and the final listing both show table 3: past its
    // 1,000 rows the listing is under way, near the end of the transfer.
    {"FinalListing", Checking, 3, 1800},
    {"FirstTableExistingPartsInRollbackJournalMode", Updating, 1, 300, 1, true},
    {"SecondPassInRollbackJournalMode", Updating, 0, 20, 1, true},
};

class TransferKilled : public ::testing::TestWithParam<KillCase> {};

TEST_P(TransferKilled, LeavesEveryEntryWholeOrAbsentAndASecondTransferCompletes) {
  const KillCase& c = GetParam();
  TempDir dir;
  const std::string parvex = dir.file("Parvex.accdb");
  const std::string priceList = dir.file("PriceList_SUBARU.mdb");
  const Workload w = BuildWorkload(priceList, parvex, ParvexOptions{}, kRows, kChunkRows);
  if (c.rollbackJournal)
    for (const std::string& path : {parvex, priceList}) SetJournalMode(path, "DELETE");
  // Every fixture connection is closed here: the child must not inherit one.
  const auto before = ReadWorkloadParts(parvex);

  int pipeFds[2];
  int goFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(pipe(goFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    close(goFds[1]);
    ado::BatchTiming timing;
    timing.batch = std::chrono::milliseconds(c.batchMs);
    ado::SetBatchTiming(timing);
    PipeHost host(pipeFds[1], goFds[0]);
    corrisel::frmBrisvale f(host);
    LoadFormForTransfer(f, dir.path().string(), priceList, parvex);
    corrisel::cmdUpDate_Click(f);
    _exit(0);  // no destructors: the temporary folder is the parent's
  }
  close(pipeFds[1]);
  close(goFds[0]);

  // Reads the child's events one at a time, letting it go on after each, until
  // the chosen one: the child then waits for a word that never comes, and is
  // killed there.
  std::map<std::pair<char, int>, int> seen;
  bool reached = false;
  std::string pending;
  while (!reached) {
    pollfd p{pipeFds[0], POLLIN, 0};
    const int ready = poll(&p, 1, 120000);
    if (ready <= 0) break;  // the child hangs: reported below
    char buffer[2];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer - pending.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child ended before the moment
    pending.append(buffer, static_cast<std::size_t>(n));
    if (pending.size() < 2) continue;
    reached = ++seen[{pending[0], pending[1]}] >= c.count && pending[0] == c.stage && pending[1] == c.table;
    pending.clear();
    const char go = 1;
    if (!reached) (void)!write(goFds[1], &go, 1);
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(pipeFds[0]);
  close(goFds[1]);
  ASSERT_TRUE(reached) << "the transfer never reached event " << c.count << " of stage " << char(c.stage)
                       << " table " << c.table;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed in the transfer";

  for (const std::string& path : {parvex, priceList}) {
    const bool marked = std::filesystem::is_regular_file(WalMarkerOf(path));
    EXPECT_EQ(marked, c.rollbackJournal && InWal(path)) << path;
  }
  if (c.rollbackJournal) {
    EXPECT_TRUE(InWal(parvex));
  }
  EXPECT_EQ(IntegrityCheck(parvex), "ok");
  EXPECT_EQ(IntegrityCheck(priceList), "ok");
  for (const std::string& problem : WorkloadProblems(parvex, w, kChunkRows, before, WorkloadEnd::Interrupted))
    ADD_FAILURE() << "after the kill: " << problem;

  RecordingHost host;
  corrisel::frmBrisvale f(host);
  LoadFormForTransfer(f, dir.path().string(), priceList, parvex);
  corrisel::cmdUpDate_Click(f);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "เสร็จแล้วจ้า") << host.messages[0].details;
  EXPECT_EQ(IntegrityCheck(parvex), "ok");
  for (const std::string& path : {parvex, priceList}) {
    EXPECT_EQ(InWal(path), !c.rollbackJournal) << path;
    EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{}) << path;
  }
  for (const std::string& problem : WorkloadProblems(parvex, w, kChunkRows, before, WorkloadEnd::Finished))
    ADD_FAILURE() << "after the second transfer: " << problem;
}

INSTANTIATE_TEST_SUITE_P(AtMoments, TransferKilled, ::testing::ValuesIn(kKillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The part-by-part check itself: after a whole transfer of a small list it
// finds nothing, and each torn entry written into that state by hand is found.
// (N000001 has the alternates AN000001 and BN000001; N000002 has none.)
struct TornCase {
  const char* name;
  std::vector<const char*> statements;
};

void PrintTo(const TornCase& c, std::ostream* os) { *os << c.name; }

const TornCase kTornCases[] = {
    {"PriceWithoutItsCopies", {"UPDATE Pta7 SET Price = 123 WHERE PartNO = 'E000005'"}},
    {"OldNameBesideNewPrice",
     {"UPDATE Pta7 SET EName = 'OLD' WHERE PartNO = 'E000004'",
      "UPDATE MovementStock SET EName = 'OLD' WHERE PartID = 5", "UPDATE SPG SET EName = 'OLD' WHERE PartID = 5"}},
    {"CopyNotWritten", {"UPDATE Sale SET TName = 'เก่า' WHERE PartID = 3"}},
    {"PartWithoutItsPriceRow", {"DELETE FROM Alt7 WHERE AltNO = 'N000002'"}},
    {"WrittenAndStaged",
     {"INSERT INTO PriceList (BrandID, Kind, PartNO, EName, Price, Sale) VALUES (7, 'G', 'N000002', 'PART 2', 202, 202)"}},
    {"GroupRowMissing",
     {"DELETE FROM AltG7 WHERE PartID = (SELECT PartID FROM Pta7 WHERE PartNO = 'N000001') AND "
      "AltID = (SELECT PartID FROM Pta7 WHERE PartNO = 'BN000001')"}},
    {"PartWithoutItsGroup", {"DELETE FROM AltG7 WHERE PartID = (SELECT PartID FROM Pta7 WHERE PartNO = 'N000002')"}},
    {"AlternatesWithoutTheirPart",
     {"DELETE FROM AltG7 WHERE PartID = (SELECT PartID FROM Pta7 WHERE PartNO = 'N000001')",
      "DELETE FROM Alt7 WHERE AltNO = 'N000001'", "DELETE FROM Pta7 WHERE PartNO = 'N000001'"}},
    {"PartWithoutAnAlternate",
     {"DELETE FROM AltG7 WHERE PartID = (SELECT PartID FROM Pta7 WHERE PartNO = 'BN000001')",
      "DELETE FROM AltG7 WHERE AltID = (SELECT PartID FROM Pta7 WHERE PartNO = 'BN000001')",
      "DELETE FROM Alt7 WHERE AltNO = 'BN000001'", "DELETE FROM Pta7 WHERE PartNO = 'BN000001'"}},
    {"PartIdUsedTwice",
     {"UPDATE Pta7 SET PartID = 1 WHERE PartNO = 'N000002'", "UPDATE Alt7 SET AltID = 1 WHERE AltNO = 'N000002'"}},
    {"CounterBehind", {"UPDATE LastID SET LastID = 5 WHERE NameID = 'Pta7'"}},
    {"PartWrittenTwice",
     {"INSERT INTO Pta7 (PartID, Kind, PartNO, EName) VALUES (99999, 'G', 'N000002', 'PART 2')",
      "INSERT INTO Alt7 VALUES (99999, 'G', 'N000002', 202)", "UPDATE LastID SET LastID = 99999 WHERE NameID = 'Pta7'"}},
};

class WorkloadCheck : public ::testing::TestWithParam<TornCase> {};

TEST_P(WorkloadCheck, FindsATornEntry) {
  constexpr int kSmallRows = 300;
  constexpr int kSmallChunk = 100;
  TempDir dir;
  const std::string parvex = dir.file("Parvex.accdb");
  const std::string priceList = dir.file("PriceList_SUBARU.mdb");
  const Workload w = BuildWorkload(priceList, parvex, ParvexOptions{}, kSmallRows, kSmallChunk);
  const auto before = ReadWorkloadParts(parvex);
  {
    RecordingHost host;
    corrisel::frmBrisvale f(host);
    LoadFormForTransfer(f, dir.path().string(), priceList, parvex);
    corrisel::cmdUpDate_Click(f);
    ASSERT_EQ(host.messages.size(), 1u);
    ASSERT_EQ(host.messages[0].text, "เสร็จแล้วจ้า") << host.messages[0].details;
  }
  for (const auto& problem : WorkloadProblems(parvex, w, kSmallChunk, before, WorkloadEnd::Finished))
    ADD_FAILURE() << "after a whole transfer: " << problem;
  EXPECT_TRUE(WorkloadProblems(parvex, w, kSmallChunk, before, WorkloadEnd::Interrupted).empty());

  {
    SqliteFile db(parvex, false);
    for (const char* sql : GetParam().statements) db.Exec(sql);
  }
  EXPECT_FALSE(WorkloadProblems(parvex, w, kSmallChunk, before, WorkloadEnd::Interrupted).empty());
}

INSTANTIATE_TEST_SUITE_P(TornEntries, WorkloadCheck, ::testing::ValuesIn(kTornCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
