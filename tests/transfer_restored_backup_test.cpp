// A backup restored over a Parvex file that a killed transfer left in WAL,
// the program's marker and the killed run's log still beside the real file:
// the log belongs to the file that was replaced. A click and a tool refuse to
// open the restored file, whether its path is typed or reached through a
// link, say in Thai (and English) what was found and what to do, and leave
// the restored file, the log, the shared memory and the marker byte for
// byte. Once the log and the shared memory are removed, as the refusal says,
// the next click goes through.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixtures/killed_transfer.h"
#include "fixtures/prep_process.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"
#include "transfer/transfer.h"

namespace {

namespace fs = std::filesystem;
using fixtures::FileBytes;

const char* const kDone = "เสร็จแล้วจ้า";
const char* const kNothingChanged = "ยังไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ";

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Parvex in a folder "real", and the shop's path to it: the real file, or a
// link in a folder "shop" to it. A transfer through that path was killed in
// WAL, and the shop then copied its backup over the real file alone.
class RestoredBackup : public ::testing::TestWithParam<std::tuple<bool, bool>> {  // (through a link, a tool)
 protected:
  void SetUp() override {
    fixtures::AddPartsToReprice(fx, 40);
    fs::create_directory(fx.dir.path() / "real");
    fs::create_directory(fx.dir.path() / "shop");
    real = (fx.dir.path() / "real" / "Parvex.accdb").string();
    fs::rename(fx.parvexPath, real);
    fx.parvexPath = real;
    typed = real;
    if (std::get<0>(GetParam())) {
      typed = (fx.dir.path() / "shop" / "Parvex.accdb").string();
      fs::create_symlink(real, typed);
    }
    fx.form->txtDataParvex.Text = typed;
    const std::string backup = fx.dir.file("backup.accdb");
    fs::copy_file(real, backup);

    fixtures::TransferInWal killed(fx, real, fx.dir.file("killed.txt"));
    ASSERT_TRUE(killed.Reached()) << killed.Err();
    killed.Kill();
    ASSERT_TRUE(fixtures::InWal(real));
    ASSERT_EQ(fixtures::JournalFilesBeside(real),
              (std::vector<std::string>{real + "-wal", real + "-shm", fixtures::WalMarkerOf(real)}));
    if (typed != real) ASSERT_EQ(fixtures::JournalFilesBeside(typed), std::vector<std::string>{});

    fs::copy_file(backup, real, fs::copy_options::overwrite_existing);
    for (const std::string& path : Together()) before[path] = FileBytes(path);
  }

  // The restored file and what the killed run left beside it.
  std::vector<std::string> Together() const {
    return {real, real + "-wal", real + "-shm", fixtures::WalMarkerOf(real)};
  }

  void ExpectTogetherAsBefore() const {
    for (const std::string& path : Together()) {
      ASSERT_TRUE(fs::exists(path)) << path;
      EXPECT_TRUE(FileBytes(path) == before.at(path)) << "the refused run changed " << path;
    }
    if (typed != real) EXPECT_EQ(fixtures::JournalFilesBeside(typed), std::vector<std::string>{});
  }

  // What the refusal names: the path as typed (and the real file behind a
  // link), the marker, the log and the shared memory, in Thai and English.
  void ExpectNamed(const std::string& thai, const std::string& english) const {
    const std::string link = typed != real ? " (ซึ่งชี้ไปยัง " + real + ")" : "";
    EXPECT_TRUE(Has(thai, "ไฟล์ " + typed + link + " อยู่ในโหมด rollback journal แต่ข้างไฟล์มี " +
                              fixtures::WalMarkerOf(real)))
        << thai;
    EXPECT_TRUE(Has(thai, "ให้ลบ " + real + "-wal และ " + real + "-shm ออกก่อน")) << thai;
    const std::string englishLink = typed != real ? " (a link to " + real + ")" : "";
    EXPECT_TRUE(Has(english, "'" + typed + "'" + englishLink + " is in rollback-journal mode, but beside it are " +
                                 fixtures::WalMarkerOf(real)))
        << english;
    EXPECT_TRUE(Has(english, "remove " + real + "-wal and " + real + "-shm first")) << english;
    for (const std::string& text : {thai, english}) EXPECT_FALSE(Has(text, "malformed")) << text;
  }

  fixtures::TransferFixture fx;
  std::string real;   // the Parvex file itself
  std::string typed;  // the path the shop types: the file, or a link to it
  std::map<std::string, std::string> before;
};

TEST_P(RestoredBackup, IsRefusedInThaiAndEverythingStaysByteForByte) {
  if (std::get<1>(GetParam())) {
    const std::string errFile = fx.dir.file("prep.txt");
    fixtures::PrepProcess prep(CORRISEL_PREP_EXE, errFile,
                               {"link-part-to-model", "--parvex", typed, "--part-id", "1", "--model", "XV"});
    const int raw = prep.Wait();
    const std::string err = prep.Err();
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << err;
    const auto english = err.find("'" + typed + "'");
    ASSERT_NE(english, std::string::npos) << err;
    ExpectNamed(err.substr(0, english), err.substr(english));
    EXPECT_LT(err.find("ไฟล์ " + typed), english) << "the Thai comes first:\n" << err;
    EXPECT_TRUE(Has(err, "\ncorrisel-prep: nothing was changed\n")) << err;
  } else {
    ::testing::internal::CaptureStderr();
    corrisel::cmdUpDate_Click(*fx.form);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(fx.host.messages.size(), 1u);
    const auto& box = fx.host.messages.front();
    EXPECT_EQ(box.style, 48);
    EXPECT_TRUE(Has(box.text, kNothingChanged)) << box.text;
    EXPECT_FALSE(Has(box.text, "rollback-journal")) << "the box's message is the Thai alone:\n" << box.text;
    EXPECT_TRUE(Has(box.details, box.text)) << box.details;
    ExpectNamed(box.text, box.details);
    EXPECT_TRUE(Has(err, box.details)) << err;
    EXPECT_EQ(fx.form->cnADO1->State(), 0);
    EXPECT_EQ(fx.form->cnADO2->State(), 0);
  }
  ExpectTogetherAsBefore();
  EXPECT_FALSE(fixtures::InWal(real));

  // Done as the refusal says: the restored file alone, and the next click
  // puts it in use and leaves nothing beside it.
  fs::remove(real + "-wal");
  fs::remove(real + "-shm");
  fx.host.messages.clear();
  corrisel::cmdUpDate_Click(*fx.form);
  ASSERT_EQ(fx.host.messages.size(), 1u);
  EXPECT_EQ(fx.host.messages.front().text, kDone) << fx.host.messages.front().details;
  EXPECT_FALSE(fixtures::InWal(real));
  EXPECT_EQ(fixtures::JournalFilesBeside(real), std::vector<std::string>{});
  EXPECT_EQ(fx.Parvex()->Scalar("PRAGMA integrity_check").ToText(), "ok");
  EXPECT_EQ(fx.Parvex()->Count("Pta7", "Price = 10"), 40);
}

INSTANTIATE_TEST_SUITE_P(Paths, RestoredBackup, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param) ? "ThroughALink" : "TypedAsItIs") +
                                  (std::get<1>(i.param) ? "Tool" : "Click");
                         });

}  // namespace
