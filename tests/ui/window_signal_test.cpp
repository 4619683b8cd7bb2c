// SIGTERM, SIGHUP and SIGINT end the window as its close box does, tested on
// the window as a program of its own, on an X display of the test's own
// (offscreen where Xvfb is missing). During a transfer the signal comes at a
// chosen moment; the window handles it at its next round of events: the open
// transaction is rolled back, the committed entries are kept, both files are
// back in rollback-journal mode with nothing beside them, and the process
// ends with status 0 before the transfer goes any further; so too on a
// network drive, where the transfer writes in rollback-journal mode
// throughout. When idle the window closes and the program returns from its
// event loop, leaving the files as they were. The real corrisel is ended so
// too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "fixtures/created_files.h"
#include "fixtures/prep_process.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/standin_file_system.h"
#include "fixtures/temp_dir.h"
#include "fixtures/transfer_workload.h"
#include "fixtures/virtual_display.h"
#include "fixtures/workload_state.h"

using namespace fixtures;

int main(int argc, char** argv) { return fixtures::RunTestsUnderStandIn(argc, argv); }

namespace {

constexpr int kRows = 900;
constexpr int kChunkRows = 300;

std::string SignalText(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "Ctrl-C (SIGINT)";
  }
}

// A name for a test's name.
std::string ShortName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "SIGINT";
  }
}

std::string ClosedBy(int signal) { return "Corrisel: closed by " + SignalText(signal) + ", as by its close box\n"; }

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Whether the process has a handler of its own for `signal` (from /proc).
bool Catches(pid_t pid, int signal) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1;
  return false;
}

// The header of an SQLite file says rollback-journal mode in bytes 18 and 19
// (1 and 1; WAL is 2 and 2).
void ExpectRollbackJournalAndNothingBeside(const std::string& path) {
  const std::string head = FileBytes(path);
  ASSERT_GT(head.size(), 19u) << path;
  EXPECT_EQ(head[18], 1) << path;
  EXPECT_EQ(head[19], 1) << path;
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{}) << path;
  EXPECT_FALSE(std::filesystem::exists(WalMarkerOf(path))) << path;
}

// One display for the whole file, started before the first test.
class DisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    display_ = std::make_unique<VirtualDisplay>(dir_.file("xvfb.txt"));
    display_->UseForChildren();
    // Qt's runtime folder of its own, so that it has nothing to say about it.
    const std::string runtime = dir_.file("runtime");
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The programs started here take the three signals as they come, whatever
    // the test's own process was started with.
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  }
  void TearDown() override { display_.reset(); }

 private:
  TempDir dir_;
  std::unique_ptr<VirtualDisplay> display_;
};

[[maybe_unused]] const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// The window program on a generated list of 900 rows in three tables; both
// files in rollback-journal mode, as a shop keeps them.
class WindowProgram {
 public:
  WindowProgram() {
    workload = BuildWorkload(priceList, parvex, ParvexOptions{}, kRows, kChunkRows);
    for (const std::string& path : {parvex, priceList}) SetJournalMode(path, "DELETE");
    before = ReadWorkloadParts(parvex);
  }

  // Starts it, to stop at `moment` (see window_signal_program.cpp).
  void Start(const std::string& moment, int count) {
    child = std::make_unique<PrepProcess>(CORRISEL_WINDOW_SIGNAL_PROGRAM, dir.file("stderr.txt"),
                                          std::vector<std::string>{priceList, parvex, moment, std::to_string(count),
                                                                   dir.file("go")});
  }

  // Sends `signal` once the program has taken it into its handler, lets it go
  // on, and waits for its end: what it said after the moment, and the raw
  // status.
  std::pair<std::string, int> SignalAndGoOn(int signal) {
    EXPECT_EQ(kill(child->pid, signal), 0);
    child->WaitUntilTaken(signal);
    std::ofstream(dir.file("go")).put('\n');
    const std::size_t said = child->shown.size();
    const int raw = child->Wait();
    return {child->shown.substr(said), raw};
  }

  TempDir dir;
  const std::string parvex = dir.file("Parvex.accdb");
  const std::string priceList = dir.file("PriceList_SUBARU.mdb");
  Workload workload;
  std::multimap<std::string, WorkloadPart> before;
  std::unique_ptr<PrepProcess> child;
};

