// The embedded engine leaves a file in the journal mode it found it in: a
// file in rollback-journal mode (SQLite's default) is in WAL only while the
// program writes it, with the program's marker beside it, and the program's
// last connection to close it puts it back, unless another program keeps it
// open. Then the marker stays, and the next run of the program that writes
// the file, in whatever process, puts it back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "fixtures/access_connection.h"
#include "fixtures/failing_disk.h"
#include "fixtures/forked_program.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using fixtures::FileBytes;
using fixtures::ForkedProgram;
using fixtures::InWal;
using fixtures::JournalFilesBeside;
using fixtures::SqliteFile;

std::string KeptInWalNote(const std::string& path) {
  return "Corrisel: " + path +
         " stays in WAL journal mode: another program has it open. The next transfer or corrisel-prep tool that "
         "writes it puts it back once no other program has it open.\n";
}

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

  static long Count(ado::Connection& cn) {
    ado::Recordset rs;
    rs.Open("Select Count(*) As N From T", cn);
    const long n = rs.Fields("N").ToLong();
    rs.Close();
    return n;
  }

  // `run` on a connection of a run of the program in a process of its own,
  // which ends well.
  void RunAsAnotherProcess(const std::function<void(ado::Connection&)>& run) {
    ForkedProgram program(dir.file("program.txt"), [&](ForkedProgram&) {
      auto cn = Open();
      run(*cn);
      cn->Close();
    });
    EXPECT_TRUE(program.EndedWell()) << program.Err();
  }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
  std::string marker = fixtures::WalMarkerOf(path);
  std::shared_ptr<ado::ConnectionHooks> hooks = std::make_shared<ado::ConnectionHooks>();
};

// The first change goes in in rollback-journal mode (undone, it would leave
// no trace); from the next write the file is in WAL, with the engine's
// settings for it and the program's marker beside it; at the close it is
// back as it was found, and the marker gone.
TEST_F(JournalMode, ARollbackJournalFileIsInWalFromItsSecondWriteUntilTheClose) {
  auto cn = Open();
  EXPECT_EQ(Mode(), "delete");
  Insert(*cn, 1);
  EXPECT_EQ(Mode(), "delete");
  EXPECT_FALSE(std::filesystem::exists(marker));
  cn->BeginTrans();
  Insert(*cn, 2);
  cn->CommitTrans();
  EXPECT_EQ(Mode(), "wal");
  EXPECT_TRUE(std::filesystem::is_regular_file(marker));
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
  EXPECT_FALSE(std::filesystem::exists(marker));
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

// The last to close may be a connection that changed the file before
// another one switched it, and has not looked at it since: it still puts it
// back.
TEST_F(JournalMode, TheLastToCloseFindsTheFileInWalThoughItLastSawItInRollbackJournalMode) {
  auto first = Open();
  Insert(*first, 1);
  auto second = Open();
  Insert(*second, 2);
  Insert(*second, 3);
  EXPECT_EQ(Mode(), "wal");
  second->Close();
  EXPECT_EQ(Mode(), "wal");
  first->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
}

// Another program that has read the file since it was switched holds it in
// WAL: the close says so once, through the hook or else on standard error,
// and the marker stays. A later connection of the program that only reads
// leaves the file and the marker byte for byte; the next one that writes
// puts the file back.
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
    EXPECT_EQ(err.str(), KeptInWalNote(path));
  }
  EXPECT_EQ(other->Scalar("PRAGMA journal_mode").ToText(), "wal");
  EXPECT_EQ(other->Count("T"), 2);
  other.reset();
  EXPECT_TRUE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{marker});
  const std::string file = FileBytes(path);
  const std::string mark = FileBytes(marker);

  auto reader = Open();
  EXPECT_EQ(Count(*reader), 2);
  reader->Close();
  EXPECT_TRUE(FileBytes(path) == file);
  EXPECT_EQ(FileBytes(marker), mark);
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{marker});

  auto writer = Open();
  Insert(*writer, 3);
  writer->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
  EXPECT_EQ(heard.size(), GetParam() ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Notes, KeptOpen, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "ThroughTheHook" : "OnStandardError"); });

