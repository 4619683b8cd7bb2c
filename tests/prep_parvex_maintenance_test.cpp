// Upkeep of the brand's Parvex parts: one part linked to one vehicle model,
// and the purge of parts without a part number.
#include <gtest/gtest.h>

#include "fixtures/parvex_models.h"
#include "fixtures/prep_fixture.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "prep/prep.h"

namespace {

using fixtures::TransferFixture;

// The brand's parts 11 and 12 (unless the test makes its own parts) and the
// model tables, with the connections open.
struct ModelFixture : TransferFixture {
  // Makes the model tables and, unless told not to, parts 11 and 12 in the brand's parts table,
  // all before OpenConnections, so the form's connections open on a file that already holds them.
  // PurgeFixture passes false and writes its own parts into Pta7.
  explicit ModelFixture(bool withParts = true) {
    auto db = Parvex();
    fixtures::AddModelLinkTables(*db);
    if (withParts) fixtures::AddParts(*db, options, {{11, "G", "P11"}, {12, "G", "P12"}});
    OpenConnections();
  }
  // Joins each row's values as text with "|" between them, so an empty last column leaves a
  // trailing bar, as in "11|7|0|SUBARU|".
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& r : Parvex()->Rows(sql)) {
      std::string line;
      for (const auto& v : r) line += (line.empty() ? "" : "|") + v.ToText();
      out.push_back(line);
    }
    return out;
  }
  // Takes the model by value, so a caller's string is never cleaned here; the test that checks the
  // cleaned text calls LinkPartToModel directly with its own variable.
  std::int16_t Link(std::int32_t part, std::string model) {
    return corrisel::LinkPartToModel(*form, part, model);
  }
};

// Blank and empty models both give ModelID 0, and the second call adds no second row to either
// link table.
TEST(LinkPartToModel, ABlankModelGivesThePlaceholderLinksOnce) {
  ModelFixture fx;
  EXPECT_EQ(fx.Link(11, "  "), 0);
  EXPECT_EQ(fx.Link(11, ""), 0);
  EXPECT_EQ(fx.Rows("Select * From Pta_BrandCar"), std::vector<std::string>{"11|7|0|SUBARU|"});
  EXPECT_EQ(fx.Rows("Select * From Pta_Model"), std::vector<std::string>{"11|0"});
  // Any link of the part for this brand, whatever its model, stops them.
  fx.Parvex()->Exec("INSERT INTO Pta_BrandCar VALUES (12, 7, 5, 'SUBARU', 'X')");
  // Part 12 already has a brand link under model 5, so no placeholder is written for it.
  fx.Link(12, "");
  EXPECT_EQ(fx.Parvex()->Count("Pta_Model", "PartID = 12"), 0);
  // The lookup recordset must be closed after the call.
  EXPECT_EQ(fx.form->rsFind->State(), 0);
}

// The counter stands at 40, so the new model draws 41. The dictionary row keeps the brand plus the
// cleaned model, and a key with the blanks removed as well: "SUBARUForestersXT".
TEST(LinkPartToModel, ANewModelIsNumberedOnceAndFoundAgainByItsKey) {
  ModelFixture fx;
  fixtures::SetCounter(*fx.Parvex(), "ModelID", 40);
  std::string model = " Forester's XT ";
  corrisel::LinkPartToModel(*fx.form, 11, model);
  EXPECT_EQ(model, "Forester s XT");  // the caller's text comes back cleaned
  EXPECT_EQ(fx.Rows("Select * From Pta_ModelID"),
            std::vector<std::string>{"0|7|41|SUBARUForester s XT|SUBARUForestersXT|Forester s XT||0"});
  EXPECT_EQ(fx.Rows("Select * From Pta_BrandCar"), std::vector<std::string>{"11|7|41|SUBARU|Forester s XT"});
  EXPECT_EQ(fx.Rows("Select * From Pta_Model"), std::vector<std::string>{"11|41"});
  // The same part and model again writes nothing and draws no number; another
  // part with the model written differently gets only its links.
  fx.Link(11, "Forester s XT");
  // "Forester-s/XT" reduces to the same key "SUBARUForestersXT", so the model is found, while
  // Pta_BrandCar keeps the text as it was given.
  fx.Link(12, "Forester-s/XT");
  EXPECT_EQ(fx.Parvex()->Count("Pta_ModelID"), 1);
  // The counter is still 41, so neither repeat call drew a number.
  EXPECT_EQ(fx.Parvex()->Scalar("Select LastID From LastID Where NameID = 'ModelID'").ToLong(), 41);
  EXPECT_EQ(fx.Rows("Select * From Pta_BrandCar Order By PartID"),
            (std::vector<std::string>{"11|7|41|SUBARU|Forester s XT", "12|7|41|SUBARU|Forester-s/XT"}));
  EXPECT_EQ(fx.Rows("Select * From Pta_Model Order By PartID"), (std::vector<std::string>{"11|41", "12|41"}));
}

