// Links of a part to its vehicle models: the model dictionary, the links of
// part, brand and model, and the placeholder rows of a part without models.
#include <gtest/gtest.h>

#include "fixtures/parvex_models.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/update_support.h"
#include "insert/later/insert_later.h"

namespace {

using corrisel::LinkPartToModels;
using corrisel::ModelTexts;
using fixtures::ParvexOptions;
using fixtures::TransferFixture;

ParvexOptions P68() {
  ParvexOptions o;
  o.label = "P.68 (Bar)";
  o.brandId = 7;
  return o;
}

class ModelLinks : public ::testing::Test {
 protected:
  ModelLinks() : fx(P68()) { fx.OpenConnections(); }

  corrisel::frmBrisvale& form() { return *fx.form; }
  long Count(const std::string& table, const std::string& where = "") {
    return fx.Parvex()->Count(table, where);
  }
  std::vector<std::vector<ado::Value>> Rows(const std::string& sql) { return fx.Parvex()->Rows(sql); }
  std::string Counter(const std::string& name) {
    return fx.Parvex()->Scalar("SELECT LastID FROM LastID WHERE NameID = '" + name + "'").ToText();
  }
  void Link(std::int32_t partId, ModelTexts models) {
    LinkPartToModels(form(), partId, models, "12-345");
    fixtures::ExpectRecordsetsClosed(form());
  }
  // "partId|brandId|modelId|brand|model" for every link, in rowid order.
  std::vector<std::string> Links() {
    std::vector<std::string> out;
    for (const auto& r : Rows("SELECT PartID, BrandID, ModelID, Unnamed_BrandCar, Unnamed_Model FROM Pta_BrandCar ORDER BY rowid"))
      out.push_back(r[0].ToText() + "|" + r[1].ToText() + "|" + r[2].ToText() + "|" + r[3].ToText() + "|" +
                    r[4].ToText());
    return out;
  }

  TransferFixture fx;
};

ModelTexts Only(std::size_t slot, const std::string& model) {
  ModelTexts m;
  m[slot] = model;
  return m;
}

TEST_F(ModelLinks, BlankModelsGivePlaceholderLinksOnce) {
  ModelTexts blanks;
  blanks[4] = "   ";
  Link(501, blanks);
  Link(501, blanks);
  EXPECT_EQ(Links(), (std::vector<std::string>{"501|7|0|SUBARU|"}));
  EXPECT_EQ(Count("Pta_Model", "PartID = 501 AND ModelID = 0"), 1);
  EXPECT_EQ(Count("Pta_Model"), 1);
  EXPECT_EQ(Count("Pta_ModelID"), 0);
  EXPECT_EQ(Counter("ModelID"), "300");
}

TEST_F(ModelLinks, PartWithARealLinkGetsOnlyTheMissingModelRow) {
  Link(501, Only(0, "IMPREZA"));
  Link(501, ModelTexts{});
  EXPECT_EQ(Links(), (std::vector<std::string>{"501|7|301|SUBARU|IMPREZA"}));
  EXPECT_EQ(Count("Pta_Model", "PartID = 501"), 1);
}

TEST_F(ModelLinks, ModelAlreadyInTheDictionaryIsLinkedWithoutACounterStep) {
  {
    auto db = fx.Parvex();
    db->Exec("INSERT INTO Pta_ModelID VALUES (0, 7, 42, 'SUBARUFORESTER', 'SUBARUFORESTER', 'FORESTER', '', 0)");
  }
  Link(501, Only(2, "FORESTER"));
  EXPECT_EQ(Links(), (std::vector<std::string>{"501|7|42|SUBARU|FORESTER"}));
  EXPECT_EQ(Count("Pta_ModelID"), 1);
  EXPECT_EQ(Counter("ModelID"), "300");
}

// The row written for a new model carries the key the lookup uses, so the
// model is found again, also under another spelling of its separators.
TEST_F(ModelLinks, NewModelIsFoundAgainByTheNextCall) {
  ModelTexts models;
  models[2] = "LEGACY B4";
  models[6] = "OUTBACK";
  Link(501, models);
  Link(502, Only(0, "LEGACY-B4"));
  EXPECT_EQ(Links(), (std::vector<std::string>{"501|7|301|SUBARU|LEGACY B4", "501|7|302|SUBARU|OUTBACK",
                                               "502|7|301|SUBARU|LEGACY-B4"}));
  EXPECT_EQ(Count("Pta_ModelID"), 2);
  EXPECT_EQ(Counter("ModelID"), "302");
  // The eight values in the order the row wrote them.
  const auto dictionary = Rows("SELECT * FROM Pta_ModelID WHERE ModelID = 301");
  ASSERT_EQ(dictionary.size(), 1u);
  std::vector<std::string> values;
  for (const auto& v : dictionary[0]) values.push_back(v.ToText());
  EXPECT_EQ(values, (std::vector<std::string>{"0", "7", "301", "SUBARULEGACY B4", "SUBARULEGACYB4",
                                              "LEGACY B4", "", "0"}));
}

// The rows carry each model text as passed; only the lookup key drops its
// blanks and separators, so spellings of one model share one dictionary row
// and one link, which keeps the first spelling.
struct SpellingCase {
  const char* name;
  ModelTexts models;
  std::vector<std::string> links;       // "modelId|model"
  std::vector<std::string> dictionary;  // "modelId|BModel|FBModel|Model"
};

class ModelSpellings : public ModelLinks, public ::testing::WithParamInterface<SpellingCase> {};

void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ModelSpellings, RowsKeepTheTextAndShareTheKey) {
  const SpellingCase& c = GetParam();
  Link(501, c.models);
  std::vector<std::string> links;
  for (const auto& r : Rows("SELECT ModelID, Unnamed_Model FROM Pta_BrandCar ORDER BY rowid"))
    links.push_back(r[0].ToText() + "|" + r[1].ToText());
  EXPECT_EQ(links, c.links);
  std::vector<std::string> dictionary;
  for (const auto& r : Rows("SELECT ModelID, Unnamed_BModel, FBModel, Unnamed_Model FROM Pta_ModelID ORDER BY rowid"))
    dictionary.push_back(r[0].ToText() + "|" + r[1].ToText() + "|" + r[2].ToText() + "|" + r[3].ToText());
  EXPECT_EQ(dictionary, c.dictionary);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelSpellings,
    ::testing::Values(
        SpellingCase{"TwoSpellingsInOneCall",
                     {"LEGACY B4", "", " LEGACY-B4 "},
                     {"301|LEGACY B4"},
                     {"301|SUBARULEGACY B4|SUBARULEGACYB4|LEGACY B4"}},
        SpellingCase{"BlanksAroundTheText",
                     {"", " IMPREZA "},
                     {"301| IMPREZA "},
                     {"301|SUBARU IMPREZA |SUBARUIMPREZA| IMPREZA "}},
        SpellingCase{"OnlySeparators", {"-"}, {"301|-"}, {"301|SUBARU-|SUBARU|-"}}),
    fixtures::CaseName{});

