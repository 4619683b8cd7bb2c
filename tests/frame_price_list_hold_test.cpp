// The hold of one run on a price-list file: exclusive between runs, in this
// process or another, gone with the process that held it, and never in the
// way of the engine's own locks on the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "fixtures/access_connection.h"
#include "fixtures/ordinary_user.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"
#include "frame/frame.h"

namespace {

std::string MakeFile(const fixtures::TempDir& dir) {
  const std::string path = dir.file("PriceList_SUBARU.mdb");
  std::ofstream(path) << "x";
  return path;
}

TEST(PriceListHold, OneRunAtATimeAndFreeAgainAfterRelease) {
  fixtures::TempDir dir;
  const std::string path = MakeFile(dir);
  corrisel::PriceListHold first;
  corrisel::PriceListHold second;
  ASSERT_TRUE(first.Take(path));
  EXPECT_TRUE(first.held());
  EXPECT_FALSE(second.Take(path));
  EXPECT_FALSE(second.held());
  first.Release();
  EXPECT_TRUE(second.Take(path));
}

TEST(PriceListHold, AFileThatCannotBeOpenedIsAnErrorNamingIt) {
  fixtures::TempDir dir;
  corrisel::PriceListHold hold;
  try {
    hold.Take(dir.file("none.mdb"));
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("none.mdb"), std::string::npos) << e.what();
  }
}

// A process killed outright (kill -9) leaves no hold behind.
TEST(PriceListHold, GoesAwayWithAKilledProcess) {
  fixtures::TempDir dir;
  const std::string path = MakeFile(dir);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    corrisel::PriceListHold hold;
    const char ok = hold.Take(path) ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    for (;;) pause();
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, '1');
  corrisel::PriceListHold mine;
  EXPECT_FALSE(mine.Take(path));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(mine.Take(path));
  close(ready[0]);
  close(ready[1]);
}

// A process of its own that takes the hold of `path` after `become`, says
// whether it got it, and keeps it until it is killed.
class HoldingProcess {
 public:
  HoldingProcess(const std::string& path, const std::function<void()>& become) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      if (become) become();
      corrisel::PriceListHold hold;
      char ok = '0';
      try {
        ok = hold.Take(path) ? '1' : '0';
      } catch (...) {
      }
      (void)!write(ready[1], &ok, 1);
      for (;;) pause();
    }
    char ok = 0;
    got_ = read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
    close(ready[1]);
  }
  ~HoldingProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool got() const { return got_; }

 private:
  pid_t pid_ = -1;
  bool got_ = false;
};

// The engine reads and writes a file that a run holds, in that run's process
// and in another, as on a network drive, where a lock of the whole file
// would stand in its way.
TEST(PriceListHold, NeverMeetsTheEnginesLocks) {
  fixtures::TempDir dir;
  const std::string path = dir.file("PriceList_SUBARU.mdb");
  fixtures::SqliteFile(path).Exec("CREATE TABLE T (N INTEGER)");
  corrisel::PriceListHold hold;
  ASSERT_TRUE(hold.Take(path));
  {
    auto cn = fixtures::OpenAccessConnection(path, 1);
    cn->BeginTrans();
    cn->Execute("Insert Into T Values( 1 )");
    cn->CommitTrans();
    cn->Execute("Insert Into T Values( 2 )");
    EXPECT_EQ(cn->Query("Select Count(*) From T", false).rows.at(0).at(0).ToLong(), 2);
    cn->Close();
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      fixtures::SqliteFile db(path, false);
      db.Exec("PRAGMA busy_timeout=0");
      db.Exec("BEGIN IMMEDIATE");
      db.Exec("INSERT INTO T VALUES (3)");
      db.Exec("COMMIT");
      _exit(0);
    } catch (...) {
      _exit(1);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process could not write the held file";
  EXPECT_TRUE(hold.held());
  corrisel::PriceListHold second;
  EXPECT_FALSE(second.Take(path)) << "still held after the engine's locks came and went";
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("T"), 3);
}

// A user who may not write the file (whose run is refused before its first
// write) holds it too: a run that may write it waits its turn.
TEST(PriceListHold, AUserWhoMayNotWriteTheFileHoldsItToo) {
  fixtures::TempDir dir;
  const std::string path = MakeFile(dir);
  fixtures::SetMode(dir.path().string(), fixtures::kOpenFolderMode);
  fixtures::SetMode(path, fixtures::kLockedFileMode);
  {
    HoldingProcess reader(path, fixtures::BecomeOrdinaryUser);
    ASSERT_TRUE(reader.got());
    fixtures::SetMode(path, fixtures::kOpenFileMode);
    corrisel::PriceListHold writer;
    EXPECT_FALSE(writer.Take(path));
  }
  corrisel::PriceListHold writer;
  EXPECT_TRUE(writer.Take(path));
  HoldingProcess reader(path, fixtures::BecomeOrdinaryUser);
  EXPECT_FALSE(reader.got()) << "held by the writer";
}

}  // namespace