// The row with ModelID 9 is found by its key, and no LastID row for ModelID is ever created.
TEST(LinkPartToModel, FindsADictionaryRowThatTheTransferWrote) {
  ModelFixture fx;
  fx.Parvex()->Exec("INSERT INTO Pta_ModelID VALUES (0, 7, 9, 'SUBARUBRZ', 'SUBARUBRZ', 'BRZ', '', 0)");
  fx.Link(11, "BRZ");
  EXPECT_EQ(fx.Rows("Select ModelID From Pta_BrandCar"), std::vector<std::string>{"9"});
  EXPECT_EQ(fx.Parvex()->Count("LastID", "NameID = 'ModelID'"), 0);
}

TEST(LinkPartToModel, ACounterThatGivesNoNumberIsAnErrorAndNothingIsWritten) {
  // Counters of -1 and -7 give no usable id; each must raise an error naming ModelID and leave all
  // three tables empty and rsFind closed.
  for (const ado::Value& last : {ado::Value(-1), ado::Value(-7)}) {
    ModelFixture fx;
    fixtures::SetCounter(*fx.Parvex(), "ModelID", last);
    try {
      fx.Link(11, "BRZ");
      FAIL() << "no error";
    } catch (const ado::Error& e) {
      EXPECT_NE(std::string(e.what()).find("ModelID"), std::string::npos) << e.what();
    }
    EXPECT_EQ(fx.Parvex()->Count("Pta_ModelID"), 0);
    EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar"), 0);
    EXPECT_EQ(fx.Parvex()->Count("Pta_Model"), 0);
    EXPECT_EQ(fx.form->rsFind->State(), 0);
  }
}

// The apostrophe stays in the stored brand name but drops out of the key: "O'KAY" with "M1" gives
// "OKAYM1". Ordering by ModelID puts the placeholder row, id 0, first.
TEST(LinkPartToModel, QuotesInTheBrandNameAreDoubled) {
  ModelFixture fx;
  fx.form->strBrandName = "O'KAY";
  fx.Link(11, "");
  fx.Link(11, "M1");
  EXPECT_EQ(fx.Rows("Select Unnamed_BrandCar, Unnamed_Model From Pta_BrandCar Order By ModelID"),
            (std::vector<std::string>{"O'KAY|", "O'KAY|M1"}));
  EXPECT_EQ(fx.Rows("Select FBModel From Pta_ModelID"), std::vector<std::string>{"OKAYM1"});
}

// The dictionary the tool shares with the transfer, numbered by one counter
// for every brand: ModelIDs 1 and 3 to 7 held (5 by another brand), and a
// model under ModelID 0 where an earlier program's counter failed. Two parts
// are linked to the model, then the first once more.
struct SharedDictionaryCase {
  const char* name;
  int counter;  // LastID of "ModelID"; 0: no counter row
  std::string model;
  std::string gave;                       // the held id the counter gives; empty: no error
  std::vector<std::string> links;         // Pta_BrandCar "PartID|ModelID|Model"
  std::vector<std::string> modelRows;     // Pta_Model "PartID|ModelID"
  std::vector<std::string> newDictionary;  // dictionary rows beyond the seeded ones, "ModelID|FBModel"
};

void PrintTo(const SharedDictionaryCase& c, std::ostream* os) { *os << c.name; }

class LinkPartToModelSharedDictionary : public ::testing::TestWithParam<SharedDictionaryCase> {};

