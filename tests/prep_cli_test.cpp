// corrisel-prep, the real executable: one run per family of tools, its exit
// status and what it prints.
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
#include "fixtures/prep_process.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "prep/tools.h"

namespace {

// Drives the corrisel-prep executable end to end. Each test seeds a price-list or Parvex database
// through the fixtures and releases the fixture's hold on the file. It then runs a tool with real
// command-line arguments and checks the exit status, standard output, standard error and the
// tables afterwards. RunPrep runs a tool to completion through popen and returns both texts with
// the status in a Result, with standard error sent to stderr.txt in the test's folder. Child runs
// the tool beside the test, so that signals and lock waits can be driven while it works. The
// statuses checked are 0 for success, 2 for a usage error found before any database is opened, 1
// for a failed tool, and death by the signal for a stopped run.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Wraps s in single quotes for the shell and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so every argument reaches the tool word for word. For example it's becomes
// 'it'\''s', and an empty text becomes '', which the shell still passes as one empty argument, as
// the EmptyPriceList case needs.
std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Builds one shell command from the executable and every argument, each quoted, runs it and
// collects the result. Only standard output comes through the pipe, so standard error is
// redirected into a file and read back once the process has ended.
Result RunPrep(const fixtures::TempDir& dir, const std::vector<std::string>& args) {
  std::string cmd = ShellQuoted(CORRISEL_PREP_EXE);
  for (const auto& a : args) cmd += " " + ShellQuoted(a);
  const std::string errFile = dir.file("stderr.txt");
  // Each run overwrites stderr.txt in the given folder, so r.err holds this run's errors only.
  cmd += " 2>" + ShellQuoted(errFile);
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  // If popen cannot start the shell, status stays -1 and both texts stay empty.
  if (!p) return r;
  char buf[4096];
  // Reads until end of file, which comes when the tool closes its output, so the whole output is
  // collected before pclose waits for the exit.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int raw = pclose(p);
  // pclose gives a wait status. A normal exit yields its code, while a death by a signal yields
  // -1, the same value as a failed popen, so runs ending by a signal are checked through Child
  // instead.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // Read only after pclose, when the shell has finished writing the file.
  std::ifstream in(errFile);
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

// True when what occurs anywhere in text; an empty what always matches.
bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// For each tool in PrepTools(), --help must print a line holding the tool's name, indented by two
// blanks and followed by a blank, and that same line must hold the tool's help text.
TEST(PrepCommand, HelpListsEveryToolOnOneLine) {
  fixtures::TempDir dir;
  const Result r = RunPrep(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  for (const corrisel::PrepTool& t : corrisel::PrepTools()) {
    // The leading and trailing blanks keep a name from matching inside a longer tool name or
    // inside prose.
    const std::size_t at = r.out.find(std::string("  ") + t.name + " ");
    ASSERT_NE(at, std::string::npos) << t.name;
    // With no newline after it, find returns npos and substr takes the rest of the output.
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_TRUE(Has(line, t.help)) << line;
  }
}

// One usage error: the suffix of the test's name, the arguments passed and a piece of text
// standard error must contain.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

class PrepUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Status 2 is the usage-error code, and the message is looked for in standard error only.
TEST_P(PrepUsageTest, EndsWithStatusTwoBeforeAnyDatabase) {
  fixtures::TempDir dir;
  const Result r = RunPrep(dir, GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.err, GetParam().message)) << r.err;
}

// Every value is checked before a file is opened: the Parvex file named here
// does not exist, so a run that opened it would end with status 1.
const std::string kNoParvex = "/nonexistent/Parvex.accdb";

// The part-id cases mark the bounds of the accepted range 1 to 2147483647, the largest 32-bit
// signed int. The values 0, -3, 2147483648 and digits with text before or after are each refused
// with the value quoted back. The server cases list each missing companion option in the order
// --database, --uid, --pwd. The lambda names each instance after its case.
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
                                "either --parvex or --server"},
                      UsageCase{"EmptyPriceList", {"clear-chunk-tables", "--pricelist", ""},
                                "--pricelist needs a name, not an empty text"},
                      UsageCase{"EmptyParvex", {"purge-parts-without-partno", "--parvex", ""},
                                "--parvex needs a name, not an empty text"},
                      UsageCase{"ServerAlone", {"purge-parts-without-partno", "--server", "s"},
                                "--server needs --database, --uid and --pwd as well; missing: --database, --uid, --pwd"},
                      UsageCase{"ServerWithoutPassword",
                                {"purge-parts-without-partno", "--server", "s", "--database", "d", "--uid", "sa"},
                                "missing: --pwd"},
                      UsageCase{"PriceListIsAFolder", {"clear-chunk-tables", "--pricelist", "/tmp"},
                                "--pricelist names the folder /tmp; give the database file in it"},
                      UsageCase{"ParvexIsAFolder", {"purge-parts-without-partno", "--parvex", "/tmp"},
                                "--parvex names the folder /tmp; give the database file in it"}),
    [](const auto& i) { return std::string(i.param.name); });

