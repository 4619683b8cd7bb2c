// The marker of a switch to WAL beside a database file: who may remove it.
// A process of the program that is switching the file holds it until the
// switch is made, and one that has put the file back removes it only while
// nobody holds it and the file is still out of WAL.
#include <gtest/gtest.h>

#include <filesystem>

#include "ado/sqlite_wal_marker.h"
#include "fixtures/temp_dir.h"

namespace {

using ado::detail::WalMarker;

struct WalMarkerTest : ::testing::Test {
  bool There() const { return std::filesystem::is_regular_file(path + "-corrisel-wal"); }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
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