TEST_P(LinkPartToModelSharedDictionary, NeverRewritesOrRepeatsAModel) {
  const SharedDictionaryCase& c = GetParam();
  ModelFixture fx;
  {
    auto db = fx.Parvex();
    db->Exec("INSERT INTO Pta_ModelID VALUES (0, 7, 0, 'SUBARUALL', 'SUBARUALL', 'ALL', '', 0), "
             "(0, 7, 1, 'SUBARUBRZ', 'SUBARUBRZ', 'BRZ', '', 0), "
             "(0, 7, 3, 'SUBARUIMPREZA', 'SUBARUIMPREZA', 'IMPREZA', '', 0), "
             "(0, 7, 4, 'SUBARUFORESTER', 'SUBARUFORESTER', 'FORESTER', '', 0), "
             "(0, 9, 5, 'TOYOTAVIOS', 'TOYOTAVIOS', 'VIOS', '', 0), "
             "(0, 7, 6, 'SUBARULEGACY', 'SUBARULEGACY', 'LEGACY', '', 0), "
             "(0, 7, 7, 'SUBARUXV', 'SUBARUXV', 'XV', '', 0)");
    // A counter of 0 leaves the LastID table without a ModelID row.
    if (c.counter > 0) fixtures::SetCounter(*db, "ModelID", c.counter);
  }
  const std::string dictionary = "Select ModelID || '|' || Unnamed_BrandID || '|' || FBModel || '|' || Unnamed_Model From Pta_ModelID";
  const std::vector<std::string> seeded = fx.Rows(dictionary + " Order By rowid");

  // When the counter's next id is already held, the error names that id and Pta_ModelID, and the
  // seeded rows and both link tables stay as they were.
  if (!c.gave.empty()) {
    try {
      fx.Link(11, c.model);
      FAIL() << "no error";
    } catch (const ado::Error& e) {
      for (const std::string& part : {"Counter ModelID gave " + c.gave, std::string("Pta_ModelID")})
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what() << " lacks " << part;
    }
    EXPECT_EQ(fx.Rows(dictionary + " Order By rowid"), seeded);
    EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar"), 0);
    EXPECT_EQ(fx.Parvex()->Count("Pta_Model"), 0);
    EXPECT_EQ(fx.form->rsFind->State(), 0);
    return;
  }
  // The third call repeats part 11 and must add no row anywhere.
  fx.Link(11, c.model);
  fx.Link(12, c.model);
  fx.Link(11, c.model);
  EXPECT_EQ(fx.Rows("Select PartID || '|' || ModelID || '|' || Unnamed_Model From Pta_BrandCar Order By PartID"), c.links);
  EXPECT_EQ(fx.Rows("Select PartID || '|' || ModelID From Pta_Model Order By PartID"), c.modelRows);
  EXPECT_EQ(fx.Rows("Select ModelID || '|' || FBModel From Pta_ModelID Where rowid > 7 Order By rowid"),
            c.newDictionary);
  // The seeded rows are as they were.
  EXPECT_EQ(fx.Rows(dictionary + " Where rowid <= 7 Order By rowid"), seeded);
}

// CounterBehind: 2 gives 3, held by IMPREZA. NoCounterRow: the next id is 1, held by BRZ.
// CounterAhead: 7 gives the free id 8. "A-L L" reduces to the key SUBARUALL, so it finds the model
// under id 0 and never touches the counter at 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkPartToModelSharedDictionary,
    ::testing::Values(
        SharedDictionaryCase{"CounterBehind", 2, "OUTBACK", "3", {}, {}, {}},
        SharedDictionaryCase{"NoCounterRow", 0, "OUTBACK", "1", {}, {}, {}},
        SharedDictionaryCase{"CounterAhead",
                             7,
                             "OUTBACK",
                             "",
                             {"11|8|OUTBACK", "12|8|OUTBACK"},
                             {"11|8", "12|8"},
                             {"8|SUBARUOUTBACK"}},
        // A model the dictionary holds draws no number, however far behind the counter is.
        SharedDictionaryCase{"KnownModelCounterBehind", 2, "IMPREZA", "", {"11|3|IMPREZA", "12|3|IMPREZA"},
                             {"11|3", "12|3"}, {}},
        SharedDictionaryCase{"ModelUnderIdZero", 300, "ALL", "", {"11|0|ALL", "12|0|ALL"}, {"11|0", "12|0"}, {}},
        SharedDictionaryCase{"ModelUnderIdZeroOtherSpelling", 300, "A-L L", "", {"11|0|A-L L", "12|0|A-L L"},
                             {"11|0", "12|0"}, {}}),
    [](const auto& i) { return std::string(i.param.name); });

// Seeds no parts; Parts writes rows straight into Pta7, the table of brand 7.
struct PurgeFixture : ModelFixture {
  PurgeFixture() : ModelFixture(false) {}
  void Parts(const std::vector<std::pair<int, ado::Value>>& parts) {
    auto db = Parvex();
    for (const auto& [id, no] : parts) db->Run("INSERT INTO Pta7 (PartID, PartNO) VALUES (?, ?)", {id, no});
  }
  std::vector<std::string> Ids(const std::string& sql) { return Rows(sql); }
};

