// The embedded engine leaves a file in the journal mode it found it in: a
// file in rollback-journal mode (SQLite's default) is in WAL only while the
// program writes it, and the program's last connection to close it puts it
// back, unless another program keeps it open.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "fixtures/access_connection.h"
#include "fixtures/failing_disk.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using fixtures::InWal;
using fixtures::JournalFilesBeside;
using fixtures::SqliteFile;

class JournalMode : public ::testing::Test {
 protected:
  JournalMode() {
    SqliteFile db(path);
    db.Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT)");
  }

  std::unique_ptr<ado::Connection> Open() {
    auto cn = std::make_unique<ado::Connection>(hooks);
    cn->SetConnectionString(fixtures::AccessConnectionString(path));
    cn->CommandTimeout = 2;
    cn->Open();
    return cn;
  }

  // The mode as another connection sees it now (a pragma run through the
  // program's connection would count as a write).
  std::string Mode() const { return SqliteFile(path, false).Scalar("PRAGMA journal_mode").ToText(); }

  static void Insert(ado::Connection& cn, int id) {
    cn.Execute("Insert Into T Values( " + std::to_string(id) + ", 'row' )");
  }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
  std::shared_ptr<ado::ConnectionHooks> hooks = std::make_shared<ado::ConnectionHooks>();
};

// The first change goes in in rollback-journal mode (undone, it would leave
// no trace); from the next write the file is in WAL, with the engine's
// settings for it; at the close it is back as it was found.
TEST_F(JournalMode, ARollbackJournalFileIsInWalFromItsSecondWriteUntilTheClose) {
  auto cn = Open();
  EXPECT_EQ(Mode(), "delete");
  Insert(*cn, 1);
  EXPECT_EQ(Mode(), "delete");
  cn->BeginTrans();
  Insert(*cn, 2);
  cn->CommitTrans();
  EXPECT_EQ(Mode(), "wal");
  ado::Recordset rs;
  rs.Open("PRAGMA synchronous", *cn);
  EXPECT_EQ(rs.Fields(0).ToLong(), 1);  // NORMAL
  rs.Close();
  cn->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 2);
}

TEST_F(JournalMode, AFileFoundInWalStaysInWal) {
  fixtures::SetJournalMode(path, "WAL");
  auto cn = Open();
  Insert(*cn, 1);
  Insert(*cn, 2);
  cn->Close();
  EXPECT_TRUE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
}

// Several connections of the program on one file: the mode found is the one
// before the program switched it, and the last of them to close puts it back.
TEST_F(JournalMode, TheProgramsLastConnectionToCloseTheFilePutsItBack) {
  auto first = Open();
  Insert(*first, 1);
  Insert(*first, 2);
  auto second = Open();
  EXPECT_EQ(Mode(), "wal");
  Insert(*second, 3);
  first->Close();
  EXPECT_EQ(Mode(), "wal");
  second->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
}

// Another program that has read the file since it was switched holds it in
// WAL: the close says so once, through the hook or else on standard error,
// and the program's next connection to close the file puts it back.
class KeptOpen : public JournalMode, public ::testing::WithParamInterface<bool> {};  // with the hook

