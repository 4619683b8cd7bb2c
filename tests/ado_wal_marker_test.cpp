// The marker of a switch to WAL beside a database file: who may remove it.
// A process of the program that is switching the file holds it until the
// switch is made, and one that has put the file back removes it only while
// nobody holds it and the file is still out of WAL.
//
// The marker takes the database file's permission bits whatever the umask,
// so that staff of one group who share the folder may each write it; and a
// process that writes the file in WAL holds it, so that another can tell
// that a run is going on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ado/sqlite_wal_marker.h"
#include "fixtures/temp_dir.h"

namespace {

using ado::detail::WalMarker;

struct WalMarkerTest : ::testing::Test {
  WalMarkerTest() { std::ofstream(path) << "database"; }
  bool There() const { return std::filesystem::is_regular_file(path + "-corrisel-wal"); }
  unsigned MarkerMode() const {
    struct stat st = {};
    EXPECT_EQ(::stat(WalMarker::PathOf(path).c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
};

// Restores the process's umask when it goes.
struct Umask {
  explicit Umask(mode_t mask) : old(::umask(mask)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

TEST_F(WalMarkerTest, IsWrittenBesideTheFileAndRemovedWhenTheFileIsBack) {
  EXPECT_EQ(WalMarker::PathOf(path), path + "-corrisel-wal");
  EXPECT_FALSE(WalMarker::Exists(path));
  EXPECT_NE(WalMarker::Write(path), nullptr);
  EXPECT_TRUE(WalMarker::Exists(path));
  WalMarker::Remove(path, [] { return false; });
  EXPECT_FALSE(There());
}

TEST_F(WalMarkerTest, StaysWhileASwitchHoldsIt) {
  auto held = WalMarker::Write(path);
  ASSERT_NE(held, nullptr);
  bool asked = false;
  WalMarker::Remove(path, [&] {
    asked = true;
    return false;
  });
  EXPECT_TRUE(There());
  EXPECT_FALSE(asked);
  held.reset();
  WalMarker::Remove(path, [] { return false; });
  EXPECT_FALSE(There());
}

TEST_F(WalMarkerTest, StaysWhenTheFileIsInWalAgain) {
  EXPECT_NE(WalMarker::Write(path), nullptr);
  WalMarker::Remove(path, [] { return true; });
  EXPECT_TRUE(There());
}

}  // namespace

namespace {

struct ModeCase {
  const char* name;
  unsigned database;  // the database file's mode
  unsigned umask;     // the umask of the run that makes the marker
};

class MarkerModes : public WalMarkerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MarkerModes, IsTheDatabaseFilesWhateverTheUmask) {
  const ModeCase& c = GetParam();
  ASSERT_EQ(::chmod(path.c_str(), c.database), 0);
  {
    const Umask mask(c.umask);
    ASSERT_NE(WalMarker::Write(path), nullptr);
  }
  EXPECT_EQ(MarkerMode(), c.database);
  // Written again by its owner, it takes the file's mode as it is now.
  ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
  ASSERT_NE(WalMarker::Write(path), nullptr);
  EXPECT_EQ(MarkerMode(), 0660u);
}

INSTANTIATE_TEST_SUITE_P(Modes, MarkerModes,
                         ::testing::Values(ModeCase{"GroupSharedUnderUmask022", 0664, 022},
                                           ModeCase{"GroupSharedUnderUmask077", 0664, 077},
                                           ModeCase{"OwnerOnlyUnderUmask000", 0600, 0},
                                           ModeCase{"EveryoneUnderUmask002", 0666, 002}),
                         [](const auto& i) { return std::string(i.param.name); });

// Made by root (a run as root, or an administrator's), the marker is the
// database file owner's, as SQLite's own files are: its staff can remove it
// and write their own.
TEST_F(WalMarkerTest, MadeByRootIsTheDatabaseFileOwners) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
  ASSERT_EQ(::chown(path.c_str(), 61001, 61000), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  ASSERT_NE(WalMarker::Write(path), nullptr);
  struct stat st = {};
  ASSERT_EQ(::stat(WalMarker::PathOf(path).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 61001u);
  EXPECT_EQ(st.st_gid, 61000u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(WalMarkerTest, IsNotWrittenWithoutItsDatabaseFile) {
  std::filesystem::remove(path);
  EXPECT_EQ(WalMarker::Write(path), nullptr);
  EXPECT_FALSE(There());
}

// A run that writes the file in WAL holds the marker that is there: another
// can tell, and the marker is not removed under it.
TEST_F(WalMarkerTest, HeldByARunThatWritesInWal) {
  EXPECT_EQ(WalMarker::Hold(path), nullptr) << "held a marker that is not there";
  EXPECT_FALSE(WalMarker::Held(path));
  ASSERT_NE(WalMarker::Write(path), nullptr);
  EXPECT_FALSE(WalMarker::Held(path)) << "the switch's hold ends with it";

  auto run = WalMarker::Hold(path);
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(WalMarker::Held(path));
  EXPECT_TRUE(WalMarker::Held(path)) << "asking let go of the run's hold";
  WalMarker::Remove(path, [] { return false; });
  EXPECT_TRUE(There());

  run.reset();
  EXPECT_FALSE(WalMarker::Held(path));
  WalMarker::Remove(path, [] { return false; });
  EXPECT_FALSE(There());
}

}  // namespace