// Required options must be shown bare with their value placeholder, and the help must name the
// brand the executable was built for.
TEST(PrepCommand, HelpShowsRequiredOptionsWithTheirValuesAndTheBuildsBrand) {
  fixtures::TempDir dir;
  const Result r = RunPrep(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "--part-id ID --model TEXT\n")) << r.out;
  // A required option shown in brackets would read as optional.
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
    // A help line naming one of these brands must also say it follows the build's brand.
    for (const char* brand : {"FORD", "HONDA", "ISUZU"})
      if (Has(help, brand)) {
        EXPECT_TRUE(Has(help, "the build's brand")) << help;
      }
  }
}

// Builds the chunk tables from a single raw row with one chunk listed, then checks the progress
// text written to a pipe and the row landing in PriceList_1.
TEST(PrepCommand, BuildsTheChunkTablesAndShowsItsProgress) {
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", {{"Kind", "1"}, {"PartNO", "A-1"}, {"Price", 9}});
  fx.form.reset();  // the window of the fixture lets go of the file
  const Result r = RunPrep(fx.dir, {"build-chunk-tables", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  // Into a pipe: plain lines, the first step at once and the last state at the end.
  EXPECT_EQ(r.out.rfind("กำลังหา PartNO ซ้ำ\n", 0), 0u) << r.out;
  // The progress line holds the step, then (0), 100 % and the row's Kind and PartNO joined by a
  // dash, here 1 and A-1.
  EXPECT_TRUE(Has(r.out, "\nกำลังแยกรายการสินค้า  (0)  100 %  1-A-1")) << r.out;
  EXPECT_TRUE(Has(r.out, "build-chunk-tables: done\n")) << r.out;
  // No carriage return appears, so no line is redrawn in place when output goes to a pipe.
  EXPECT_FALSE(Has(r.out, "\r")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceList_1", "PartNO = 'A-1'"), 1);
}

// Two tools run one after another on the same file. First a part-number correction on PriceNew_1,
// then the merge of PriceList_New into PriceNew_1.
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
  // ' 12-34/5 ' became '12345': the outer blanks, the dash and the slash are gone.
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "PartNO = '12345'"), 1);
  r = RunPrep(fx.dir, {"merge-pricelist-new", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "PartNO = 'NEW-1'"), 1);
}

// isuzu-fill-kinds needs both --pricelist and --parvex. An empty price list built by
// BuildPrepPriceList is enough for it to finish with status 0.
TEST(PrepCommand, OpensBothDatabasesForAToolThatNeedsThem) {
  fixtures::TransferFixture fx;
  fixtures::BuildPrepPriceList(fx.priceListPath, {});
  fx.form.reset();
  const Result r =
      RunPrep(fx.dir, {"isuzu-fill-kinds", "--pricelist", fx.priceListPath, "--parvex", fx.parvexPath});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "isuzu-fill-kinds: done")) << r.out;
}

// Chunk 60 is listed with no PriceList_60 table behind it, so clearing fails part way. The test
// checks status 1, the error naming that table, the rollback notice and PriceList_1 keeping its
// row.
TEST(PrepCommand, AFailingToolEndsWithStatusOneAndItsError) {
  fixtures::PrepFixture fx({.chunksListed = {60}});
  fx.form.reset();
  fixtures::InsertValues(*fx.Db(), "PriceList_Count", {{"Count", 1}});
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD"}});
  const Result r = RunPrep(fx.dir, {"clear-chunk-tables", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "clear-chunk-tables failed: ")) << r.err;
  EXPECT_TRUE(Has(r.err, "PriceList_60")) << r.err;
  EXPECT_TRUE(Has(r.err, "\ncorrisel-prep: nothing was changed\n")) << r.err;
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 1);  // emptied before the missing table, then rolled back
  // A price-list path that does not exist is a tool failure (status 1), not a usage error (status
  // 2).
  const Result missing = RunPrep(fx.dir, {"clear-chunk-tables", "--pricelist", fx.dir.file("none.mdb")});
  EXPECT_EQ(missing.status, 1);
}

