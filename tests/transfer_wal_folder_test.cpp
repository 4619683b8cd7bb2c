// A shop that keeps Parvex and the price list in a folder where WAL cannot
// work: a network drive (NFS, SMB, ...), a file system without shared
// mappings (a Windows drive seen from WSL, a shared folder of a virtual
// machine, a FUSE mount), or one whose type cannot be read. The stand-in
// file system (fixtures/standin_file_system.h) makes SQLite's own shared
// memory fail there as such a file system does, and statfs say what the
// folder stands for.
//
// A click there ends as one whole transfer, both files written in
// rollback-journal mode throughout: no log or shared memory is made at any
// time. A Parvex left in WAL there, with saved work in its log, is put back
// by the next click or tool, its saved work kept; while another program
// has it open, the run is refused in Thai and English, saying why, and
// changes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/created_files.h"
#include "fixtures/forked_program.h"
#include "fixtures/killed_transfer.h"
#include "fixtures/ordinary_user.h"
#include "fixtures/parvex_models.h"
#include "fixtures/prep_process.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/standin_file_system.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/wal_left_behind.h"
#include "transfer/transfer.h"

int main(int argc, char** argv) { return fixtures::RunTestsUnderStandIn(argc, argv); }

namespace {

namespace fs = std::filesystem;
using fixtures::FolderKind;
using fixtures::InWal;
using fixtures::JournalFilesBeside;

const char* const kDone = "เสร็จแล้วจ้า";
const char* const kNothingChanged = "ยังไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ";
constexpr int kParts = 40;

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

const FolderKind& KindNamed(const std::string& name) {
  for (const FolderKind& kind : fixtures::kFoldersWithoutWal)
    if (name == kind.name) return kind;
  throw std::logic_error("no folder kind " + name);
}

class WalFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::AddPartsToReprice(fx, kParts);
    fixtures::AddModelLinkTables(*fx.Parvex());
  }

  // The click; the boxes it showed.
  std::vector<fixtures::Message> Click() {
    fx.host.messages.clear();
    corrisel::cmdUpDate_Click(*fx.form);
    return fx.host.messages;
  }

  // The real corrisel-prep's link-part-to-model on Parvex: its exit status,
  // and what it said on standard error and then standard output.
  std::pair<int, std::string> Tool() {
    fixtures::PrepProcess prep(CORRISEL_PREP_EXE, fx.dir.file("prep.txt"),
                               {"link-part-to-model", "--parvex", fx.parvexPath, "--part-id", "1", "--model", "XV"});
    const int raw = prep.Wait();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, prep.Err() + prep.shown};
  }

  // Both files as one whole transfer leaves them in rollback-journal mode.
  void ExpectWholeInRollbackJournalMode() {
    for (const std::string& file : {fx.parvexPath, fx.priceListPath}) {
      EXPECT_FALSE(InWal(file)) << file;
      EXPECT_EQ(JournalFilesBeside(file), std::vector<std::string>{});
    }
    EXPECT_EQ(fx.Parvex()->Scalar("PRAGMA integrity_check").ToText(), "ok");
    EXPECT_EQ(fx.Parvex()->Count("Pta7", "Price = 10"), kParts);
  }

  // No log, shared memory or marker was made beside either file at any time.
  static void ExpectNoneMade(fixtures::CreatedFiles& made) {
    for (const char* suffix : {"-wal", "-shm"}) EXPECT_EQ(made.NamesEndingWith(suffix), std::vector<std::string>{});
  }

  fixtures::TransferFixture fx;
};

// The same click in an ordinary folder switches both files to WAL while it
// writes: what the watch below would see.
TEST_F(WalFolder, AnOrdinaryFolderWritesInWal) {
  fixtures::CreatedFiles made(fx.dir.path().string());
  const auto boxes = Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front().text, kDone) << boxes.front().details;
  const std::vector<std::string> logs = made.NamesEndingWith("-wal");
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Parvex.accdb-wal"), logs.end());
  ExpectWholeInRollbackJournalMode();
}

class FolderWithoutWal : public WalFolder, public ::testing::WithParamInterface<FolderKind> {};

TEST_P(FolderWithoutWal, AClickIsOneWholeTransferInRollbackJournalMode) {
  const fixtures::StandInFolder standIn(fx.dir.path(), GetParam());
  fixtures::CreatedFiles made(fx.dir.path().string());
  const auto boxes = Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front().text, kDone) << boxes.front().details;
  ExpectNoneMade(made);
  ExpectWholeInRollbackJournalMode();
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderWithoutWal, ::testing::ValuesIn(fixtures::kFoldersWithoutWal),
                         [](const auto& i) { return std::string(i.param.name); });

