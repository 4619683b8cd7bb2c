// A click on files that this user may not write: the file, its folder or a
// file beside it is named before anything is changed, and an error of a
// transfer says which of its two files it came from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixtures/ordinary_user.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

namespace {

namespace fs = std::filesystem;
using fixtures::TransferFixture;

const char* const kDone = "เสร็จแล้วจ้า";
const char* const kNothingChanged = "ยังไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ";

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The files the tests lay out. Everything starts writable by the ordinary
// user; a case locks what it names.
struct Layout {
  explicit Layout(TransferFixture& fx)
      : fx(fx), folder(fx.dir.path().string(), {fx.parvexPath, fx.priceListPath}), locked(folder.locked) {}

  void MoveParvexToLocked() {
    const std::string to = (fs::path(locked) / "Parvex.accdb").string();
    fs::rename(fx.parvexPath, to);
    fx.parvexPath = fx.form->txtDataParvex.Text = to;
  }
  void MovePriceListToLocked() {
    const std::string to = (fs::path(locked) / fs::path(fx.priceListPath).filename()).string();
    fs::rename(fx.priceListPath, to);
    fx.priceListPath = fx.form->txtPriceList.Text = to;
  }
  // A file beside `database` as another user's run left it: there, and not
  // writable by this one.
  void LeaveBeside(const std::string& database, const std::string& suffix) {
    std::ofstream(database + suffix) << "left by a run of another user";
    fixtures::SetMode(database + suffix, fixtures::kLockedFileMode);
  }
  void Lock() { folder.Lock(); }

  TransferFixture& fx;
  fixtures::OrdinaryUserFolder folder;
  std::string locked;
};

using Box = fixtures::Message;

// The click run as the ordinary user; the boxes it showed.
std::vector<Box> ClickAsOrdinaryUser(TransferFixture& fx, std::string& err) {
  const auto run = fixtures::RunAsOrdinaryUser(fx.dir.file("stderr.txt"), [&] {
    corrisel::cmdUpDate_Click(*fx.form);
    return fixtures::PackMessages(fx.host.messages);
  });
  EXPECT_TRUE(run.endedWell) << run.err;
  err = run.err;
  return fixtures::UnpackMessages(run.result);
}

struct UnwritableCase {
  const char* name;
  std::function<void(Layout&)> arrange;
  // What the refusal must name, and what it must not (paths of the layout,
  // given it).
  std::function<std::vector<std::string>(const Layout&)> named;
  std::function<std::vector<std::string>(const Layout&)> notNamed = [](const Layout&) {
    return std::vector<std::string>{};
  };
};

class UnwritableClickTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableClickTest, IsRefusedByNameAndChangesNeitherFile) {
  const UnwritableCase& c = GetParam();
  TransferFixture fx;
  Layout layout(fx);
  c.arrange(layout);
  const auto before = fixtures::FolderContents(fx.dir.path().string());

  std::string err;
  const std::vector<Box> boxes = ClickAsOrdinaryUser(fx, err);
  ASSERT_EQ(boxes.size(), 1u) << err;
  const Box& box = boxes.front();
  EXPECT_EQ(box.style, 48);
  EXPECT_TRUE(Has(box.text, "ไม่สามารถเขียนไฟล์ ")) << box.text;
  EXPECT_TRUE(Has(box.text, kNothingChanged)) << box.text;
  EXPECT_FALSE(Has(box.text, "Cannot write")) << "the box's message is the Thai alone:\n" << box.text;
  EXPECT_TRUE(Has(box.details, box.text)) << "the details hold the Thai message too:\n" << box.details;
  EXPECT_TRUE(Has(box.details, "Cannot write ")) << box.details;
  EXPECT_TRUE(Has(err, box.details)) << err;
  for (const std::string& what : c.named(layout)) {
    EXPECT_TRUE(Has(box.text, what)) << what << "\n" << box.text;
    EXPECT_TRUE(Has(box.details, what)) << what << "\n" << box.details;
  }
  for (const std::string& what : c.notNamed(layout)) EXPECT_FALSE(Has(box.text, what)) << what << "\n" << box.text;