// Runs the Parvex upkeep tools, which need only the --parvex file. The purge deletes the part with
// an empty PartNO, and link-part-to-model adds a Pta_BrandCar row for part 1 under BrandID 7. A
// bad part id gives status 2, and once Brand no longer holds the build's brand the purge fails
// with status 1.
TEST(PrepCommand, RunsTheParvexUpkeepOnTheBrandOfTheBuild) {
  fixtures::TransferFixture fx;
  {
    auto db = fx.Parvex();
    fixtures::AddModelLinkTables(*db);
    // Part 2 has an empty PartNO, so only part 1 remains after the purge.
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

  // Renaming every brand removes the build's brand from Brand, so the tool's lookup of it fails.
  fx.Parvex()->Exec("UPDATE Brand SET BrandName = 'OTHER'");
  r = RunPrep(fx.dir, {"purge-parts-without-partno", "--parvex", fx.parvexPath});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "brand SUBARU was not found")) << r.err;
}

// Reaches the same Parvex file through ODBC, with --database carrying the file path for the SQLite
// ODBC driver. The test checks only that the purge took effect.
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
  // A single PriceList_New row of Kind G becomes a PriceNew_1 row with its price, and the progress
  // line ends with G-N-1.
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
  // Two fixtures: one supplies the Parvex file, the other the price list, and each lets go of its
  // file before the run.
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
  // '12 AB' was matched to the Parvex part whose FPartNO is '12AB', and the row received that
  // FPartNO and the part's PartNO '12-AB' as PartNew.
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "FPartNO = '12AB' And PartNew = '12-AB'"), 1);
}

// isuzu-kind-codes rewrites the Kind '1.00' as '1'.
TEST(PrepCommand, RewritesIsuzuKindCodes) {
  fixtures::PrepFixture fx;
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", {{"Kind", "1.00"}, {"PartNO", "A"}});
  fx.form.reset();
  const Result r = RunPrep(fx.dir, {"isuzu-kind-codes", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "กำลังแก้ไข Kind ของ ISUZU")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "Kind = '1'"), 1);
}

// strip-ename-stars turns 'ABC*' into 'ABC'. copy-pad-enames then writes the PriceNew_O name 'PAD
// A' onto the PriceNew_1 row of P1 and reports P9, for which PriceNew_1 has no row.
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
  // The report quotes each unmatched part number as PriceNew_O holds it, here 'P9', and ends its
  // line with a newline before the done line.
  EXPECT_TRUE(Has(r.out, "\nPriceNew_1 has no row of these part numbers of PriceNew_O (each as PriceNew_O writes "
                         "it between the quotes, looked up as written and without blanks, / and -); their names "
                         "were not written: 'P9'\n"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "copy-pad-enames: done\n")) << r.out;
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "EName = 'PAD A'"), 1);
}

// A price that is no number: the error names the table, the row, the column
// and the value, and the last statement shown is the read that gave it.
TEST(PrepCommand, APriceThatIsNoNumberIsNamedWithItsRow) {
  // The second row's Price is the text '12,50', which build-chunk-tables refuses as no amount. The
  // error names its ID 2, part number P2 and Kind K, followed by the last SQL statement, and
  // PriceList_1 stays empty.
  fixtures::PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    fixtures::InsertValues(*db, "PriceNew_1", {{"Kind", "K"}, {"PartNO", "P1"}, {"Price", 10}, {"Sale", 10}});
    fixtures::InsertValues(*db, "PriceNew_1", {{"Kind", "K"}, {"PartNO", "P2"}, {"Price", "12,50"}, {"Sale", 0}});
  }
  fx.form.reset();
  const Result r = RunPrep(fx.dir, {"build-chunk-tables", "--pricelist", fx.path});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "corrisel-prep: build-chunk-tables failed: PriceNew_1: Price holds the text '12,50' in the "
                         "row of ID 2 (part number P2, Kind K), which is no amount"))
      << r.err;
  // Only the start and end of the statement are checked, so the column list between them may grow.
  EXPECT_TRUE(Has(r.err, "\ncorrisel-prep: its last statement: Select Kind, PartNO, AKind_1, ")) << r.err;
  EXPECT_TRUE(Has(r.err, " From PriceNew_1\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "corrisel-prep: nothing was changed\n")) << r.err;
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 0);
}

