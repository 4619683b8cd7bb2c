// corrisel-prep on a file that this user may not write: the tool names the
// file and why on standard error, ends with status 1 and changes nothing. A
// file the tool only reads is not asked about.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixtures/ordinary_user.h"
#include "fixtures/prep_process.h"
#include "fixtures/prep_tables.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

void Mode(const std::string& path, unsigned mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) out[entry.path().string()] = fixtures::FileBytes(entry.path().string());
  return out;
}

// Parvex and a price list ready for the tools, writable by the ordinary user
// until a case locks part of them; "locked" is a folder a case may close.
struct ToolFiles {
  ToolFiles() : locked((fx.dir.path() / "locked").string()) {
    fixtures::BuildPrepPriceList(fx.priceListPath, {});
    fx.form.reset();  // the window of the fixture lets go of the files
    Mode(fx.dir.path().string(), fixtures::kOpenFolderMode);
    fs::create_directory(locked);
    Mode(locked, fixtures::kOpenFolderMode);
    Mode(fx.parvexPath, fixtures::kOpenFileMode);
    Mode(fx.priceListPath, fixtures::kOpenFileMode);
  }
  ~ToolFiles() {
    for (const auto& entry : fs::recursive_directory_iterator(fx.dir.path()))
      if (entry.is_directory()) ::chmod(entry.path().c_str(), fixtures::kOpenFolderMode);
  }
  void MoveToLocked(std::string& path) {
    const std::string to = (fs::path(locked) / fs::path(path).filename()).string();
    fs::rename(path, to);
    path = to;
    Mode(locked, fixtures::kLockedFolderMode);
  }

  fixtures::TransferFixture fx;
  std::string locked;
};

struct ToolCase {
  const char* name;
  const char* tool;
  std::function<void(ToolFiles&)> arrange;
  // The files the refusal names; none when the tool must run.
  std::function<std::vector<std::string>(const ToolFiles&)> refused;
  // What the Thai refusal says stands in the way (the file itself when empty).
  std::function<std::string(const ToolFiles&)> reason = [](const ToolFiles&) {
    return std::string("ผู้ใช้นี้ไม่มีสิทธิ์เขียนไฟล์นี้");
  };
};

class UnwritableToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(UnwritableToolTest, NamesTheFileBeforeItChangesAnything) {
  const ToolCase& c = GetParam();
  ToolFiles files;
  c.arrange(files);
  const auto before = Contents(files.fx.dir.path());
  const std::string errFile = files.fx.dir.file("stderr.txt");
  std::vector<std::string> args = {c.tool, "--parvex", files.fx.parvexPath};
  if (std::string(c.tool) != "purge-parts-without-partno") {
    args.push_back("--pricelist");
    args.push_back(files.fx.priceListPath);
  }
  fixtures::PrepProcess prep(CORRISEL_PREP_EXE, errFile, args, /*asOrdinaryUser=*/true);
  const int raw = prep.Wait();
  const std::string err = prep.Err();
  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  const auto refused = c.refused(files);
  if (refused.empty()) {
    EXPECT_EQ(WEXITSTATUS(raw), 0) << err;
    EXPECT_TRUE(Has(prep.shown, std::string(c.tool) + ": done")) << prep.shown << err;
    return;
  }
  EXPECT_EQ(WEXITSTATUS(raw), 1) << err;
  for (const std::string& file : refused) {
    EXPECT_TRUE(Has(err, "ไม่สามารถเขียนไฟล์ " + file)) << err;
    EXPECT_TRUE(Has(err, "Cannot write " + file)) << err;
  }
  EXPECT_TRUE(Has(err, c.reason(files))) << err;
  EXPECT_TRUE(Has(err, "\ncorrisel-prep: nothing was changed\n")) << err;
  auto after = Contents(files.fx.dir.path());
  after.erase(errFile);
  EXPECT_TRUE(after == before) << "the refused tool changed a file or made one";
}

INSTANTIATE_TEST_SUITE_P(
    Tools, UnwritableToolTest,
    ::testing::Values(
        ToolCase{"PriceListReadOnly", "isuzu-fill-kinds",
                 [](ToolFiles& f) { Mode(f.fx.priceListPath, fixtures::kLockedFileMode); },
                 [](const ToolFiles& f) { return std::vector<std::string>{f.fx.priceListPath}; }},
        ToolCase{"PriceListInAFolderOfAnotherUser", "isuzu-fill-kinds",
                 [](ToolFiles& f) { f.MoveToLocked(f.fx.priceListPath); },
                 [](const ToolFiles& f) { return std::vector<std::string>{f.fx.priceListPath}; },
                 [](const ToolFiles& f) { return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนโฟลเดอร์ " + f.locked; }},
        ToolCase{"PriceListLogLeftByAnotherUser", "isuzu-fill-kinds",
                 [](ToolFiles& f) {
                   std::ofstream(f.fx.priceListPath + "-wal") << "left by a run of another user";
                   Mode(f.fx.priceListPath + "-wal", fixtures::kLockedFileMode);
                 },
                 [](const ToolFiles& f) { return std::vector<std::string>{f.fx.priceListPath}; },
                 [](const ToolFiles& f) {
                   return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนไฟล์ " + f.fx.priceListPath + "-wal ที่อยู่ข้างไฟล์นี้";
                 }},
        ToolCase{"ParvexReadOnly", "purge-parts-without-partno",
                 [](ToolFiles& f) { Mode(f.fx.parvexPath, fixtures::kLockedFileMode); },
                 [](const ToolFiles& f) { return std::vector<std::string>{f.fx.parvexPath}; }},
        // The tool reads Parvex and writes the price list alone.
        ToolCase{"ParvexThatTheToolOnlyReads", "isuzu-fill-kinds",
                 [](ToolFiles& f) { Mode(f.fx.parvexPath, fixtures::kLockedFileMode); },
                 [](const ToolFiles&) { return std::vector<std::string>{}; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