TEST_P(KeptOpen, ByAnotherProgramTheFileStaysInWalAndTheCloseSaysSo) {
  std::vector<std::string> heard;
  if (GetParam())
    hooks->onLeftInWal = [&](const std::string& file, const std::string& error) {
      heard.push_back(file + "|" + error);
    };
  std::ostringstream err;
  std::streambuf* const stderrBuffer = std::cerr.rdbuf(err.rdbuf());
  auto other = std::make_unique<SqliteFile>(path, false);
  auto cn = Open();
  Insert(*cn, 1);
  Insert(*cn, 2);
  EXPECT_EQ(other->Scalar("PRAGMA journal_mode").ToText(), "wal");
  cn->Close();
  std::cerr.rdbuf(stderrBuffer);
  if (GetParam()) {
    EXPECT_EQ(heard, std::vector<std::string>{path + "|"});
    EXPECT_EQ(err.str(), "");
  } else {
    EXPECT_EQ(err.str(), "Corrisel: " + path + " stays in WAL journal mode: another program has it open\n");
  }
  EXPECT_EQ(other->Scalar("PRAGMA journal_mode").ToText(), "wal");
  EXPECT_EQ(other->Count("T"), 2);
  other.reset();
  EXPECT_TRUE(InWal(path));

  auto reader = Open();
  ado::Recordset rs;
  rs.Open("Select Count(*) As N From T", *reader);
  EXPECT_EQ(rs.Fields("N").ToLong(), 2);
  rs.Close();
  reader->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(heard.size(), GetParam() ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Notes, KeptOpen, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "ThroughTheHook" : "OnStandardError"); });

// A close that cannot put the file back for an error of the disk says so
// with the engine's message; the file, still in WAL, loses nothing.
TEST_F(JournalMode, ACloseThatFailsToPutTheFileBackGivesTheEnginesError) {
  std::vector<std::string> heard;
  hooks->onLeftInWal = [&](const std::string& file, const std::string& error) {
    heard.push_back(file + "|" + error);
  };
  {
    fixtures::FailingDisk disk;
    auto cn = Open();
    Insert(*cn, 1);
    Insert(*cn, 2);
    cn->Execute("Insert Into T Values( 3, hex(randomblob(20000)) )");  // pages to copy into the file
    disk.FailReads(1000);
    cn->Close();
  }
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard.front(), path + "|disk I/O error");
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
}

// Runs that commit nothing leave the file byte for byte as they found it,
// and nothing beside it, in either mode.
struct NothingCommitted {
  const char* name;
  void (*run)(ado::Connection& cn);
};

void PrintTo(const NothingCommitted& c, std::ostream* os) { *os << c.name; }

class CommitsNothing : public JournalMode,
                       public ::testing::WithParamInterface<std::tuple<NothingCommitted, const char*>> {};

TEST_P(CommitsNothing, LeavesTheFileByteForByte) {
  const auto& [run, mode] = GetParam();
  fixtures::SetJournalMode(path, mode);
  const std::string before = fixtures::FileBytes(path);
  {
    auto cn = Open();
    try {
      run.run(*cn);
    } catch (const ado::Error&) {
      // The failing runs fail as they should; the file is what is checked.
    }
    cn->Close();
  }
  EXPECT_TRUE(fixtures::FileBytes(path) == before);
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CommitsNothing,
    ::testing::Combine(
        ::testing::Values(
            NothingCommitted{"Reads",
                             [](ado::Connection& cn) {
                               ado::Recordset rs;
                               rs.Open("Select Count(*) As N From T", cn);
                               rs.Close();
                             }},
            NothingCommitted{"RolledBack",
                             [](ado::Connection& cn) {
                               // Past the engine's page cache: written to the file, and put back.
                               cn.BeginTrans();
                               for (int i = 1; i <= 800; ++i)
                                 cn.Execute("Insert Into T Values( " + std::to_string(i) +
                                            ", hex(randomblob(4000)) )");
                               cn.RollbackTrans();
                             }},
            NothingCommitted{"RefusedWrite",
                             [](ado::Connection& cn) {
                               cn.Execute("Insert Into T Values( 'x', 'no whole number for the key' )");
                             }},
            NothingCommitted{"EmptyCommit",
                             [](ado::Connection& cn) {
                               cn.BeginTrans();
                               cn.Execute("Delete From T Where ID = 1");  // no such row
                               cn.CommitTrans();
                               cn.BeginTrans();
                               cn.RollbackTrans();
                             }}),
        ::testing::Values("DELETE", "WAL")),
    [](const auto& i) { return std::string(std::get<0>(i.param).name) + std::get<1>(i.param); });

}  // namespace
