// corrisel-prep, the real executable: one run per family of tools, its exit
// status and what it prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "fixtures/odbc_driver.h"
#include "fixtures/parvex_models.h"
#include "fixtures/prep_fixture.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "prep/tools.h"

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Result RunPrep(const fixtures::TempDir& dir, const std::vector<std::string>& args) {
  std::string cmd = ShellQuoted(CORRISEL_PREP_EXE);
  for (const auto& a : args) cmd += " " + ShellQuoted(a);
  const std::string errFile = dir.file("stderr.txt");
  cmd += " 2>" + ShellQuoted(errFile);
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST(PrepCommand, HelpListsEveryToolOnOneLine) {
  fixtures::TempDir dir;
  const Result r = RunPrep(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  for (const corrisel::PrepTool& t : corrisel::PrepTools()) {
    const std::size_t at = r.out.find(std::string("  ") + t.name + " ");
    ASSERT_NE(at, std::string::npos) << t.name;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_TRUE(Has(line, t.help)) << line;
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

class PrepUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(PrepUsageTest, EndsWithStatusTwoBeforeAnyDatabase) {
  fixtures::TempDir dir;
  const Result r = RunPrep(dir, GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.err, GetParam().message)) << r.err;
}

// Every value is checked before a file is opened: the Parvex file named here
// does not exist, so a run that opened it would end with status 1.
const std::string kNoParvex = "/nonexistent/Parvex.accdb";

INSTANTIATE_TEST_SUITE_P(
    Usage, PrepUsageTest,
    ::testing::Values(UsageCase{"NoArguments", {}, "usage: corrisel-prep"},
                      UsageCase{"UnknownTool", {"polish-prices"}, "unknown tool \"polish-prices\""},
                      UsageCase{"UnknownOption", {"clear-chunk-tables", "--model", "X"}, "does not take \"--model\""},
                      UsageCase{"MissingValue", {"clear-chunk-tables", "--pricelist"}, "--pricelist needs a value"},
                      UsageCase{"MissingToolOption", {"link-part-to-model", "--parvex", kNoParvex, "--part-id", "3"},
                                "needs --model TEXT"},
                      UsageCase{"PartIdZero",
                                {"link-part-to-model", "--parvex", kNoParvex, "--part-id", "0", "--model", "XV"},
                                "--part-id must be a whole number from 1 to 2147483647, not \"0\""},
                      UsageCase{"PartIdNotANumber",
                                {"link-part-to-model", "--parvex", kNoParvex, "--part-id", "x1", "--model", "XV"},
                                "not \"x1\""},
                      UsageCase{"PartIdWithTrailingText",
                                {"link-part-to-model", "--parvex", kNoParvex, "--part-id", "12x", "--model", "XV"},
                                "not \"12x\""},
                      UsageCase{"PartIdNegative",
                                {"link-part-to-model", "--parvex", kNoParvex, "--part-id", "-3", "--model", "XV"},
                                "not \"-3\""},
                      UsageCase{"PartIdTooLarge",
                                {"link-part-to-model", "--parvex", kNoParvex, "--part-id", "2147483648", "--model", "XV"},
                                "not \"2147483648\""},
                      UsageCase{"BothParvexAndServer",
                                {"purge-parts-without-partno", "--parvex", kNoParvex, "--server", "s"},
                                "either --parvex or --server"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(PrepCommand, HelpShowsRequiredOptionsWithTheirValuesAndTheBuildsBrand) {
  fixtures::TempDir dir;
  const Result r = RunPrep(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "--part-id ID --model TEXT\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "[--part-id]")) << r.out;
  EXPECT_TRUE(Has(r.out, "The build's brand is SUBARU")) << r.out;
  const std::size_t at = r.out.find("  build-chunk-tables ");
  ASSERT_NE(at, std::string::npos);
  const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
  EXPECT_TRUE(Has(line, "Rewrite the PriceNew_<n> rows")) << line;
  EXPECT_TRUE(Has(line, "empty the tables PriceList_Count lists")) << line;
  // Every line that names a brand says whose rules or parts it uses.
  for (const corrisel::PrepTool& t : corrisel::PrepTools()) {
    const std::string help = t.help;
    for (const char* brand : {"FORD", "HONDA", "ISUZU"})
      if (Has(help, brand)) EXPECT_TRUE(Has(help, "the build's brand")) << help;
  }
}

TEST(PrepCommand, BuildsTheChunkTablesAndShowsItsProgress) {
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", {{"Kind", "1"}, {"PartNO", "A-1"}, {"Price", 9}});
  fx.form.reset();  // the window of the fixture lets go of the file
  const Result r = RunPrep(fx.dir, {"build-chunk-tables", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  // Into a pipe: plain lines, the first step at once and the last state at the end.
  EXPECT_EQ(r.out.rfind("กำลังหา PartNO ซ้ำ\n", 0), 0u) << r.out;
  EXPECT_TRUE(Has(r.out, "\nกำลังแยกรายการสินค้า  (0)  100 %  1-A-1")) << r.out;
  EXPECT_TRUE(Has(r.out, "build-chunk-tables: done\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "\r")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceList_1", "PartNO = 'A-1'"), 1);
}

TEST(PrepCommand, RunsTheCorrectionsAndMergesOfTheRawTables) {
  fixtures::PrepFixture fx;
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceNew_1", {{"Kind", "1"}, {"PartNO", " 12-34/5 "}, {"Price", 9}});
    fixtures::InsertValues(*db, "PriceList_New", {{"Kind", "2"}, {"PartNO", "NEW-1"}, {"Price", 4}});
  }
  fx.form.reset();
  Result r = RunPrep(fx.dir, {"fix-partno-ford", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "fix-partno-ford: done")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "PartNO = '12345'"), 1);
  r = RunPrep(fx.dir, {"merge-pricelist-new", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "PartNO = 'NEW-1'"), 1);
}

TEST(PrepCommand, OpensBothDatabasesForAToolThatNeedsThem) {
  fixtures::TransferFixture fx;
  fixtures::BuildPrepPriceList(fx.priceListPath, {});
  fx.form.reset();
  const Result r =
      RunPrep(fx.dir, {"isuzu-fill-kinds", "--pricelist", fx.priceListPath, "--parvex", fx.parvexPath});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "isuzu-fill-kinds: done")) << r.out;
}

TEST(PrepCommand, AFailingToolEndsWithStatusOneAndItsError) {
  fixtures::PrepFixture fx({.chunksListed = {60}});
  fx.form.reset();
  const Result r = RunPrep(fx.dir, {"clear-chunk-tables", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "clear-chunk-tables failed: ")) << r.err;
  EXPECT_TRUE(Has(r.err, "PriceList_60")) << r.err;
  const Result missing = RunPrep(fx.dir, {"clear-chunk-tables", "--pricelist", fx.dir.file("none.mdb")});
  EXPECT_EQ(missing.status, 1);
}

TEST(PrepCommand, RunsTheParvexUpkeepOnTheBrandOfTheBuild) {
  fixtures::TransferFixture fx;
  {
    auto db = fx.Parvex();
    fixtures::AddModelLinkTables(*db);
    db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A'), (2, '')");
  }
  fx.form.reset();
  Result r = RunPrep(fx.dir, {"purge-parts-without-partno", "--parvex", fx.parvexPath});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "purge-parts-without-partno: done")) << r.out;
  EXPECT_EQ(fx.Parvex()->Count("Pta7"), 1);

  r = RunPrep(fx.dir, {"link-part-to-model", "--parvex", fx.parvexPath, "--part-id", "1", "--model", "XV"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar", "PartID = 1 And BrandID = 7"), 1);

  r = RunPrep(fx.dir, {"link-part-to-model", "--parvex", fx.parvexPath, "--part-id", "x1", "--model", "XV"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.err, "--part-id must be a whole number")) << r.err;

  fx.Parvex()->Exec("UPDATE Brand SET BrandName = 'OTHER'");
  r = RunPrep(fx.dir, {"purge-parts-without-partno", "--parvex", fx.parvexPath});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "brand SUBARU was not found")) << r.err;
}

TEST(PrepCommand, ReachesAParvexDatabaseInSqlServerMode) {
  const fixtures::OdbcDriver& driver = fixtures::OdbcDriver::Get();  // the child inherits the driver list
  if (!driver.available()) GTEST_SKIP() << "SQLite ODBC driver not installed";
  fixtures::TransferFixture fx;
  fx.Parvex()->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A'), (2, '')");
  fx.form.reset();
  const Result r = RunPrep(fx.dir, {"purge-parts-without-partno", "--server", "localhost", "--database",
                                    fx.parvexPath, "--uid", "sa", "--pwd", "secret"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fx.Parvex()->Count("Pta7"), 1);
}

// One run per family of the merges, corrections and clean-ups of the raw tables.
TEST(PrepCommand, MergesPriceListNewIntoPriceNew1) {
  fixtures::PrepFixture fx;
  fixtures::InsertValues(*fx.Db(), "PriceList_New", {{"Kind", "G"}, {"PartNO", "N-1"}, {"Price", 5}, {"Sale", 5}});
  fx.form.reset();
  const Result r = RunPrep(fx.dir, {"merge-pricelist-new", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\nกำลังแก้ไขราคา  (0)  100 %  G-N-1")) << r.out;
  EXPECT_TRUE(Has(r.out, "merge-pricelist-new: done\n")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "PartNO = 'N-1' And Price = 5"), 1);
}

TEST(PrepCommand, CorrectsHondaPartNumbersFromTheParvexPartsOfTheBrand) {
  fixtures::TransferFixture parvex;
  parvex.Parvex()->Exec("INSERT INTO Pta7 (PartID, Kind, PartNO, FPartNO) VALUES (1, 'G', '12-AB', '12AB')");
  parvex.form.reset();
  fixtures::PrepFixture fx;
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", {{"PartNO", "12 AB"}});
  fx.form.reset();
  const Result r =
      RunPrep(fx.dir, {"fix-partno-honda", "--pricelist", fx.path, "--parvex", parvex.parvexPath});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "กำลังแก้ไข PartNO (HONDA)  (0)  100 %  12 AB")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "FPartNO = '12AB' And PartNew = '12-AB'"), 1);
}

TEST(PrepCommand, RewritesIsuzuKindCodes) {
  fixtures::PrepFixture fx;
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", {{"Kind", "1.00"}, {"PartNO", "A"}});
  fx.form.reset();
  const Result r = RunPrep(fx.dir, {"isuzu-kind-codes", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "กำลังแก้ไข Kind ของ ISUZU")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "Kind = '1'"), 1);
}

TEST(PrepCommand, CleansPriceNew1AndListsThePadPartsItHasNoRowFor) {
  fixtures::PrepFixture fx;
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceNew_1", {{"PartNO", "P1"}, {"EName", "ABC*"}});
    fixtures::InsertValues(*db, "PriceNew_O", {{"PartNO", "P1"}, {"EName", "PAD A"}});
    fixtures::InsertValues(*db, "PriceNew_O", {{"PartNO", "P9"}, {"EName", "PAD X"}});
  }
  fx.form.reset();
  Result r = RunPrep(fx.dir, {"strip-ename-stars", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "กำลังแก้ไขรายการ EName (0)  100 %  ABC*")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "EName = 'ABC'"), 1);

  r = RunPrep(fx.dir, {"copy-pad-enames", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\nPriceNew_1 has no row of these part numbers of PriceNew_O; their names were not "
                         "written: P9\n"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "copy-pad-enames: done\n")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "EName = 'PAD A'"), 1);
}