// A moment of the transfer: the `count`-th round of events showing a
// progress text that starts so, or the box that ends the click.
struct Moment {
  const char* name;
  const char* progress;
  int count;
  bool finished;  // every entry was written by then
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

const Moment kMoments[] = {
    // The first table's prices are committed (a pass ends with a commit); its
    // new parts are being inserted.
    {"InsertingFirstTable", "กำลังเพิ่มข้อมูลใหม่  SUBARU_1", 60, false},
    {"UpdatingSecondTable", "กำลังเปลี่ยนราคา  SUBARU_2", 100, false},
    // The box that ends the click is open (the databases are closed by then):
    // the box's own event loop hears the signal.
    {"ClosingBox", "box", 0, true},
};

// (moment, signal, on a network drive: the stand-in's NFS)
class SignalDuringTransfer : public ::testing::TestWithParam<std::tuple<Moment, int, bool>> {};

TEST_P(SignalDuringTransfer, EndsAsTheCloseBoxDoes) {
  const auto& [moment, signal, network] = GetParam();
  WindowProgram w;
  std::unique_ptr<StandInFolder> drive;
  std::unique_ptr<CreatedFiles> made;
  if (network) {
    drive = std::make_unique<StandInFolder>(w.dir.path(), kFoldersWithoutWal[1]);
    made = std::make_unique<CreatedFiles>(w.dir.path().string());
  }
  w.Start(moment.progress, moment.count);
  ASSERT_TRUE(w.child->ReadUntil("here\n")) << w.child->shown << w.child->Err();
  EXPECT_EQ(Has(w.child->shown, "box: "), moment.finished) << w.child->shown;
  const auto [after, raw] = w.SignalAndGoOn(signal);

  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_TRUE(Has(w.child->Err(), ClosedBy(signal))) << w.child->Err();
  // Handled at the window's next round of events: the transfer went no
  // further, and the program did not return to its main.
  EXPECT_EQ(after, "") << after;

  for (const std::string& path : {w.parvex, w.priceList}) ExpectRollbackJournalAndNothingBeside(path);
  if (made) EXPECT_EQ(made->NamesEndingWith("-wal"), std::vector<std::string>{}) << "written in WAL on a network drive";
  EXPECT_EQ(IntegrityCheck(w.parvex), "ok");
  EXPECT_EQ(IntegrityCheck(w.priceList), "ok");
  for (const std::string& problem :
       WorkloadProblems(w.parvex, w.workload, kChunkRows, w.before, WorkloadEnd::Interrupted))
    ADD_FAILURE() << problem;
  // The entries committed before the signal are kept; when it came mid-way,
  // the rest is missing.
  EXPECT_NE(ReadWorkloadParts(w.parvex), w.before);
  EXPECT_EQ(WorkloadProblems(w.parvex, w.workload, kChunkRows, w.before, WorkloadEnd::Finished).empty(),
            moment.finished);
}

std::string MomentName(const ::testing::TestParamInfo<std::tuple<Moment, int, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + ShortName(std::get<1>(info.param)) +
         (std::get<2>(info.param) ? "_NetworkDrive" : "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringTransfer,
                         ::testing::Combine(::testing::ValuesIn(kMoments), ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                                            ::testing::Values(false)),
                         MomentName);

INSTANTIATE_TEST_SUITE_P(NetworkDrive, SignalDuringTransfer,
                         ::testing::Combine(::testing::Values(kMoments[0], kMoments[1]), ::testing::Values(SIGTERM),
                                            ::testing::Values(true)),
                         MomentName);

class SignalWhileIdle : public ::testing::TestWithParam<int> {};

// The window closes and the program returns from its event loop; files it
// never wrote are as they were, byte for byte.
TEST_P(SignalWhileIdle, ClosesTheWindowAndTheProgramEndsNormally) {
  WindowProgram w;
  const std::string parvex = FileBytes(w.parvex);
  const std::string priceList = FileBytes(w.priceList);
  w.Start("idle", 0);
  ASSERT_TRUE(w.child->ReadUntil("idle\n")) << w.child->shown << w.child->Err();
  const auto [after, raw] = w.SignalAndGoOn(GetParam());
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_EQ(after, "ended\n");
  EXPECT_TRUE(Has(w.child->Err(), ClosedBy(GetParam()))) << w.child->Err();
  EXPECT_TRUE(FileBytes(w.parvex) == parvex);
  EXPECT_TRUE(FileBytes(w.priceList) == priceList);
  for (const std::string& path : {w.parvex, w.priceList}) ExpectRollbackJournalAndNothingBeside(path);
}

// Started with the signal ignored (SIGHUP under nohup, SIGINT of a
// background job of a script), the window leaves it ignored: it goes on until
// another signal closes it.
class SignalIgnoredAtStart : public ::testing::TestWithParam<int> {};

TEST_P(SignalIgnoredAtStart, StaysIgnored) {
  const int ignored = GetParam();
  WindowProgram w;
  std::signal(ignored, SIG_IGN);
  w.Start("idle", 0);
  std::signal(ignored, SIG_DFL);
  ASSERT_TRUE(w.child->ReadUntil("idle\n")) << w.child->shown << w.child->Err();
  // An ignored signal is dropped as it is sent; SIGTERM then closes the window.
  ASSERT_EQ(kill(w.child->pid, ignored), 0);
  const auto [after, raw] = w.SignalAndGoOn(SIGTERM);
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_EQ(after, "ended\n");
  EXPECT_TRUE(Has(w.child->Err(), ClosedBy(SIGTERM))) << w.child->Err();
  EXPECT_FALSE(Has(w.child->Err(), ClosedBy(ignored))) << w.child->Err();
}

// The real corrisel, as a user starts it: once it handles the signal, the
// signal closes its window and it ends with status 0.
TEST_P(SignalWhileIdle, EndsTheRealProgram) {
  TempDir dir;
  PrepProcess corrisel(CORRISEL_EXE, dir.file("stderr.txt"), {});
  while (corrisel.Running() && !Catches(corrisel.pid, GetParam()))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(corrisel.Running()) << corrisel.Err();
  ASSERT_EQ(kill(corrisel.pid, GetParam()), 0);
  const int raw = corrisel.Wait();
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_TRUE(Has(corrisel.Err(), ClosedBy(GetParam()))) << corrisel.Err();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileIdle, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) { return ShortName(info.param); });

INSTANTIATE_TEST_SUITE_P(Signals, SignalIgnoredAtStart, ::testing::Values(SIGHUP, SIGINT),
                         [](const auto& info) { return ShortName(info.param); });

}  // namespace
