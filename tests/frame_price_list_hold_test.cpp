// The hold of one run on a price-list file: exclusive between runs, in this
// process or another, and gone with the process that held it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "fixtures/temp_dir.h"
#include "frame/frame.h"

namespace {

std::string MakeFile(const fixtures::TempDir& dir) {
  const std::string path = dir.file("PriceList_SUBARU.mdb");
  std::ofstream(path) << "x";
  return path;
}

TEST(PriceListHold, OneRunAtATimeAndFreeAgainAfterRelease) {
  fixtures::TempDir dir;
  const std::string path = MakeFile(dir);
  corrisel::PriceListHold first;
  corrisel::PriceListHold second;
  ASSERT_TRUE(first.Take(path));
  EXPECT_TRUE(first.held());
  EXPECT_FALSE(second.Take(path));
  EXPECT_FALSE(second.held());
  first.Release();
  EXPECT_TRUE(second.Take(path));
}

TEST(PriceListHold, AFileThatCannotBeOpenedIsAnErrorNamingIt) {
  fixtures::TempDir dir;
  corrisel::PriceListHold hold;
  try {
    hold.Take(dir.file("none.mdb"));
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("none.mdb"), std::string::npos) << e.what();
  }
}

// A process killed outright (kill -9) leaves no hold behind.
TEST(PriceListHold, GoesAwayWithAKilledProcess) {
  fixtures::TempDir dir;
  const std::string path = MakeFile(dir);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    corrisel::PriceListHold hold;
    const char ok = hold.Take(path) ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    for (;;) pause();
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, '1');
  corrisel::PriceListHold mine;
  EXPECT_FALSE(mine.Take(path));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(mine.Take(path));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