// What counts is the folder of the real file: Parvex reached through a link
// from an ordinary folder, the real file on a network drive.
TEST_F(WalFolder, TheFolderOfTheRealFileCounts) {
  fs::create_directory(fx.dir.path() / "drive");
  const std::string real = (fx.dir.path() / "drive" / "Parvex.accdb").string();
  fs::rename(fx.parvexPath, real);
  fs::create_symlink(real, fx.parvexPath);
  const fixtures::StandInFolder standIn(fx.dir.path() / "drive", KindNamed("Nfs"));
  fixtures::CreatedFiles made((fx.dir.path() / "drive").string());
  const auto boxes = Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front().text, kDone) << boxes.front().details;
  ExpectNoneMade(made);
  EXPECT_FALSE(InWal(real));
  EXPECT_EQ(JournalFilesBeside(real), std::vector<std::string>{});
  EXPECT_EQ(fx.Parvex()->Count("Pta7", "Price = 10"), kParts);
}

// A folder on a network drive that this user may not write, Parvex in WAL
// there without its log (the engine would have to make one to read it): the
// click names the folder before anything is read or changed, as it does in
// any folder.
TEST_F(WalFolder, AFolderThisUserMayNotWriteIsNamedFirst) {
  fixtures::OrdinaryUserFolder folder(fx.dir.path().string(), {fx.parvexPath, fx.priceListPath});
  const std::string parvex = (fs::path(folder.locked) / "Parvex.accdb").string();
  fs::rename(fx.parvexPath, parvex);
  fx.parvexPath = fx.form->txtDataParvex.Text = parvex;
  fixtures::SetJournalMode(parvex, "WAL");
  folder.Lock();
  const auto before = fixtures::FolderContents(fx.dir.path().string());
  const fixtures::StandInFolder standIn(folder.locked, KindNamed("Nfs"));
  const auto run = fixtures::RunAsOrdinaryUser(fx.dir.file("stderr.txt"), [&] {
    corrisel::cmdUpDate_Click(*fx.form);
    return fixtures::PackMessages(fx.host.messages);
  });
  ASSERT_TRUE(run.endedWell) << run.err;
  const auto boxes = fixtures::UnpackMessages(run.result);
  ASSERT_EQ(boxes.size(), 1u) << run.err;
  EXPECT_EQ(boxes.front().style, 48);
  EXPECT_TRUE(Has(boxes.front().text, "ไม่สามารถเขียนไฟล์ " + parvex)) << boxes.front().text;
  EXPECT_TRUE(Has(boxes.front().text, "โฟลเดอร์ " + folder.locked)) << boxes.front().text;
  EXPECT_TRUE(Has(boxes.front().text, kNothingChanged)) << boxes.front().text;
  auto after = fixtures::FolderContents(fx.dir.path().string());
  after.erase(fx.dir.file("stderr.txt"));
  EXPECT_TRUE(after == before) << "the refused click changed a file";
}

// Two staff of one shop, each with an account of their own in the shop's
// group, share a folder on a network drive: staff B's tool writes Parvex
// while staff A's transfer runs, both in rollback-journal mode, and A's
// transfer ends whole.
TEST_F(WalFolder, TwoStaffOfOneGroupShareAFolderOnANetworkDrive) {
  if (!fixtures::CanPlayStaff()) GTEST_SKIP() << "only root can play two staff of one group";
  fixtures::ShareFolder(fx.dir.path().string(), {fx.parvexPath, fx.priceListPath});
  const fixtures::StandInFolder standIn(fx.dir.path(), KindNamed("Nfs"));
  fixtures::CreatedFiles made(fx.dir.path().string());
  fixtures::TransferInWal a(
      fx, [] { return true; }, fx.dir.file("staff-a.txt"), [] { fixtures::BecomeStaff(fixtures::Staff::kA); },
      kParts / 2);
  ASSERT_TRUE(a.Reached()) << a.Err();
  fixtures::PrepProcess b(CORRISEL_PREP_EXE, fx.dir.file("staff-b.txt"),
                          {"link-part-to-model", "--parvex", fx.parvexPath, "--part-id", "1", "--model", "XV"},
                          [] { fixtures::BecomeStaff(fixtures::Staff::kB); });
  const int raw = b.Wait();
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << b.Err() << b.shown;
  EXPECT_TRUE(Has(b.shown, "link-part-to-model: done")) << b.Err() << b.shown;
  EXPECT_TRUE(a.Finish()) << a.Err();
  ExpectNoneMade(made);
  ExpectWholeInRollbackJournalMode();
  EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar", "PartID = 1 And BrandID = 7"), 1);
}

// Parvex left in WAL, its saved work in the log alone (by an earlier version
// of the program, or a run on another computer), with or without the
// program's marker beside it.
struct LeftCase {
  const char* folder;  // a name of kFoldersWithoutWal
  bool marked;
  bool tool;  // the next run is corrisel-prep's link-part-to-model, else a click
};
void PrintTo(const LeftCase& c, std::ostream* os) {
  *os << c.folder << (c.marked ? " marked" : "") << (c.tool ? " tool" : " click");
}

class LeftInWal : public WalFolder, public ::testing::WithParamInterface<LeftCase> {
 protected:
  void SetUp() override {
    WalFolder::SetUp();
    fixtures::LeaveInWalWithSavedWork(fx.parvexPath, GetParam().marked);
  }