// The same across processes: the run that switched the file ends while
// another program has it open, and the program's next runs, each in a
// process of its own that knows nothing of the switch but its marker, find
// the file in WAL. One that only reads leaves the file and the marker byte
// for byte; the next that writes puts the file back.
TEST_F(JournalMode, AFileLeftInWalIsPutBackByTheNextProcessThatWritesIt) {
  {
    ForkedProgram first(dir.file("first.txt"), [&](ForkedProgram& me) {
      auto cn = Open();
      Insert(*cn, 1);
      Insert(*cn, 2);
      me.Pause();  // another program reads the file meanwhile
      cn->Close();
    });
    ASSERT_TRUE(first.WaitUntilPaused()) << first.Err();
    SqliteFile other(path, false);
    EXPECT_EQ(other.Count("T"), 2);
    first.GoOn();
    EXPECT_TRUE(first.EndedWell());
    EXPECT_EQ(first.Err(), KeptInWalNote(path));
  }
  EXPECT_TRUE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{marker});
  const std::string file = FileBytes(path);
  const std::string mark = FileBytes(marker);

  RunAsAnotherProcess([](ado::Connection& cn) { EXPECT_EQ(Count(cn), 2); });
  EXPECT_TRUE(FileBytes(path) == file);
  EXPECT_EQ(FileBytes(marker), mark);
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{marker});

  RunAsAnotherProcess([](ado::Connection& cn) { Insert(cn, 3); });
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
}

// A run killed while the file is in WAL (kill -9 in the middle of a
// transaction, where a power cut could end it too) leaves the file in WAL
// with the marker beside it; the next run that writes it puts it back, and
// what the killed run had committed is there.
TEST_F(JournalMode, AFileLeftInWalByAKilledRunIsPutBackByTheNextRunThatWritesIt) {
  {
    ForkedProgram killed(dir.file("killed.txt"), [&](ForkedProgram& me) {
      auto cn = Open();
      Insert(*cn, 1);
      Insert(*cn, 2);
      cn->BeginTrans();
      Insert(*cn, 3);
      me.Pause();
    });
    ASSERT_TRUE(killed.WaitUntilPaused()) << killed.Err();
    killed.Kill();
  }
  EXPECT_TRUE(InWal(path));
  EXPECT_TRUE(std::filesystem::is_regular_file(marker));

  RunAsAnotherProcess([](ado::Connection& cn) { Insert(cn, 4); });
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T", "ID In (1, 2, 4)"), 3);
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
}

// A backup restored over a file that a killed run left in WAL, its log and
// marker still beside it: the log is not the restored file's. Opening says
// what it found and reads nothing, so all four files stay as they were; once
// the log and the shared-memory file are removed, the restored file opens and
// the next run that writes it leaves nothing beside it.
TEST_F(JournalMode, ABackupRestoredBesideTheLogOfAKilledRunIsNamedNotReadAsMalformed) {
  const std::string backup = dir.file("backup.accdb");
  std::filesystem::copy_file(path, backup);
  {
    ForkedProgram killed(dir.file("killed.txt"), [&](ForkedProgram& me) {
      auto cn = Open();
      Insert(*cn, 1);
      for (int i = 2; i <= 200; ++i) Insert(*cn, i);
      me.Pause();
    });
    ASSERT_TRUE(killed.WaitUntilPaused()) << killed.Err();
    killed.Kill();
  }
  const std::string log = path + "-wal", shm = path + "-shm";
  ASSERT_GT(std::filesystem::file_size(log), 32u);
  std::filesystem::copy_file(backup, path, std::filesystem::copy_options::overwrite_existing);
  const std::vector<std::string> files = {path, log, shm, marker};
  std::vector<std::string> before;
  for (const auto& f : files) before.push_back(FileBytes(f));

  try {
    Open();
    FAIL() << "opened a file beside the log of the one it replaced";
  } catch (const ado::Error& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.find("malformed"), std::string::npos) << what;
    for (const auto& named : {path, log, shm, marker}) EXPECT_NE(what.find(named), std::string::npos) << what;
  }
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(FileBytes(files[i]) == before[i]) << files[i];

  std::filesystem::remove(log);
  std::filesystem::remove(shm);
  auto cn = Open();
  EXPECT_EQ(Count(*cn), 0);
  Insert(*cn, 7);
  cn->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 1);
}

