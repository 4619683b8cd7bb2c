// WAL only where it works. In a folder on a network file system, on one
// without shared mappings, or on one whose type cannot be read, the embedded
// engine never switches a file to WAL: it writes in rollback-journal mode
// throughout. A file found in WAL there is read without shared memory, and
// put back before the connection's first write. Wherever SQLite cannot have
// the shared memory of a WAL file, its error says so and what to do, in Thai
// and English.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "ado/sqlite_shared_memory.h"
#include "fixtures/access_connection.h"
#include "fixtures/created_files.h"
#include "fixtures/failing_disk.h"
#include "fixtures/forked_program.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/standin_file_system.h"
#include "fixtures/temp_dir.h"
#include "fixtures/wal_left_behind.h"

int main(int argc, char** argv) { return fixtures::RunTestsUnderStandIn(argc, argv); }

namespace {

namespace fs = std::filesystem;
using fixtures::FolderKind;
using fixtures::InWal;
using fixtures::JournalFilesBeside;
using fixtures::SqliteFile;

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class WalFolder : public ::testing::Test {
 protected:
  WalFolder() {
    SqliteFile db(path);
    db.Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT)");
  }

  std::unique_ptr<ado::Connection> Open() {
    auto cn = std::make_unique<ado::Connection>();
    cn->SetConnectionString(fixtures::AccessConnectionString(path));
    cn->CommandTimeout = 2;
    cn->Open();
    return cn;
  }

  static void Insert(ado::Connection& cn, int id) {
    cn.Execute("Insert Into T Values( " + std::to_string(id) + ", 'row' )");
  }

  fixtures::TempDir dir;
  std::string folder = fs::canonical(dir.path()).string();
  std::string path = folder + "/Parvex.accdb";
};

TEST_F(WalFolder, AnOrdinaryFolderKeepsWal) {
  EXPECT_EQ(ado::detail::WhyWalCannotWorkBeside(path), std::nullopt);
  // So do the shared memory of this machine and a folder of the real file
  // system the tests run on.
  EXPECT_EQ(ado::detail::WhyWalCannotWorkBeside("/dev/shm/Parvex.accdb"), std::nullopt);

  fixtures::CreatedFiles made(folder);
  auto cn = Open();
  Insert(*cn, 1);
  Insert(*cn, 2);
  EXPECT_TRUE(InWal(path)) << "written from its second write in WAL";
  cn->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(made.NamesEndingWith("-wal").size(), 2u) << "the log and the marker";
}

class WithoutWal : public WalFolder, public ::testing::WithParamInterface<FolderKind> {};

// Each kind of folder is named for what it is, in both languages; nothing of
// the test is left in the folder.
TEST_P(WithoutWal, IsToldAndSaysWhy) {
  const fixtures::StandInFolder standIn(folder, GetParam());
  const auto why = ado::detail::WhyWalCannotWorkBeside(path);
  ASSERT_TRUE(why.has_value());
  EXPECT_TRUE(Has(why->english, "its folder " + folder)) << why->english;
  EXPECT_TRUE(Has(why->english, GetParam().said)) << why->english;
  EXPECT_TRUE(Has(why->thai, "โฟลเดอร์ " + folder)) << why->thai;
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "Parvex.accdb");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A connection that writes again and again writes in rollback-journal mode
// throughout: no log, shared memory or marker is made at any time.
TEST_P(WithoutWal, WritesInRollbackJournalModeThroughout) {
  const fixtures::StandInFolder standIn(folder, GetParam());
  fixtures::CreatedFiles made(folder);
  auto cn = Open();
  for (int id = 1; id <= 5; ++id) {
    Insert(*cn, id);
    EXPECT_FALSE(InWal(path)) << "after write " << id;
  }
  cn->BeginTrans();
  Insert(*cn, 6);
  cn->CommitTrans();
  cn->Close();
  EXPECT_EQ(made.NamesEndingWith("-wal"), std::vector<std::string>{});
  EXPECT_EQ(made.NamesEndingWith("-shm"), std::vector<std::string>{});
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 6);
}

INSTANTIATE_TEST_SUITE_P(Folders, WithoutWal, ::testing::ValuesIn(fixtures::kFoldersWithoutWal),
                         [](const auto& i) { return std::string(i.param.name); });

// A file left in WAL, its saved work in the log alone, in a folder without
// shared mappings (where no SQLite program could read it any more).
class LeftInWal : public WalFolder, public ::testing::WithParamInterface<bool> {  // marked
 protected:
  void SetUp() override { fixtures::LeaveInWalWithSavedWork(path, GetParam()); }

  const FolderKind& kind = fixtures::kFoldersWithoutWal[0];
};

// A run that only reads it reads it, saved work included, without shared
// memory; the log is folded into the file at the close, and the file keeps
// its mode and its marker.
TEST_P(LeftInWal, ARunThatOnlyReadsReadsItWithoutSharedMemory) {
  {
    const fixtures::StandInFolder standIn(folder, kind);
    fixtures::CreatedFiles made(folder);
    auto cn = Open();
    const ado::ResultSet rs = cn->Query("Select N From SavedWork", false);
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].ToLong(), 1);
    cn->Close();
    EXPECT_EQ(made.NamesEndingWith("-shm"), std::vector<std::string>{});
  }
  EXPECT_TRUE(InWal(path));
  EXPECT_FALSE(fs::exists(path + "-wal")) << "folded into the file at the close";
  EXPECT_EQ(fs::exists(fixtures::WalMarkerOf(path)), GetParam());
  EXPECT_EQ(SqliteFile(path, false).Count("SavedWork"), 1);
}

