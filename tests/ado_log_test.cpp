// The write-ahead log of a SQLite file written through our engine. Another
// connection must see every committed transaction whole at once, the log must
// not grow without bound (it is copied into the database file as it fills,
// and cut back to a few megabytes when it starts over), and closing leaves a
// complete file with no log.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "ado/ado.h"
#include "fixtures/access_connection.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

// The size the engine cuts the log back to when it starts over.
constexpr std::uintmax_t kLogSizeLimit = 4 * 1024 * 1024;

std::unique_ptr<ado::Connection> Open(const std::string& path) { return fixtures::OpenAccessConnection(path, 5); }

std::uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::SqliteFile db(path_);
    db.Exec("CREATE TABLE T (ID INTEGER, Kind TEXT, PartNO TEXT, Note TEXT)");
    db.Exec("CREATE INDEX T_Kind ON T (Kind)");
    db.Exec("CREATE INDEX T_PartNO ON T (PartNO)");
    db.Exec("CREATE INDEX T_Note ON T (Note)");
  }

  fixtures::TempDir dir_;
  const std::string path_ = dir_.file("Parvex.accdb");
};

// One transaction per case, read by a second connection while ours is still
// open (so nothing has been copied back at closing yet).
struct Batch {
  const char* name;
  int rows;
  int noteLength;
};

void PrintTo(const Batch& b, std::ostream* os) { *os << b.name; }

class LogBatchTest : public LogTest, public ::testing::WithParamInterface<Batch> {};

TEST_P(LogBatchTest, ACommittedTransactionIsWholeForAnotherConnection) {
  const Batch& b = GetParam();
  auto cn = Open(path_);
  cn->BeginTrans();
  for (int i = 0; i < b.rows; ++i) {
    cn->Execute("Insert Into T Values( " + std::to_string(i) + ", 'K', 'P" + std::to_string(i) + "', '" +
                std::string(static_cast<std::size_t>(b.noteLength), static_cast<char>('a' + i % 26)) + "' )");
  }
  cn->CommitTrans();

  fixtures::SqliteFile reader(path_, false);
  EXPECT_EQ(reader.Count("T"), b.rows);
  EXPECT_EQ(reader.Scalar("SELECT total(length(Note)) FROM T").ToDouble(), double(b.rows) * b.noteLength);
  EXPECT_EQ(reader.Scalar("PRAGMA integrity_check").ToText(), "ok");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LogBatchTest,
                         ::testing::Values(Batch{"OneSmallRow", 1, 10},
                                           // several hundred log pages: more than one write can take
                                           Batch{"ManyPages", 400, 2000},
                                           // one row over many overflow pages
                                           Batch{"OneLongRow", 1, 300000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogTest, EveryCommitIsSeenAtOnceByAnotherConnection) {
  auto cn = Open(path_);
  fixtures::SqliteFile reader(path_, false);
  for (int i = 1; i <= 200; ++i) {
    cn->Execute("Insert Into T Values( " + std::to_string(i) + ", 'K', 'P" + std::to_string(i) + "', 'n' )");
    ASSERT_EQ(reader.Count("T"), i) << "after commit " << i;
  }
}

TEST_F(LogTest, RolledBackTransactionLeavesNothingAndLaterCommitsAreWhole) {
  auto cn = Open(path_);
  cn->BeginTrans();
  for (int i = 0; i < 300; ++i)
    cn->Execute("Insert Into T Values( " + std::to_string(i) + ", 'X', 'R', '" + std::string(1500, 'r') + "' )");
  cn->RollbackTrans();
  cn->Execute("Insert Into T Values( 1, 'K', 'P1', 'kept' )");

  fixtures::SqliteFile reader(path_, false);
  EXPECT_EQ(reader.Count("T"), 1);
  EXPECT_EQ(reader.Scalar("SELECT Note FROM T").ToText(), "kept");
  EXPECT_EQ(reader.Scalar("PRAGMA integrity_check").ToText(), "ok");
}

// Thousands of small commits: the log is copied into the database file while
// the connection writes, it starts over instead of growing with every commit,
// every row is there for another connection throughout, and closing copies
// the rest and removes the log.
TEST_F(LogTest, ManyCommitsKeepTheLogBoundedAndTheFileComplete) {
  const std::string wal = path_ + "-wal";
  const auto emptySize = SizeOf(path_);
  constexpr int kCommits = 8000;
  std::uintmax_t largestLog = 0;
  {
    auto cn = Open(path_);
    fixtures::SqliteFile reader(path_, false);
    for (int i = 1; i <= kCommits; ++i) {
      // Scattered keys, so that the index pages written differ from commit to commit.
      const int key = (i * 7919) % 100003;
      cn->Execute("Insert Into T Values( " + std::to_string(i) + ", 'K" + std::to_string(key % 97) + "', 'P" +
                  std::to_string(key) + "', 'N" + std::to_string(key * 31 % 1009) + "' )");
      if (i % 1000 == 0) {
        ASSERT_EQ(reader.Count("T"), i);
        largestLog = std::max(largestLog, SizeOf(wal));
      }
    }
    largestLog = std::max(largestLog, SizeOf(wal));
    // The log was copied into the database file while the connection was open.
    EXPECT_GT(SizeOf(path_), emptySize);
    // Started over and cut back: the log file holds no more than the limit.
    EXPECT_LE(SizeOf(wal), kLogSizeLimit + 2 * (4096 + 24));
  }
  // Every commit wrote at least four pages: 32,000 pages, had the log kept them all.
  EXPECT_LE(largestLog, 2 * kLogSizeLimit);
  EXPECT_FALSE(std::filesystem::exists(wal));

  fixtures::SqliteFile reader(path_, false);
  EXPECT_EQ(reader.Count("T"), kCommits);
  EXPECT_EQ(reader.Scalar("SELECT count(DISTINCT ID) FROM T").ToLong(), kCommits);
  EXPECT_EQ(reader.Scalar("PRAGMA integrity_check").ToText(), "ok");
}

}  // namespace
