// The Parvex database's write-ahead log during and after a large transfer:
// 40,000 rows in four tables of 10,000 go through the button while the size
// of "<parvex>-wal" is taken at every processing of events. The log stays
// within 16 MB throughout (the engine copies it back and starts it over), and
// once the click has closed its connections it is gone or cut back to 4 MB;
// the database is sound and holds every part of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "fixtures/recording_host.h"
#include "fixtures/temp_dir.h"
#include "fixtures/transfer_workload.h"
#include "fixtures/workload_state.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

constexpr int kRows = 40000;
constexpr int kChunkRows = 10000;
constexpr std::uintmax_t kMB = 1024 * 1024;

TEST(TransferLogSize, StaysSmallDuringALargeTransferAndIsCutBackAfterIt) {
  TempDir dir;
  const std::string parvex = dir.file("Parvex.accdb");
  const std::string priceList = dir.file("PriceList_SUBARU.mdb");
  const Workload w = BuildWorkload(priceList, parvex, ParvexOptions{}, kRows, kChunkRows);
  const auto before = ReadWorkloadParts(parvex);

  RecordingHost host;
  corrisel::frmBrisvale f(host);
  LoadFormForTransfer(f, dir.path().string(), priceList, parvex);

  const std::filesystem::path log = parvex + "-wal";
  std::uintmax_t largest = 0;
  long samples = 0;
  host.onEvents = [&](corrisel::frmBrisvale&) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(log, ec);
    if (!ec) {
      largest = std::max(largest, size);
      ++samples;
    }
    // Only the log's size matters here: the texts of some 150,000 rounds are not kept.
    host.progress.clear();
  };
  corrisel::cmdUpDate_Click(f);

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "เสร็จแล้วจ้า") << host.messages[0].details;
  EXPECT_GT(samples, kRows) << "the log was not there to be measured during the transfer";
  EXPECT_LE(largest, 16 * kMB) << "largest log: " << largest << " bytes";

  std::error_code ec;
  if (std::filesystem::exists(log, ec)) {
    EXPECT_LE(std::filesystem::file_size(log), 4 * kMB);
  }
  RecordProperty("largest_log_bytes", std::to_string(largest));
  EXPECT_EQ(IntegrityCheck(parvex), "ok");
  for (const std::string& problem : WorkloadProblems(parvex, w, kChunkRows, before, WorkloadEnd::Finished))
    ADD_FAILURE() << problem;
}

}  // namespace