// A run that writes puts it back first: the log folded in, the file in
// rollback-journal mode, the log, shared memory and marker gone; it then
// writes on in rollback-journal mode.
TEST_P(LeftInWal, ARunThatWritesPutsItBackFirst) {
  const fixtures::StandInFolder standIn(folder, kind);
  fixtures::CreatedFiles made(folder);
  auto cn = Open();
  Insert(*cn, 1);
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  Insert(*cn, 2);
  Insert(*cn, 3);
  EXPECT_FALSE(InWal(path)) << "never switched again";
  cn->Close();
  EXPECT_EQ(made.NamesEndingWith("-shm"), std::vector<std::string>{});
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  SqliteFile db(path, false);
  EXPECT_EQ(db.Count("SavedWork"), 1);
  EXPECT_EQ(db.Count("T"), 3);
  EXPECT_EQ(db.Scalar("PRAGMA integrity_check").ToText(), "ok");
}

// Two runs find the file in WAL at once: one holds it alone, the other
// waits for it. Once the first has put it back, the second shares the file
// as any file in rollback-journal mode: while it only reads, it keeps no
// lock that would stop the first one's writes.
TEST_P(LeftInWal, ARunThatWaitedForThePutBackSharesTheFile) {
  const fixtures::StandInFolder standIn(folder, kind);
  fixtures::ForkedProgram writer(dir.file("writer.txt"), [&](fixtures::ForkedProgram& self) {
    auto cn = Open();
    self.Pause();
    Insert(*cn, 1);
    self.Pause();
    Insert(*cn, 2);
    cn->BeginTrans();
    Insert(*cn, 3);
    cn->CommitTrans();
    cn->Close();
  });
  ASSERT_TRUE(writer.WaitUntilPaused()) << writer.Err();
  fixtures::ForkedProgram reader(dir.file("reader.txt"), [&](fixtures::ForkedProgram& self) {
    auto cn = Open();
    if (cn->Query("Select Count(*) From SavedWork", false).rows.at(0).at(0).ToLong() != 1)
      throw std::runtime_error("the saved work is not read");
    self.Pause();
    cn->Close();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reader waits for the file meanwhile
  writer.GoOn();
  ASSERT_TRUE(writer.WaitUntilPaused()) << writer.Err();
  ASSERT_TRUE(reader.WaitUntilPaused()) << reader.Err();
  writer.GoOn();
  EXPECT_TRUE(writer.EndedWell()) << writer.Err();
  reader.GoOn();
  EXPECT_TRUE(reader.EndedWell()) << reader.Err();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  SqliteFile db(path, false);
  EXPECT_EQ(db.Count("T"), 3);
  EXPECT_EQ(db.Count("SavedWork"), 1);
}

INSTANTIATE_TEST_SUITE_P(Marker, LeftInWal, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Marked" : "Unmarked"); });

// Wherever SQLite cannot have the shared memory of a WAL file, its error
// names the file's "-shm", the cause and what to do, in Thai and English,
// and stays a failure of the database.
struct SharedMemoryCase {
  const char* name;
  int code;
  const char* step;  // what could not be done, in the English
};
void PrintTo(const SharedMemoryCase& c, std::ostream* os) { *os << c.name; }

class SharedMemoryError : public WalFolder, public ::testing::WithParamInterface<SharedMemoryCase> {};

TEST_P(SharedMemoryError, SaysWhatFailedAndWhatToDo) {
  fixtures::SetJournalMode(path, "WAL");
  fixtures::FailingDisk disk;
  auto cn = Open();
  disk.FailSharedMemory(GetParam().code);
  std::string text;
  bool failure = false;
  try {
    cn->Query("Select Count(*) From T", false);
  } catch (const ado::DatabaseFailure& e) {
    text = e.what();
    failure = true;
    EXPECT_EQ(e.codes().sqliteCode, GetParam().code);
  } catch (const std::exception& e) {
    text = e.what();
  }
  disk.FailSharedMemory(0);
  cn->Close();
  ASSERT_TRUE(failure) << text;
  EXPECT_TRUE(Has(text, std::string("SQLite could not ") + GetParam().step + " the shared memory " + path + "-shm"))
      << text;
  EXPECT_TRUE(Has(text, "keep the database in a folder on a local disk")) << text;
  EXPECT_TRUE(Has(text, "ไฟล์หน่วยความจำร่วม " + path + "-shm")) << text;
  EXPECT_LT(text.find("ไฟล์หน่วยความจำร่วม"), text.find("SQLite could not")) << "the Thai comes first";
  EXPECT_FALSE(Has(text, "(file: ")) << "the file is named already:\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SharedMemoryError,
    ::testing::Values(SharedMemoryCase{"Open", SQLITE_IOERR_SHMOPEN, "open or prepare"},
                      SharedMemoryCase{"Size", SQLITE_IOERR_SHMSIZE, "grow"},
                      SharedMemoryCase{"Map", SQLITE_IOERR_SHMMAP, "map"},
                      SharedMemoryCase{"Lock", SQLITE_IOERR_SHMLOCK, "lock"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