// A tool holds its price-list file for its run: a second run on the same
// file is refused with a message naming the file, and nothing changes.
TEST(PrepCommand, AFileAnotherRunHoldsIsRefusedAndNothingChanges) {
  // The test process takes the hold itself through PriceListHold, as another run would, and the
  // tool is run while it is held.
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"PartNO", "OLD"}});
  fx.form.reset();
  {
    // The hold lasts to the end of this block, so the run after the block finds the file free and
    // clears PriceList_1.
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

// corrisel-prep started beside the test: its standard output a pipe the test
// reads as it comes, its standard error a file.
struct Child : fixtures::PrepProcess {
  // Starts the executable with standard error written to stderr.txt in dir. pid, ReadUntil, shown,
  // Wait and Err come from PrepProcess.
  Child(const fixtures::TempDir& dir, const std::vector<std::string>& args)
      : PrepProcess(CORRISEL_PREP_EXE, dir.file("stderr.txt"), args) {}
};

// Ctrl-C (SIGINT) or SIGTERM during a build: the tool stops after the row it
// is on, rolls back, says on a line of its own that it was stopped and that
// nothing was changed, and ends by the same signal, so that a shell loop
// over tools stops too. Every table is as it was before the run.
class PrepSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(PrepSignalTest, StopsRollsBackSaysSoAndEndsByTheSignal) {
  // 20000 generated raw rows over three listed chunks make the build long enough for the signal to
  // arrive mid-run, and the old PriceList_1 row makes any change visible.
  fixtures::PrepFixture fx({.chunksListed = {1, 2, 3}});
  {
    auto db = fx.Db();
    // One transaction keeps the 20000 inserts quick.
    db->Exec("BEGIN");
    for (int i = 1; i <= 20000; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    fixtures::InsertValues(*db, "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD"}});
    db->Exec("COMMIT");
  }
  fx.form.reset();
  // Snapshot of every table, taken after the fixture let go of the file and compared with the
  // tables after the signal.
  const auto before = fixtures::TableContents(fx.path);
  Child child(fx.dir, {"build-chunk-tables", "--pricelist", fx.path});
  ASSERT_GT(child.pid, 0);
  // The first progress line comes at once; the build then has many seconds to go.
  ASSERT_TRUE(child.ReadUntil("\n"));
  // GetParam() is SIGINT or SIGTERM, sent to the tool alone.
  ASSERT_EQ(kill(child.pid, GetParam()), 0);
  const int raw = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
  EXPECT_EQ(WTERMSIG(raw), GetParam());
  const std::string how = GetParam() == SIGINT ? "Ctrl-C (SIGINT)" : "SIGTERM";
  EXPECT_EQ(child.Err(), "corrisel-prep: build-chunk-tables was stopped by " + how + "; nothing was changed\n");
  EXPECT_FALSE(Has(child.shown, "done")) << child.shown;
  // The output ends with a newline, so no progress line is left unfinished when the stop notice is
  // printed.
  EXPECT_EQ(child.shown.back(), '\n');
  EXPECT_EQ(fixtures::TableContents(fx.path), before);
  // integrity_check reads 'ok' after the interrupted write.
  EXPECT_EQ(fixtures::SqliteFile(fx.path, false).Scalar("PRAGMA integrity_check").ToText(), "ok");
}

