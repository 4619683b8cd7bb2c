// New vehicle models reach the model dictionary Pta_ModelID of a Parvex
// database whose dictionary columns, apart from ModelID and FBModel, are named
// as the database pleases: a whole transfer on "P.66 (Bar)" and "P.68 (Bar)",
// through the embedded engine and through the SQL Server connection string,
// and the preparation tool link-part-to-model, called directly and through
// its command line. Each adds a dictionary row that the model lookup finds
// again (FBModel the search key of brand and model), its links and one step
// of the counter per model; doing it again changes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/prep_command.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/parvex_models.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

const std::string kDone = "เสร็จแล้วจ้า";

std::string Text(const ado::Value& v) { return v.IsNull() ? "<null>" : v.IsEmpty() ? "<none>" : v.ToText(); }

std::vector<std::string> Lines(SqliteFile& db, const std::string& sql) {
  std::vector<std::string> out;
  for (const auto& row : db.Rows(sql)) {
    std::string line;
    for (const auto& v : row) line += (line.empty() ? "" : "|") + Text(v);
    out.push_back(line);
  }
  return out;
}

// The model tables and the model counter, row by row: what a second run must
// leave as it is.
std::vector<std::string> ModelState(SqliteFile& db) {
  std::vector<std::string> lines;
  for (const char* table : {"Pta_ModelID", "Pta_BrandCar", "Pta_Model"})
    for (const std::string& line : Lines(db, std::string("SELECT * FROM ") + table + " ORDER BY rowid"))
      lines.push_back(std::string(table) + "|" + line);
  lines.push_back("ModelID|" + Text(db.Scalar("SELECT LastID FROM LastID WHERE NameID = 'ModelID'")));
  return lines;
}

// A dictionary row of the fixture in the order the program writes it: 0,
// brand, ModelID, brand and model, FBModel, model, '', 0.
std::string DictionaryRow(int modelId, const std::string& model) {
  return "0|7|" + std::to_string(modelId) + "|SUBARU" + model + "|" + corrisel::MakeSearchKey("SUBARU" + model) +
         "|" + model + "||0";
}

// A model of another brand already in the dictionary: no new row may touch it.
void AddOtherBrandsModel(SqliteFile& db) {
  db.Exec("INSERT INTO Pta_ModelID VALUES (0, 9, 50, 'ISUZUDMAX', 'ISUZUDMAX', 'DMAX', '', 0)");
}
const char* const kOtherBrandsModel = "0|9|50|ISUZUDMAX|ISUZUDMAX|DMAX||0";

struct TransferCase {
  const char* name;
  const char* label;
  bool sqlServer;
};

void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

class ModelDictionaryTransfer : public ::testing::TestWithParam<TransferCase> {
 protected:
  void SetUp() override {
    // The driver list must be in place before the first ODBC use of the process.
    OdbcDriver::Get();
    if (GetParam().sqlServer && !OdbcDriver::Get().available()) GTEST_SKIP() << "SQLite ODBC driver not installed";
    ParvexOptions o;
    o.label = GetParam().label;
    t = std::make_unique<TransferFixture>(o);
    auto db = t->Parvex();
    const std::vector<PartRow> parts = {{1, "G", "11111", 100, 110, 0, "FILTER", "ไส้กรอง", "OLD"}};
    AddParts(*db, t->options, parts);
    AddPartCopies(*db, t->options, parts);
    SetPartCounters(*db, t->options, 100);
    AddOtherBrandsModel(*db);
    if (GetParam().sqlServer) t->UseSqlServer();
  }

  bool InsertsLinks() const { return std::string(GetParam().label) == "P.68 (Bar)"; }

  // Part 1 takes two new models through the update. Under "P.68 (Bar)" the
  // new part 22222 takes a third through the insertion; "P.66 (Bar)" links
  // no new part.
  void BuildList() {
    PriceRow matched = NamedPriceRow("G", "11111", 150, 160);
    matched.Model[0] = "OUTBACK";
    matched.Model[1] = "LEGACY B4";
    std::vector<PriceRow> rows = {matched};
    if (InsertsLinks()) {
      PriceRow fresh = NamedPriceRow("G", "22222", 80, 90);
      fresh.Model[0] = "FORESTER";
      rows.push_back(fresh);
    }
    BuildPriceList(t->priceListPath, {{1, rows}});
  }

  void Click() {
    t->host.messages.clear();
    corrisel::cmdUpDate_Click(*t->form);
    ASSERT_EQ(t->host.messages.size(), 1u);
    EXPECT_EQ(t->host.messages.back().text, kDone) << t->host.messages.back().details;
  }

  std::unique_ptr<TransferFixture> t;
};