TEST_F(ModelLinks, ExistingLinkWritesNothing) {
  Link(501, Only(0, "IMPREZA"));
  fixtures::StatementLog log(form());
  Link(501, Only(0, "IMPREZA"));
  EXPECT_TRUE(log.StartingWith("Insert").empty());
  EXPECT_EQ(Links().size(), 1u);
}

TEST_F(ModelLinks, QuotesInModelAndBrandAreKept) {
  form().strBrandName = "MITSU'S";
  Link(501, Only(0, "D'MAX"));
  Link(502, Only(0, "D'MAX"));
  EXPECT_EQ(Links(), (std::vector<std::string>{"501|7|301|MITSU'S|D'MAX", "502|7|301|MITSU'S|D'MAX"}));
}

TEST_F(ModelLinks, CounterWithoutANumberIsAnError) {
  {
    auto db = fx.Parvex();
    fixtures::SetCounter(*db, "ModelID", -1);
  }
  try {
    LinkPartToModels(form(), 501, Only(0, "IMPREZA"), "12-345");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("ModelID"), std::string::npos) << what;
    EXPECT_NE(what.find("12-345"), std::string::npos) << what;
  }
  EXPECT_EQ(Count("Pta_ModelID"), 0);
  EXPECT_EQ(Count("Pta_BrandCar"), 0);
}

// The model tables as the preparation tools' databases have them: a model
// that the transfer adds is found again by the next link, as the tools find
// theirs.
TEST(ModelLinksOnToolTables, NewModelIsFoundAgain) {
  ParvexOptions o;
  o.label = "V.31";
  o.brandId = 7;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    fixtures::AddModelLinkTables(*db);
  }
  fx.OpenConnections();
  LinkPartToModels(*fx.form, 501, Only(0, "IMPREZA"), "12-345");
  LinkPartToModels(*fx.form, 502, Only(1, "IMPREZA"), "12-346");
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Pta_ModelID"), 1);
  EXPECT_EQ(db->Count("Pta_BrandCar", "ModelID = 1"), 2);
}

}  // namespace
