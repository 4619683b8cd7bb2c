// Two staff of one shop, each with an account of their own in the shop's
// group, share the folder of Parvex and the price list (mode 2775, umask 002,
// files 0664). What one staff member's run leaves or writes beside Parvex
// (the engine's log and shared memory, the program's marker) takes the
// database file's mode, so the other's click or tool goes through: after a
// killed run of the first, and while the first one's transfer is running.
// Only where a file beside Parvex is one the second may not write is the run
// refused, and then it is named as the file of a run going on now.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/killed_transfer.h"
#include "fixtures/ordinary_user.h"
#include "fixtures/parvex_models.h"
#include "fixtures/prep_process.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"
#include "transfer/transfer.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Staff;

const char* const kDone = "เสร็จแล้วจ้า";
constexpr int kParts = 40;

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

struct Owner {
  uid_t uid;
  gid_t gid;
  unsigned mode;
  bool operator==(const Owner&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Owner& o) {
  return os << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
}

Owner OwnerOf(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode & 07777)};
}

class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fixtures::CanPlayStaff()) GTEST_SKIP() << "only root can play two staff of one group";
    fixtures::AddPartsToReprice(fx, kParts);
    fixtures::AddModelLinkTables(*fx.Parvex());
    // Staff B's own price list, for a click while staff A's holds A's.
    fixtures::BuildPriceList(priceListOfB, {{1, fixtures::RepriceRows(kParts)}});
    fixtures::SetJournalMode(priceListOfB, "DELETE");
    fixtures::ShareFolder(fx.dir.path().string(), {fx.parvexPath, fx.priceListPath, priceListOfB});
  }

  // Staff A's transfer, stopped while it writes Parvex in WAL, some parts
  // at their new price.
  std::unique_ptr<fixtures::TransferInWal> StartTransferOfA() {
    auto a = std::make_unique<fixtures::TransferInWal>(fx, fx.parvexPath, fx.dir.file("staff-a.txt"),
                                                       [] { fixtures::BecomeStaff(Staff::kA); }, kParts / 2);
    EXPECT_TRUE(a->Reached()) << a->Err();
    return a;
  }

  // Staff B's click on Parvex with `priceList`: the boxes it showed.
  std::vector<fixtures::Message> ClickOfB(const std::string& priceList) {
    const auto run = fixtures::RunAsStaff(Staff::kB, fx.dir.file("staff-b.txt"), [&] {
      fx.form->txtPriceList.Text = priceList;
      corrisel::cmdUpDate_Click(*fx.form);
      return fixtures::PackMessages(fx.host.messages);
    });
    EXPECT_TRUE(run.endedWell) << run.err;
    return fixtures::UnpackMessages(run.result);
  }

  // Staff B's link-part-to-model on Parvex: its exit status and standard
  // error.
  std::pair<int, std::string> ToolOfB() {
    fixtures::PrepProcess prep(CORRISEL_PREP_EXE, fx.dir.file("prep-b.txt"),
                               {"link-part-to-model", "--parvex", fx.parvexPath, "--part-id", "1", "--model", "XV"},
                               [] { fixtures::BecomeStaff(Staff::kB); });
    const int raw = prep.Wait();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, prep.Err() + prep.shown};
  }

  // Parvex as one whole transfer leaves it: back in rollback-journal mode,
  // nothing beside it, every part at its new price.
  void ExpectParvexWhole() {
    EXPECT_FALSE(fixtures::InWal(fx.parvexPath));
    EXPECT_EQ(fixtures::JournalFilesBeside(fx.parvexPath), std::vector<std::string>{});
    EXPECT_EQ(fx.Parvex()->Scalar("PRAGMA integrity_check").ToText(), "ok");
    EXPECT_EQ(fx.Parvex()->Count("Pta7", "Price = 10"), kParts);
  }

  fixtures::TransferFixture fx;
  std::string priceListOfB = fx.dir.file("PriceList_B.accdb");
};

// What staff A's run makes beside Parvex takes Parvex's mode and the shop's
// group, whatever A's umask: the engine's files and the program's marker.
TEST_F(SharedFolder, WhatARunMakesBesideParvexIsTheGroupsToWrite) {
  auto a = StartTransferOfA();
  const Owner expected{fixtures::StaffUid(Staff::kA), fixtures::ShopGroup(), fixtures::kSharedFileMode};
  for (const std::string& beside : {fx.parvexPath + "-wal", fx.parvexPath + "-shm", fixtures::WalMarkerOf(fx.parvexPath)})
    EXPECT_EQ(OwnerOf(beside), expected) << beside;
  EXPECT_TRUE(a->Finish()) << a->Err();
  ExpectParvexWhole();
}