// A tool holds its price-list file for its run: a second run on the same
// file is refused with a message naming the file, and nothing changes.
TEST(PrepCommand, AFileAnotherRunHoldsIsRefusedAndNothingChanges) {
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"PartNO", "OLD"}});
  fx.form.reset();
  {
    corrisel::PriceListHold other;
    ASSERT_TRUE(other.Take(fx.path));
    const Result r = RunPrep(fx.dir, {"clear-chunk-tables", "--pricelist", fx.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, fx.path + " is in use")) << r.err;
    EXPECT_TRUE(Has(r.err, "nothing was changed")) << r.err;
    EXPECT_FALSE(Has(r.out, "done")) << r.out;
    EXPECT_EQ(fx.Db()->Count("PriceList_1"), 1);
  }
  const Result r = RunPrep(fx.dir, {"clear-chunk-tables", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 0);
}

// Ctrl-C (SIGINT) or SIGTERM during a build: the tool finishes the row it is
// on, says on a line of its own that it was interrupted and that the tables
// are incomplete until it is run again, and exits 130.
class PrepSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(PrepSignalTest, StopsBetweenRowsSaysSoAndExits130) {
  fixtures::PrepFixture fx({.chunksListed = {1, 2, 3}});
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 1; i <= 20000; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    db->Exec("COMMIT");
  }
  fx.form.reset();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const std::string errFile = fx.dir.file("stderr.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], 1);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    close(out[0]);
    execl(CORRISEL_PREP_EXE, CORRISEL_PREP_EXE, "build-chunk-tables", "--pricelist", fx.path.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // The first progress line comes at once; the build then has many seconds to go.
  std::string shown;
  char c;
  while (shown.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) shown += c;
  ASSERT_EQ(kill(child, GetParam()), 0);
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) shown.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int raw = 0;
  ASSERT_EQ(waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  EXPECT_EQ(WEXITSTATUS(raw), 130);
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  EXPECT_EQ(err.str(),
            "corrisel-prep: build-chunk-tables was interrupted after the row it was on; the tables it works on are "
            "incomplete until it is run again\n");
  EXPECT_FALSE(Has(shown, "done")) << shown;
  EXPECT_EQ(shown.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Signals, PrepSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& i) { return std::string(i.param == SIGINT ? "SIGINT" : "SIGTERM"); });

}  // namespace