// Two runs of the program, each in a process of its own, write one file:
// the one that switched it, and one that found it in WAL with the marker.
// The first to close cannot put it back while the other has it open, and
// says so; the last to close puts it back, whichever it is.
class TwoProcesses : public JournalMode, public ::testing::WithParamInterface<bool> {};  // the switcher closes first

TEST_P(TwoProcesses, TheLastToCloseTheFilePutsItBack) {
  ForkedProgram switcher(dir.file("switcher.txt"), [&](ForkedProgram& me) {
    auto cn = Open();
    Insert(*cn, 1);
    Insert(*cn, 2);
    me.Pause();
    cn->Close();
  });
  ASSERT_TRUE(switcher.WaitUntilPaused()) << switcher.Err();
  ForkedProgram finder(dir.file("finder.txt"), [&](ForkedProgram& me) {
    auto cn = Open();
    Insert(*cn, 3);
    me.Pause();
    cn->Close();
  });
  ASSERT_TRUE(finder.WaitUntilPaused()) << finder.Err();
  ForkedProgram& first = GetParam() ? switcher : finder;
  ForkedProgram& last = GetParam() ? finder : switcher;
  first.GoOn();
  EXPECT_TRUE(first.EndedWell());
  EXPECT_EQ(first.Err(), KeptInWalNote(path));
  EXPECT_TRUE(std::filesystem::is_regular_file(marker));
  last.GoOn();
  EXPECT_TRUE(last.EndedWell());
  EXPECT_EQ(last.Err(), "");
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
}

INSTANTIATE_TEST_SUITE_P(Closing, TwoProcesses, ::testing::Bool(), [](const auto& i) {
  return std::string(i.param ? "SwitcherFirst" : "FinderFirst");
});

// Where the marker cannot be written (here a folder of its name stands in
// its way, as a full disk would refuse it), the file is not switched: the
// run writes on in rollback-journal mode, and every change is there.
TEST_F(JournalMode, WhereItsMarkerCannotBeWrittenTheFileIsNotSwitched) {
  std::filesystem::create_directory(marker);
  auto cn = Open();
  Insert(*cn, 1);
  Insert(*cn, 2);
  cn->BeginTrans();
  Insert(*cn, 3);
  cn->CommitTrans();
  EXPECT_EQ(Mode(), "delete");
  cn->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
  EXPECT_TRUE(std::filesystem::is_directory(marker));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{marker});
}

// A marker beside a file in rollback-journal mode is what a run ended
// between the marker and the switch leaves (or between the file put back and
// the marker removed). A run that writes the file removes it at its close,
// whether it switches the file itself or not, and leaves the file as the
// same run leaves a copy without the marker; a run that reads leaves it.
class StaleMarker : public JournalMode, public ::testing::WithParamInterface<int> {};  // writes of the run

