// build-chunk-tables on generated brand price lists, timed as corrisel-prep
// runs it (one transaction): N raw rows in PriceNew_1 (every tenth part a
// second time at a lower price, so that the duplicate stage deletes rows;
// names and models filled) and PriceList_1 to PriceList_51 listed. Run by
// hand from a Release build:
//   build-rel/bench/prep_bench [N1 N2]   (default 10000 50000)
// Targets: the larger list in 20 s or less, and its time at most 6.5 times
// the smaller one's. The last line sums the run up, with the largest size
// the price list's log reached during the larger build:
//   build-chunk-tables <N1>=<s>s <N2>=<s>s ratio=<time N2 / time N1> log_mb=<MB>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_watchers.h"
#include "fixtures/prep_fixture.h"
#include "fixtures/prep_tables.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"
#include "frame/frame.h"
#include "prep/prep.h"
#include "prep/tools.h"

using namespace fixtures;
using Clock = std::chrono::steady_clock;

namespace {

void FillRawRows(const std::string& path, int rows) {
  SqliteFile db(path, false);
  db.Exec("BEGIN");
  int written = 0;
  for (int i = 1; written < rows; ++i) {
    RowValues v = GeneratedRawRow(i);
    v["EName"] = std::string("BRAKE PAD ") + std::to_string(i % 97);
    v["TName"] = std::string("ผ้าเบรก ") + std::to_string(i % 89);
    v["Model_1"] = std::string("XV");
    v["Model_2"] = std::string("FORESTER");
    InsertValues(db, "PriceNew_1", v);
    ++written;
    if (i % 10 == 0 && written < rows) {
      v["Price"] = 80;
      InsertValues(db, "PriceNew_1", v);
      ++written;
    }
  }
  db.Exec("COMMIT");
}

struct BuildRun {
  double seconds = 0;
  double logMb = 0;  // the largest size of the log file during the build
};

// One build of `rows` raw rows, the file made beforehand.
BuildRun TimeBuild(int rows) {
  TempDir dir;
  const std::string path = dir.file("PriceList_SUBARU.mdb");
  std::vector<int> listed;
  for (int n = 1; n <= 51; ++n) listed.push_back(n);
  BuildPrepPriceList(path, {.chunksListed = listed, .chunksCreated = {}});
  FillRawRows(path, rows);

  corrisel::SilentHost host;
  corrisel::frmBrisvale f(host);
  const corrisel::PrepTool& build = fixtures::LoadWindowForTool(f, dir.path().string(), path, "build-chunk-tables");

  BuildRun run;
  bench::FileSizeWatch log(path + "-wal");
  const auto start = Clock::now();
  const corrisel::ToolRunResult result = corrisel::RunTool(f, build, {});
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  log.Stop();
  run.logMb = static_cast<double>(log.Largest()) / (1024.0 * 1024.0);
  f.cnADO1->Close();
  if (result.ending != corrisel::ToolRunResult::Ending::kDone) {
    std::fprintf(stderr, "the build failed: %s\n", result.message.c_str());
    std::exit(1);
  }

  SqliteFile db(path, false);
  long long written = 0;
  for (int n = 1; n <= 51; ++n) written += db.Count("PriceList_" + std::to_string(n));
  std::printf("  %d raw rows: %.2f s, %lld rows in the numbered tables, log up to %.1f MB\n", rows, run.seconds,
              written, run.logMb);
  std::fflush(stdout);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  int small = 10000;
  int large = 50000;
  if (argc == 3) {
    small = std::atoi(argv[1]);
    large = std::atoi(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [N1 N2]\n", argv[0]);
    return 2;
  }
  const BuildRun a = TimeBuild(small);
  const BuildRun b = TimeBuild(large);
  std::printf("build-chunk-tables %d=%.2fs %d=%.2fs ratio=%.2f log_mb=%.1f\n", small, a.seconds, large, b.seconds,
              a.seconds > 0 ? b.seconds / a.seconds : 0.0, b.logMb);
  return 0;
}