// A loop of the shell over several tools stops at the tool that Ctrl-C
// stopped: Ctrl-C reaches the whole process group of the terminal, and the
// shell ends its loop only when the tool ended by the signal (a tool that
// merely exited would have the loop go on with the next one).
TEST(PrepCommand, AShellLoopStopsAtTheToolThatCtrlCStopped) {
  // Skipped where /bin/bash cannot be run.
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash";
  fixtures::PrepFixture fx({.chunksListed = {1, 2, 3}});
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 1; i <= 20000; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    db->Exec("COMMIT");
  }
  fx.form.reset();
  const std::string after = fx.dir.file("after.txt");
  // The loop appends each tool's name to after.txt once that tool ends. The file existing
  // afterwards means bash went on past the first tool.
  const std::string loop = "for t in build-chunk-tables clear-chunk-tables; do " + ShellQuoted(CORRISEL_PREP_EXE) +
                           " $t --pricelist " + ShellQuoted(fx.path) + "; echo $t >> " + ShellQuoted(after) +
                           "; done";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t shell = fork();
  ASSERT_GE(shell, 0);
  // In the child: a process group of its own, standard output into the pipe, then bash; 127 if
  // exec fails.
  if (shell == 0) {
    setpgid(0, 0);  // a group of its own, as a terminal's foreground job
    dup2(fds[1], 1);
    close(fds[0]);
    execl("/bin/bash", "bash", "-c", loop.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The group is set in the parent as well, so it exists before kill(-shell) whichever process
  // runs first.
  setpgid(shell, shell);
  // The parent closes its write end so that read sees end of file once bash and the tool have
  // exited.
  close(fds[1]);
  std::string shown;
  char c;
  while (shown.find('\n') == std::string::npos && read(fds[0], &c, 1) == 1) shown += c;
  // The first output line shows the build has started. A negative pid sends SIGINT to every
  // process in the group, bash and the tool alike.
  ASSERT_EQ(kill(-shell, SIGINT), 0);  // Ctrl-C
  char buf[4096];
  // Drains the pipe until every writer has gone.
  while (read(fds[0], buf, sizeof buf) > 0) {
  }
  close(fds[0]);
  int raw = 0;
  ASSERT_EQ(waitpid(shell, &raw, 0), shell);
  EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT) << raw;
  // after.txt was never written, so bash did not reach echo.
  EXPECT_FALSE(std::ifstream(after).good()) << "the loop went on";
}

// Another program writing the price list makes the tool wait: it says so at
// once on a line of its own, naming the file, and goes on when the other
// program has finished. Ctrl-C ends such a wait at once.
TEST(PrepCommand, WaitsForAnotherProgramWritingTheFileAndSaysSo) {
  // Another connection holds a write lock with an uncommitted insert. The tool must announce its
  // wait and finish once COMMIT releases the lock. The second half sends Ctrl-C during the wait
  // instead.
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD"}});
  fx.form.reset();
  // Common start of the wait notice. The first half checks the whole line through its ending, the
  // second only this start.
  const std::string waits = "clear-chunk-tables waits for another program that is writing " + fx.path + " (up to 20 s";
  {
    // A second connection from the test process, whose BEGIN IMMEDIATE lock lasts until COMMIT.
    fixtures::SqliteFile other(fx.path, false);
    other.Exec("BEGIN IMMEDIATE");
    other.Exec("INSERT INTO PriceNew_Count (Count) VALUES (9)");
    Child child(fx.dir, {"clear-chunk-tables", "--pricelist", fx.path});
    ASSERT_TRUE(child.ReadUntil(waits + "; Ctrl-C ends the wait)\n")) << child.shown;
    other.Exec("COMMIT");
    const int raw = child.Wait();
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << child.Err();
    EXPECT_TRUE(Has(child.shown, "clear-chunk-tables: done\n")) << child.shown;
  }
  // The clearing ran after the lock was released, so PriceList_1 is empty.
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 0);

  // Second round: the row is put back and the lock taken again, this time held until after the
  // tool has ended.
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD"}});
  fixtures::SqliteFile other(fx.path, false);
  other.Exec("BEGIN IMMEDIATE");
  other.Exec("INSERT INTO PriceNew_Count (Count) VALUES (10)");
  Child child(fx.dir, {"clear-chunk-tables", "--pricelist", fx.path});
  ASSERT_TRUE(child.ReadUntil(waits)) << child.shown;
  ASSERT_EQ(kill(child.pid, SIGINT), 0);
  // It ends while the other program still holds the lock.
  const int raw = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
  EXPECT_EQ(WTERMSIG(raw), SIGINT);
  EXPECT_EQ(child.Err(), "corrisel-prep: clear-chunk-tables was stopped by Ctrl-C (SIGINT); nothing was changed\n");
  // The lock is released only after the tool has ended. PriceList_1 still holds its row, so the
  // stopped run changed nothing.
  other.Exec("COMMIT");
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 1);
}

// Runs PrepSignalTest once per signal, each instance named after its signal.
INSTANTIATE_TEST_SUITE_P(Signals, PrepSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& i) { return std::string(i.param == SIGINT ? "SIGINT" : "SIGTERM"); });

}  // namespace