TEST_P(StaleMarker, GoesWithTheNextRunThatWritesAndChangesNothingElse) {
  const std::string copy = dir.file("Copy.accdb");
  std::filesystem::copy_file(path, copy);
  { std::ofstream(marker) << "left behind"; }
  for (const std::string& file : {path, copy}) {
    ado::Connection cn(hooks);
    cn.SetConnectionString(fixtures::AccessConnectionString(file));
    cn.Open();
    for (int id = 1; id <= GetParam(); ++id) Insert(cn, id);
    EXPECT_EQ(Count(cn), GetParam());
    cn.Close();
  }
  EXPECT_TRUE(FileBytes(path) == FileBytes(copy));
  EXPECT_FALSE(InWal(path));
  if (GetParam() == 0) {
    EXPECT_EQ(FileBytes(marker), "left behind");
  } else {
    EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, StaleMarker, ::testing::Values(0, 1, 2), [](const auto& i) {
  return std::string(i.param == 0 ? "ThatReads" : i.param == 1 ? "ThatWritesOnce" : "ThatSwitchesTheFile");
});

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
// and nothing beside it but the marker they found there, however found.
struct NothingCommitted {
  const char* name;
  void (*run)(ado::Connection& cn);
  bool refused = false;  // the engine refuses the run's write: it raises the engine's error
};

void PrintTo(const NothingCommitted& c, std::ostream* os) { *os << c.name; }

// Runs `c` on the connection. Only a refused write raises an error, and it
// must; any other run that raises one fails the test with it.
void RunOn(const NothingCommitted& c, ado::Connection& cn) {
  if (c.refused) {
    EXPECT_THROW(c.run(cn), ado::Error) << c.name << " was not refused";
  } else {
    c.run(cn);
  }
}

class CommitsNothing : public JournalMode,
                       public ::testing::WithParamInterface<std::tuple<NothingCommitted, fixtures::FoundAs>> {};

TEST_P(CommitsNothing, LeavesTheFileByteForByte) {
  const auto& [run, found] = GetParam();
  fixtures::SetFoundAs(path, found);
  const std::string before = FileBytes(path);
  {
    auto cn = Open();
    RunOn(run, *cn);
    cn->Close();
  }
  EXPECT_TRUE(FileBytes(path) == before);
  EXPECT_EQ(JournalFilesBeside(path), found.marked ? std::vector<std::string>{marker} : std::vector<std::string>{});
  if (found.marked) {
    EXPECT_EQ(FileBytes(marker), "marker");
  }
}

const NothingCommitted kNothingCommitted[] = {
    {"Reads",
     [](ado::Connection& cn) {
       ado::Recordset rs;
       rs.Open("Select Count(*) As N From T", cn);
       rs.Close();
     }},
    {"RolledBack",
     [](ado::Connection& cn) {
       // Past the engine's page cache: written to the file, and put back.
       cn.BeginTrans();
       for (int i = 1; i <= 800; ++i)
         cn.Execute("Insert Into T Values( " + std::to_string(i) + ", hex(randomblob(4000)) )");
       cn.RollbackTrans();
     }},
    {"RefusedWrite",
     [](ado::Connection& cn) { cn.Execute("Insert Into T Values( 'x', 'no whole number for the key' )"); }, true},
    {"EmptyCommit",
     [](ado::Connection& cn) {
       cn.BeginTrans();
       cn.Execute("Delete From T Where ID = 1");  // no such row
       cn.CommitTrans();
       cn.BeginTrans();
       cn.RollbackTrans();
     }},
};

INSTANTIATE_TEST_SUITE_P(Runs, CommitsNothing,
                         ::testing::Combine(::testing::ValuesIn(kNothingCommitted), ::testing::ValuesIn(fixtures::kFoundAs)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param).name) + std::get<1>(i.param).name;
                         });

// Another program commits to the file after the program opened it, and
// before and between the run's own steps: its commits move the file's change
// counter, but they are no change of the run's. A run that commits nothing
// still leaves the file in rollback-journal mode, as the other program left
// it, with nothing beside it; one that commits switches only after its own
// first commit.
class AnotherProgramCommits : public JournalMode, public ::testing::WithParamInterface<NothingCommitted> {
 protected:
  void OtherCommit(int id) {
    SqliteFile other(path, false);
    other.Exec("INSERT INTO T VALUES (" + std::to_string(id) + ", 'other')");
  }
};

TEST_P(AnotherProgramCommits, ARunThatCommitsNothingLeavesTheFileInRollbackJournalMode) {
  auto cn = Open();
  OtherCommit(1001);
  RunOn(GetParam(), *cn);
  OtherCommit(1002);
  RunOn(GetParam(), *cn);
  EXPECT_EQ(Mode(), "delete");
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  const std::string before = FileBytes(path);
  cn->Close();
  EXPECT_TRUE(FileBytes(path) == before);
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Runs, AnotherProgramCommits, ::testing::ValuesIn(kNothingCommitted),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(JournalMode, AfterAnotherProgramsCommitTheSwitchWaitsForTheConnectionsOwnFirstCommit) {
  auto cn = Open();
  {
    SqliteFile other(path, false);
    other.Exec("INSERT INTO T VALUES (1001, 'other')");
  }
  Insert(*cn, 1);
  EXPECT_EQ(Mode(), "delete");
  EXPECT_FALSE(std::filesystem::exists(marker));
  Insert(*cn, 2);
  EXPECT_EQ(Mode(), "wal");
  EXPECT_TRUE(std::filesystem::is_regular_file(marker));
  cn->Close();
  EXPECT_FALSE(InWal(path));
  EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{});
  EXPECT_EQ(SqliteFile(path, false).Count("T"), 3);
}

}  // namespace