// Staff A's window is killed mid-transfer; staff B's click, or tool, goes
// through, puts Parvex back and removes A's marker.
TEST_F(SharedFolder, AfterAKilledRunOfOneTheOthersClickGoesThrough) {
  StartTransferOfA()->Kill();
  ASSERT_TRUE(fs::exists(fixtures::WalMarkerOf(fx.parvexPath)));
  const auto boxes = ClickOfB(fx.priceListPath);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front().text, kDone) << boxes.front().details;
  ExpectParvexWhole();
  EXPECT_EQ(fixtures::JournalFilesBeside(fx.priceListPath), std::vector<std::string>{});
}

TEST_F(SharedFolder, AfterAKilledRunOfOneTheOthersToolGoesThrough) {
  StartTransferOfA()->Kill();
  const long savedByA = fx.Parvex()->Count("Pta7", "Price = 10");
  const auto [status, said] = ToolOfB();
  EXPECT_EQ(status, 0) << said;
  EXPECT_TRUE(Has(said, "link-part-to-model: done")) << said;
  EXPECT_FALSE(fixtures::InWal(fx.parvexPath));
  EXPECT_EQ(fixtures::JournalFilesBeside(fx.parvexPath), std::vector<std::string>{});
  EXPECT_EQ(fx.Parvex()->Scalar("PRAGMA integrity_check").ToText(), "ok");
  EXPECT_EQ(fx.Parvex()->Count("Pta7", "Price = 10"), savedByA);
  EXPECT_GT(savedByA, 0);
  EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar", "PartID = 1 And BrandID = 7"), 1);
}

// While staff A's transfer runs, staff B's tool writes Parvex too; the last
// to close (A) puts it back.
TEST_F(SharedFolder, WhileOneTransfersTheOthersToolGoesThrough) {
  auto a = StartTransferOfA();
  const auto [status, said] = ToolOfB();
  EXPECT_EQ(status, 0) << said;
  EXPECT_TRUE(Has(said, "link-part-to-model: done")) << said;
  EXPECT_FALSE(Has(said, "Cannot write")) << said;
  EXPECT_TRUE(fixtures::InWal(fx.parvexPath)) << "put back under a transfer that is running";
  EXPECT_TRUE(a->Finish()) << a->Err();
  ExpectParvexWhole();
  EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar", "PartID = 1 And BrandID = 7"), 1);
}

// A file beside Parvex that staff B may not write, while staff A's run holds
// the marker: B is told that another run is writing the file now, not that
// the file was left behind, by the click (with a price list of B's own) and
// by the tool; nothing of B's is written, and A's run ends whole.
TEST_F(SharedFolder, AFileOfARunGoingOnIsNamedAsSuch) {
  auto a = StartTransferOfA();
  const std::string log = fx.parvexPath + "-wal";
  fixtures::SetMode(log, 0644);

  const auto boxes = ClickOfB(priceListOfB);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string thai = "การทำงานอีกรายการหนึ่งของโปรแกรมกำลังเขียนไฟล์นี้อยู่ในขณะนี้ (ไฟล์ " + log;
  EXPECT_TRUE(Has(boxes.front().text, thai)) << boxes.front().text;
  EXPECT_TRUE(Has(boxes.front().text, "ให้ลองใหม่เมื่อการทำงานนั้นเสร็จแล้ว")) << boxes.front().text;
  EXPECT_FALSE(Has(boxes.front().text, "อาจค้างจากการทำงานของผู้ใช้อื่น")) << boxes.front().text;
  EXPECT_TRUE(Has(boxes.front().details, "another run of the program is writing the file now (" + log))
      << boxes.front().details;
  EXPECT_EQ(fixtures::JournalFilesBeside(priceListOfB), std::vector<std::string>{});

  const auto [status, said] = ToolOfB();
  EXPECT_EQ(status, 1) << said;
  EXPECT_TRUE(Has(said, thai)) << said;
  EXPECT_TRUE(Has(said, "try again when it has finished")) << said;
  EXPECT_FALSE(Has(said, "left, it may be, by a run of another user")) << said;

  fixtures::SetMode(log, fixtures::kSharedFileMode);
  EXPECT_TRUE(a->Finish()) << a->Err();
  ExpectParvexWhole();
}

}  // namespace
