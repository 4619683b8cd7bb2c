// What a tool on Parvex makes sure of before it changes anything: a schema
// label it knows (the error gives the one found), a label whose parts table
// it works on, and, for a link, a part the brand has.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/prep_command.h"
#include "fixtures/parvex_models.h"
#include "fixtures/prep_fixture.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "prep/tools.h"

namespace {

using corrisel::ToolRunResult;
using fixtures::TransferFixture;

struct PrepRun {
  int status;
  std::string out, err;
};

// corrisel-prep in this process, on the Parvex file of `fx` (and a price
// list of its folder for the tools that read one).
PrepRun Prep(TransferFixture& fx, const std::string& tool) {
  std::vector<std::string> args = {tool, "--parvex", fx.parvexPath};
  if (corrisel::FindPrepTool(tool)->needs & corrisel::PrepTool::kPriceList) {
    fixtures::BuildPrepPriceList(fx.priceListPath, {});
    args.insert(args.end(), {"--pricelist", fx.priceListPath});
  }
  std::ostringstream out, err;
  const int status = corrisel::RunPrepCommand(args, fx.dir.path().string(), out, err, 0).status;
  return {status, out.str(), err.str()};
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

struct LabelCase {
  const char* name;
  std::string tool;
  std::string label;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class ToolOnAnotherLabel : public ::testing::TestWithParam<LabelCase> {};

// The tools that read Pta<BrandID> are refused on the two labels whose parts
// are in Pta_<code>, before the run: the message names the label found and
// the labels the tool works on, and neither file changes.
TEST_P(ToolOnAnotherLabel, IsRefusedBeforeTheRunNamingTheLabels) {
  const LabelCase& c = GetParam();
  fixtures::ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  fixtures::AddParts(*fx.Parvex(), o, {{1, "G", ""}, {2, "G", "A-2"}});
  fx.form.reset();
  const PrepRun r = Prep(fx, c.tool);
  const auto parvex = fixtures::TableContents(fx.parvexPath);
  EXPECT_EQ(r.status, corrisel::kExitFailed);
  EXPECT_TRUE(Has(r.err, "corrisel-prep: " + c.tool + " failed: " + c.tool +
                             " works on the brand's parts table Pta<BrandID>, which a Parvex database of label " +
                             c.label + " does not have"))
      << r.err;
  // Every other label, in the order of the table; none of the two.
  EXPECT_TRUE(Has(r.err, "it works on the labels Ver 3.1 SQL, V.31, V.32,")) << r.err;
  EXPECT_TRUE(Has(r.err, ", P.64 (Bar), P.65 (Bar), D.47 (Bar)\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "corrisel-prep: nothing was changed\n")) << r.err;
  EXPECT_FALSE(Has(r.err, "no such table")) << r.err;
  EXPECT_FALSE(Has(r.out, "done")) << r.out;
  EXPECT_EQ(fixtures::TableContents(fx.parvexPath), parvex);
  EXPECT_EQ(fx.Parvex()->Count(fixtures::PartsTable(o)), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolOnAnotherLabel,
    ::testing::Values(LabelCase{"PurgeOnP68", "purge-parts-without-partno", "P.68 (Bar)"},
                      LabelCase{"PurgeOnP66", "purge-parts-without-partno", "P.66 (Bar)"},
                      LabelCase{"IsuzuKindsOnP68", "isuzu-fill-kinds", "P.68 (Bar)"},
                      LabelCase{"HondaOnP66", "fix-partno-honda", "P.66 (Bar)"}),
    [](const auto& i) { return std::string(i.param.name); });

// A label the program does not know: the message gives what System holds.
TEST(ToolOnParvex, AnUnknownLabelIsNamedInTheError) {
  const struct {
    std::string stored;
    std::string said;
  } cases[] = {{"P.99 (Bar)", "it holds 'P.99 (Bar)'"}, {"  ", "it holds none"}};
  for (const auto& c : cases) {
    TransferFixture fx;
    fx.Parvex()->Run("UPDATE System SET Ver = ?", {c.stored});
    fx.form.reset();
    const PrepRun r = Prep(fx, "purge-parts-without-partno");
    EXPECT_EQ(r.status, corrisel::kExitFailed);
    EXPECT_TRUE(Has(r.err, "the Parvex database has no known schema label (table System, column Ver): " + c.said))
        << r.err;
  }
}

// A link for a part that the brand's parts table does not hold is refused,
// naming the id, and nothing is written: no model, no link, no number drawn.
class LinkToAMissingPart : public ::testing::TestWithParam<std::string> {};

TEST_P(LinkToAMissingPart, IsRefusedNamingTheIdWithNothingWritten) {
  fixtures::ParvexOptions o;
  o.label = GetParam();
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::AddModelLinkTables(*db);
    fixtures::AddParts(*db, o, {{11, "G", "P11"}});
    fixtures::SetCounter(*db, "ModelID", 40);
  }
  const std::string parts = fixtures::PartsTable(o);
  for (const std::string& model : {std::string("OUTBACK"), std::string("")}) {
    const auto before = fixtures::TableContents(fx.parvexPath);
    const ToolRunResult r =
        fixtures::RunAsCorriselPrep(*fx.form, "link-part-to-model", {{"part-id", "99"}, {"model", model}});
    EXPECT_EQ(r.ending, ToolRunResult::Ending::kFailed) << model;
    EXPECT_TRUE(Has(r.message, parts + " holds no part with PartID 99 (brand SUBARU): no link was written"))
        << r.message;
    EXPECT_EQ(fixtures::TableContents(fx.parvexPath), before) << model;
  }
  // The part the brand has is linked.
  const ToolRunResult r =
      fixtures::RunAsCorriselPrep(*fx.form, "link-part-to-model", {{"part-id", "11"}, {"model", "OUTBACK"}});
  EXPECT_EQ(r.ending, ToolRunResult::Ending::kDone) << r.message;
  EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar", "PartID = 11 And ModelID = 41"), 1);
}

INSTANTIATE_TEST_SUITE_P(Labels, LinkToAMissingPart, ::testing::Values("V.31", "P.68 (Bar)"),
                         [](const auto& i) { return fixtures::LabelTestName("", i.param); });

}  // namespace