  for (const auto& [path, bytes] : fixtures::FolderContents(fx.dir.path().string())) {
    if (path == fx.dir.file("stderr.txt")) continue;
    auto it = before.find(path);
    ASSERT_NE(it, before.end()) << "the refused click made " << path;
    EXPECT_TRUE(it->second == bytes) << "the refused click changed " << path;
  }
  EXPECT_EQ(fx.form->cnADO1->State(), 0);
  EXPECT_EQ(fx.form->cnADO2->State(), 0);
}

std::string CannotWrite(const std::string& path) { return "ไม่สามารถเขียนไฟล์ " + path; }
std::string LockedFolder(const std::string& folder) { return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนโฟลเดอร์ " + folder; }
std::string BesideFile(const std::string& path) { return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนไฟล์ " + path + " ที่อยู่ข้างไฟล์นี้"; }

INSTANTIATE_TEST_SUITE_P(
    Files, UnwritableClickTest,
    ::testing::Values(
        UnwritableCase{"ParvexFileReadOnly",
                       [](Layout& l) { fixtures::SetMode(l.fx.parvexPath, fixtures::kLockedFileMode); },
                       [](const Layout& l) {
                         return std::vector<std::string>{CannotWrite(l.fx.parvexPath) +
                                                         " ได้: ผู้ใช้นี้ไม่มีสิทธิ์เขียนไฟล์นี้"};
                       },
                       [](const Layout& l) { return std::vector<std::string>{CannotWrite(l.fx.priceListPath)}; }},
        UnwritableCase{"BothFilesInAFolderOfAnotherUser",
                       [](Layout& l) {
                         l.MoveParvexToLocked();
                         l.MovePriceListToLocked();
                         l.Lock();
                       },
                       [](const Layout& l) {
                         return std::vector<std::string>{CannotWrite(l.fx.parvexPath), CannotWrite(l.fx.priceListPath),
                                                         LockedFolder(l.locked)};
                       }},
        // The click would otherwise write Parvex (its staging table and
        // indexes) before it fails at the price list's index.
        UnwritableCase{"PriceListAloneInAFolderOfAnotherUser",
                       [](Layout& l) {
                         l.MovePriceListToLocked();
                         l.Lock();
                       },
                       [](const Layout& l) {
                         return std::vector<std::string>{CannotWrite(l.fx.priceListPath), LockedFolder(l.locked)};
                       },
                       [](const Layout& l) { return std::vector<std::string>{CannotWrite(l.fx.parvexPath)}; }},
        UnwritableCase{"ParvexLogLeftByAnotherUser",
                       [](Layout& l) { l.LeaveBeside(l.fx.parvexPath, "-wal"); },
                       [](const Layout& l) {
                         return std::vector<std::string>{CannotWrite(l.fx.parvexPath), BesideFile(l.fx.parvexPath + "-wal")};
                       }},
        UnwritableCase{"PriceListSharedMemoryLeftByAnotherUser",
                       [](Layout& l) { l.LeaveBeside(l.fx.priceListPath, "-shm"); },
                       [](const Layout& l) {
                         return std::vector<std::string>{CannotWrite(l.fx.priceListPath),
                                                         BesideFile(l.fx.priceListPath + "-shm")};
                       }},
        UnwritableCase{"ParvexJournalLeftByAnotherUser",
                       [](Layout& l) { l.LeaveBeside(l.fx.parvexPath, "-journal"); },
                       [](const Layout& l) {
                         return std::vector<std::string>{BesideFile(l.fx.parvexPath + "-journal")};
                       }},
        // The engine makes its journal beside the real file: the link's own
        // folder may be written, the real one may not.
        UnwritableCase{"ParvexLinkToAFileInAFolderOfAnotherUser",
                       [](Layout& l) {
                         l.MoveParvexToLocked();
                         const std::string link = l.fx.dir.file("ParvexLink.accdb");
                         fs::create_symlink(l.fx.parvexPath, link);
                         l.fx.form->txtDataParvex.Text = link;
                         l.Lock();
                       },
                       [](const Layout& l) {
                         return std::vector<std::string>{
                             CannotWrite(l.fx.dir.file("ParvexLink.accdb")) + " (ซึ่งชี้ไปยัง " + l.fx.parvexPath + ")",
                             LockedFolder(l.locked)};
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// The same user, with every file and folder open to it, is not refused: the
// check does not stand in the way of a user who may write.
TEST(UnwritableClick, FilesOfAnotherUserThatThisOneMayWriteAreNotRefused) {
  TransferFixture fx;
  Layout layout(fx);
  layout.MovePriceListToLocked();
  std::string err;
  const std::vector<Box> boxes = ClickAsOrdinaryUser(fx, err);
  ASSERT_EQ(boxes.size(), 1u) << err;
  EXPECT_EQ(boxes.front().text, kDone) << boxes.front().details;
}

// A marker of another user's run beside a file in rollback-journal mode that
// this user may not write: the run only removes it (the folder allows that),
// and writes in rollback-journal mode, without a marker of its own.
TEST(UnwritableClick, AMarkerOfAnotherUserIsRemovedNotRefused) {
  TransferFixture fx;
  Layout layout(fx);
  const std::string marker = fx.parvexPath + "-corrisel-wal";
  layout.LeaveBeside(fx.parvexPath, "-corrisel-wal");
  std::string err;
  const std::vector<Box> boxes = ClickAsOrdinaryUser(fx, err);
  ASSERT_EQ(boxes.size(), 1u) << err;
  EXPECT_EQ(boxes.front().text, kDone) << boxes.front().details;
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(fixtures::InWal(fx.parvexPath));
  EXPECT_EQ(fixtures::JournalFilesBeside(fx.parvexPath), std::vector<std::string>{});
  EXPECT_EQ(fx.Parvex()->Scalar("PRAGMA integrity_check").ToText(), "ok");
}

// An error of the database layer in the middle of a click names the file of
// the connection it came from, so the user knows which of the two failed.
struct FailingFileCase {
  const char* name;
  std::function<void(TransferFixture&)> breakIt;
  bool parvexFails;
};

class FailingFileTest : public ::testing::TestWithParam<FailingFileCase> {};

TEST_P(FailingFileTest, ErrorNamesTheFileItCameFrom) {
  const FailingFileCase& c = GetParam();
  TransferFixture fx;
  c.breakIt(fx);
  ::testing::internal::CaptureStderr();
  corrisel::cmdUpDate_Click(*fx.form);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(fx.host.messages.size(), 1u);
  const auto& m = fx.host.messages.front();
  EXPECT_EQ(m.text, "ไม่สามรถบันทึกได้");
  const std::string failed = "(file: " + (c.parvexFails ? fx.parvexPath : fx.priceListPath) + ")";
  const std::string other = "(file: " + (c.parvexFails ? fx.priceListPath : fx.parvexPath) + ")";
  EXPECT_TRUE(Has(m.details, failed)) << m.details;
  EXPECT_TRUE(Has(err, failed)) << err;
  EXPECT_FALSE(Has(m.details, other)) << m.details;
}

INSTANTIATE_TEST_SUITE_P(
    TwoFiles, FailingFileTest,
    ::testing::Values(
        FailingFileCase{"Parvex",
                        [](TransferFixture& fx) { fx.Parvex()->Exec("DROP TABLE PriceList"); },
                        true},
        FailingFileCase{"PriceList", [](TransferFixture& fx) { fx.PriceList()->Exec("DROP TABLE PriceListAll"); },
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