TEST_P(ModelDictionaryTransfer, AddsNewModelsOnceAndFindsThemAgain) {
  BuildList();
  Click();

  auto db = t->Parvex();
  // Part 1's models in the order of its row, then the new part's.
  std::vector<std::string> dictionary = {kOtherBrandsModel, DictionaryRow(101, "OUTBACK"),
                                         DictionaryRow(102, "LEGACY B4")};
  std::vector<std::string> links = {"1|7|101|SUBARU|OUTBACK", "1|7|102|SUBARU|LEGACY B4"};
  if (InsertsLinks()) {
    dictionary.push_back(DictionaryRow(103, "FORESTER"));
    links.push_back("101|7|103|SUBARU|FORESTER");  // the new part, PartID 101
    EXPECT_EQ(Text(db->Scalar("SELECT PartNO FROM Pta_007 WHERE PartID = 101")), "22222-G");
  }
  EXPECT_EQ(Lines(*db, "SELECT * FROM Pta_ModelID ORDER BY rowid"), dictionary);
  EXPECT_EQ(Lines(*db, "SELECT * FROM Pta_BrandCar ORDER BY rowid"), links);
  EXPECT_EQ(Text(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'ModelID'")), InsertsLinks() ? "103" : "102");
  // The lookup of a later transfer finds each model by its key.
  for (const char* model : {"OUTBACK", "LEGACY B4"})
    EXPECT_EQ(db->Count("Pta_ModelID", "FBModel = '" + corrisel::MakeSearchKey(std::string("SUBARU") + model) + "'"),
              1)
        << model;

  const std::vector<std::string> before = ModelState(*db);
  Click();
  EXPECT_EQ(ModelState(*t->Parvex()), before);
}

INSTANTIATE_TEST_SUITE_P(Labels, ModelDictionaryTransfer,
                         ::testing::Values(TransferCase{"P68Bar", "P.68 (Bar)", false},
                                           TransferCase{"P66Bar", "P.66 (Bar)", false},
                                           TransferCase{"P68BarSqlServer", "P.68 (Bar)", true},
                                           TransferCase{"P66BarSqlServer", "P.66 (Bar)", true}),
                         [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

// link-part-to-model on a database of an older label (model tables added)
// and on one of the newest, called as a procedure and as a command.
struct ToolCase {
  const char* name;
  const char* label;
  bool command;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ModelDictionaryTool : public ::testing::TestWithParam<ToolCase> {
 protected:
  void SetUp() override {
    ParvexOptions o;
    o.label = GetParam().label;
    t = std::make_unique<TransferFixture>(o);
    auto db = t->Parvex();
    AddModelLinkTables(*db);
    fixtures::AddParts(*db, o, {{11, "G", "P11"}, {12, "G", "P12"}});
    SetCounter(*db, "ModelID", 40);
    AddOtherBrandsModel(*db);
    if (!GetParam().command) t->OpenConnections();
  }

  void Link(std::int32_t partId, const std::string& model) {
    if (!GetParam().command) {
      std::string text = model;
      EXPECT_EQ(corrisel::LinkPartToModel(*t->form, partId, text), 0);
      return;
    }
    std::ostringstream out, err;
    const int status = corrisel::RunPrepCommand(
        {"link-part-to-model", "--parvex", t->parvexPath, "--part-id", std::to_string(partId), "--model", model},
        t->dir.path().string(), out, err, 0).status;
    EXPECT_EQ(status, corrisel::kExitDone) << err.str();
  }

  std::unique_ptr<TransferFixture> t;
};

TEST_P(ModelDictionaryTool, AddsANewModelOnceAndFindsItAgain) {
  Link(11, "LEGACY B4");

  auto db = t->Parvex();
  EXPECT_EQ(Lines(*db, "SELECT * FROM Pta_ModelID ORDER BY rowid"),
            (std::vector<std::string>{kOtherBrandsModel, DictionaryRow(41, "LEGACY B4")}));
  EXPECT_EQ(Lines(*db, "SELECT * FROM Pta_BrandCar"), std::vector<std::string>{"11|7|41|SUBARU|LEGACY B4"});
  EXPECT_EQ(Lines(*db, "SELECT * FROM Pta_Model"), std::vector<std::string>{"11|41"});
  EXPECT_EQ(Text(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'ModelID'")), "41");

  // The same link again changes nothing; another part with the model written
  // otherwise gets its links to the same model.
  const std::vector<std::string> before = ModelState(*db);
  Link(11, "LEGACY B4");
  EXPECT_EQ(ModelState(*t->Parvex()), before);
  Link(12, "LEGACY-B4");
  EXPECT_EQ(Lines(*t->Parvex(), "SELECT PartID, ModelID FROM Pta_Model ORDER BY PartID"),
            (std::vector<std::string>{"11|41", "12|41"}));
  EXPECT_EQ(t->Parvex()->Count("Pta_ModelID"), 2);
}

INSTANTIATE_TEST_SUITE_P(Labels, ModelDictionaryTool,
                         ::testing::Values(ToolCase{"V31", "V.31", false}, ToolCase{"P68Bar", "P.68 (Bar)", false},
                                           ToolCase{"V31Command", "V.31", true},
                                           ToolCase{"P68BarCommand", "P.68 (Bar)", true}),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

}  // namespace