  // The next run, which goes through as in an ordinary folder.
  void ExpectTheNextRunGoesThrough() {
    if (GetParam().tool) {
      const auto [status, said] = Tool();
      EXPECT_EQ(status, 0) << said;
      EXPECT_TRUE(Has(said, "link-part-to-model: done")) << said;
      EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar", "PartID = 1 And BrandID = 7"), 1);
    } else {
      const auto boxes = Click();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes.front().text, kDone) << boxes.front().details;
      EXPECT_EQ(fx.Parvex()->Count("Pta7", "Price = 10"), kParts);
    }
    EXPECT_FALSE(InWal(fx.parvexPath));
    EXPECT_EQ(JournalFilesBeside(fx.parvexPath), std::vector<std::string>{});
    EXPECT_EQ(fx.Parvex()->Scalar("PRAGMA integrity_check").ToText(), "ok");
    EXPECT_EQ(fx.Parvex()->Count("SavedWork", "N = 1"), 1) << "the saved work of the log is kept";
  }
};

TEST_P(LeftInWal, TheNextRunPutsItBackAndKeepsTheSavedWork) {
  const fixtures::StandInFolder standIn(fx.dir.path(), KindNamed(GetParam().folder));
  fixtures::CreatedFiles made(fx.dir.path().string());
  ExpectTheNextRunGoesThrough();
  EXPECT_EQ(made.NamesEndingWith("-shm"), std::vector<std::string>{});
  EXPECT_EQ(made.NamesEndingWith("-corrisel-wal"), std::vector<std::string>{});
}

// Another program has the file open (a program on another computer, whose
// own shared memory works): the run is refused, names the cause and what to
// do, in Thai and English, and changes neither the file nor its log. Once
// that program has closed it, the next run goes through.
TEST_P(LeftInWal, WhileAnotherProgramHasItOpenTheRunIsRefused) {
  fixtures::ForkedProgram other(fx.dir.file("other.txt"), [&](fixtures::ForkedProgram& self) {
    fixtures::LeaveStandIn();
    fixtures::SqliteFile db(fx.parvexPath, false);
    db.Exec("BEGIN");
    db.Scalar("SELECT Count(*) FROM SavedWork");
    self.Pause();
  });
  ASSERT_TRUE(other.WaitUntilPaused()) << other.Err();
  const std::string fileBefore = fixtures::FileBytes(fx.parvexPath);
  const std::string logBefore = fixtures::FileBytes(fx.parvexPath + "-wal");
  const FolderKind& kind = KindNamed(GetParam().folder);
  {
    const fixtures::StandInFolder standIn(fx.dir.path(), kind);
    std::string thai, english;
    if (GetParam().tool) {
      const auto [status, said] = Tool();
      EXPECT_EQ(status, 1) << said;
      const auto at = said.find("'" + fx.parvexPath + "'");
      ASSERT_NE(at, std::string::npos) << said;
      thai = said.substr(0, at);
      english = said.substr(at);
      EXPECT_TRUE(Has(said, "\ncorrisel-prep: nothing was changed\n")) << said;
    } else {
      ::testing::internal::CaptureStderr();
      const auto boxes = Click();
      const std::string err = ::testing::internal::GetCapturedStderr();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes.front().style, 48);
      thai = boxes.front().text;
      english = boxes.front().details;
      EXPECT_TRUE(Has(thai, kNothingChanged)) << thai;
      EXPECT_FALSE(Has(thai, "WAL journal mode")) << "the box's message is the Thai alone:\n" << thai;
      EXPECT_TRUE(Has(err, boxes.front().details)) << err;
      EXPECT_EQ(fx.form->cnADO2->State(), 0);
    }
    EXPECT_TRUE(Has(thai, "ไฟล์ " + fx.parvexPath + " อยู่ในโหมด WAL")) << thai;
    EXPECT_TRUE(Has(thai, "มีโปรแกรมอื่นเปิดไฟล์นี้อยู่")) << thai;
    EXPECT_TRUE(Has(english, "'" + fx.parvexPath + "' is in WAL journal mode")) << english;
    EXPECT_TRUE(Has(english, kind.said)) << english;
    EXPECT_TRUE(Has(english, "Another program has the file open now")) << english;
    EXPECT_TRUE(Has(english, "Close every program that has it open")) << english;
  }
  EXPECT_TRUE(fixtures::FileBytes(fx.parvexPath) == fileBefore) << "the refused run changed the file";
  EXPECT_TRUE(fixtures::FileBytes(fx.parvexPath + "-wal") == logBefore) << "the refused run changed the log";
  EXPECT_TRUE(InWal(fx.parvexPath));

  other.Kill();
  const fixtures::StandInFolder standIn(fx.dir.path(), kind);
  ExpectTheNextRunGoesThrough();
}

INSTANTIATE_TEST_SUITE_P(Runs, LeftInWal,
                         ::testing::Values(LeftCase{"NoSharedMappings", false, false},
                                           LeftCase{"NoSharedMappings", true, false},
                                           LeftCase{"NoSharedMappings", true, true},
                                           LeftCase{"Nfs", true, false}, LeftCase{"Nfs", false, true}),
                         [](const auto& i) {
                           return std::string(i.param.folder) + (i.param.marked ? "Marked" : "Unmarked") +
                                  (i.param.tool ? "Tool" : "Click");
                         });

}  // namespace