// Parts 2 and 3 have empty numbers and go; the null of part 4 keeps it. Alt7 loses AltIDs 2 and 3,
// and AltG7 loses every pair that names 2 or 3, leaving only 1-5.
TEST(PurgePartsWithoutPartNo, DeletesThePartsTheirAlternatesAndGroupPairs) {
  PurgeFixture fx;
  fx.Parts({{1, "A"}, {2, ""}, {3, ""}, {4, ado::Value::Null()}, {5, "B"}});
  {
    auto db = fx.Parvex();
    for (int id : {2, 3, 5}) db->Run("INSERT INTO Alt7 (AltID, AltNO) VALUES (?, 'x')", {id});
    for (auto [p, a] : {std::pair{1, 2}, {2, 5}, {5, 3}, {1, 5}})
      db->Run("INSERT INTO AltG7 (PartID, AltID) VALUES (?, ?)", {p, a});
    fixtures::SetCounter(*db, "Pta7", 100);
  }
  corrisel::PurgePartsWithoutPartNo(*fx.form);
  EXPECT_EQ(fx.Ids("Select PartID From Pta7 Order By PartID"), (std::vector<std::string>{"1", "4", "5"}));
  EXPECT_EQ(fx.Ids("Select AltID From Alt7"), std::vector<std::string>{"5"});
  EXPECT_EQ(fx.Ids("Select PartID || '-' || AltID From AltG7"), std::vector<std::string>{"1-5"});
  // The counter falls from 100 to 5, the highest PartID left.
  EXPECT_EQ(fx.Ids("Select LastID From LastID Where NameID = 'Pta7'"), std::vector<std::string>{"5"});
  // The list recordset must be closed after the purge.
  EXPECT_EQ(fx.form->rsList->State(), 0);
  // A second run deletes nothing more.
  corrisel::PurgePartsWithoutPartNo(*fx.form);
  EXPECT_EQ(fx.Parvex()->Count("Pta7"), 3);
}

struct CounterCase {
  const char* name;
  std::vector<std::pair<int, ado::Value>> parts;
  bool withCounter;
  std::vector<std::string> counter;  // LastID rows of Pta7 afterwards
};

class PurgeCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(PurgeCounterTest, SetsTheCounterToTheHighestPartLeft) {
  const CounterCase& c = GetParam();
  PurgeFixture fx;
  fx.Parts(c.parts);
  if (c.withCounter) fixtures::SetCounter(*fx.Parvex(), "Pta7", 50);
  corrisel::PurgePartsWithoutPartNo(*fx.form);
  EXPECT_EQ(fx.Ids("Select LastID From LastID Where NameID = 'Pta7'"), c.counter);
}

// EmptyTableLeavesIt: the only part is purged, so no highest id exists and the counter keeps 50.
// NoCounterRow: the purge creates no counter row.
INSTANTIATE_TEST_SUITE_P(
    Counter, PurgeCounterTest,
    ::testing::Values(CounterCase{"LoweredToTheHighest", {{3, "A"}, {9, "B"}}, true, {"9"}},
                      CounterCase{"EmptyTableLeavesIt", {{3, ""}}, true, {"50"}},
                      CounterCase{"NoCounterRow", {{3, "A"}}, false, {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(PurgePartsWithoutPartNo, APartThatSurvivesItsDeleteStopsThePurge) {
  PurgeFixture fx;
  fx.Parts({{2, ""}});
  // RAISE(IGNORE) makes the delete skip the row without an error, so the purge has to notice that
  // part 2 is still there.
  fx.Parvex()->Exec("CREATE TRIGGER keep BEFORE DELETE ON Pta7 BEGIN SELECT RAISE(IGNORE); END");
  try {
    corrisel::PurgePartsWithoutPartNo(*fx.form);
    FAIL() << "no error";
  } catch (const ado::Error& e) {
    EXPECT_NE(std::string(e.what()).find("Pta7"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("PartID 2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(fx.form->rsList->State(), 0);
}

// No parts table exists for brand 99, so the purge throws, and it must still leave rsList closed.
TEST(PurgePartsWithoutPartNo, AMissingPartTableStopsItWithNothingLeftOpen) {
  PurgeFixture fx;
  fx.form->lngBrandID = 99;
  EXPECT_THROW(corrisel::PurgePartsWithoutPartNo(*fx.form), ado::Error);
  EXPECT_EQ(fx.form->rsList->State(), 0);
}

}  // namespace
