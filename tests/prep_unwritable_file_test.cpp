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
#include <memory>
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

// Parvex and a price list ready for the tools, writable by the ordinary user
// until a case locks part of them; "locked" is a folder a case may close.
struct ToolFiles {
  ToolFiles() {
    fixtures::BuildPrepPriceList(fx.priceListPath, {});
    fx.form.reset();  // the window of the fixture lets go of the files
    layout = std::make_unique<fixtures::OrdinaryUserFolder>(
        fx.dir.path().string(), std::vector<std::string>{fx.parvexPath, fx.priceListPath});
    locked = layout->locked;
  }
  void MoveToLocked(std::string& path) {
    const std::string to = (fs::path(locked) / fs::path(path).filename()).string();
    fs::rename(path, to);
    path = to;
    layout->Lock();
  }

  fixtures::TransferFixture fx;
  std::unique_ptr<fixtures::OrdinaryUserFolder> layout;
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
  const auto before = fixtures::FolderContents(files.fx.dir.path().string());
  const std::string errFile = files.fx.dir.file("stderr.txt");
  std::vector<std::string> args = {c.tool, "--parvex", files.fx.parvexPath};
  if (std::string(c.tool) != "purge-parts-without-partno") {
    args.push_back("--pricelist");
    args.push_back(files.fx.priceListPath);
  }
  fixtures::PrepProcess prep(CORRISEL_PREP_EXE, errFile, args, fixtures::BecomeOrdinaryUser);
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
  auto after = fixtures::FolderContents(files.fx.dir.path().string());
  after.erase(errFile);
  EXPECT_TRUE(after == before) << "the refused tool changed a file or made one";
}

INSTANTIATE_TEST_SUITE_P(
    Tools, UnwritableToolTest,
    ::testing::Values(
        ToolCase{"PriceListReadOnly", "isuzu-fill-kinds",
                 [](ToolFiles& f) { fixtures::SetMode(f.fx.priceListPath, fixtures::kLockedFileMode); },
                 [](const ToolFiles& f) { return std::vector<std::string>{f.fx.priceListPath}; }},
        ToolCase{"PriceListInAFolderOfAnotherUser", "isuzu-fill-kinds",
                 [](ToolFiles& f) { f.MoveToLocked(f.fx.priceListPath); },
                 [](const ToolFiles& f) { return std::vector<std::string>{f.fx.priceListPath}; },
                 [](const ToolFiles& f) { return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนโฟลเดอร์ " + f.locked; }},
        ToolCase{"PriceListLogLeftByAnotherUser", "isuzu-fill-kinds",
                 [](ToolFiles& f) {
                   std::ofstream(f.fx.priceListPath + "-wal") << "left by a run of another user";
                   fixtures::SetMode(f.fx.priceListPath + "-wal", fixtures::kLockedFileMode);
                 },
                 [](const ToolFiles& f) { return std::vector<std::string>{f.fx.priceListPath}; },
                 [](const ToolFiles& f) {
                   return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนไฟล์ " + f.fx.priceListPath + "-wal ที่อยู่ข้างไฟล์นี้";
                 }},
        ToolCase{"ParvexReadOnly", "purge-parts-without-partno",
                 [](ToolFiles& f) { fixtures::SetMode(f.fx.parvexPath, fixtures::kLockedFileMode); },
                 [](const ToolFiles& f) { return std::vector<std::string>{f.fx.parvexPath}; }},
        // The tool reads Parvex and writes the price list alone.
        ToolCase{"ParvexThatTheToolOnlyReads", "isuzu-fill-kinds",
                 [](ToolFiles& f) { fixtures::SetMode(f.fx.parvexPath, fixtures::kLockedFileMode); },
                 [](const ToolFiles&) { return std::vector<std::string>{}; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
