// The updates of the newest schemas "P.66 (Bar)" and "P.68 (Bar)": parts found
// by their key in Pta_<code>, written in the table of every brand their group
// lists, with name-dictionary ids, documents, price rows, sale remainders and
// model links; SUZUKI's part-number rewrite under "P.68 (Bar)".
#include <gtest/gtest.h>

#include "fixtures/parvex_families.h"
#include "fixtures/update_db.h"
#include "fixtures/update_support.h"
#include "update/update.h"

namespace {

using corrisel::UpdateRow;
using fixtures::MakeFullRow;
using fixtures::MakeUpdateRow;
using fixtures::Money;
using fixtures::PartRow;
using fixtures::SqliteFile;
using fixtures::StatementLog;
using fixtures::UpdateDb;
using fixtures::UpdateDbOptions;

// Pairs each label with its routine and with the table suffixes that label uses for brands 7, 45
// and 46: two digits under "P.66 (Bar)" and three under "P.68 (Bar)", as kP66 and kP68 give.
// rewritesSuzuki is true only for the label whose routine rewrites SUZUKI's part number.
struct LabelCase {
  const char* name;
  const char* label;
  fixtures::UpdateRoutine routine;
  std::string own;      // suffix of brand 7
  std::string brand45;  // suffix of brand 45
  std::string brand46;  // suffix of brand 46
  bool rewritesSuzuki;
};

// Lets gtest print a parameter as its label instead of as raw bytes in failure messages.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

const LabelCase kP66{"P66Bar", "P.66 (Bar)", corrisel::UpdateExistingPart_P66Bar, "07", "45", "46", false};
const LabelCase kP68{"P68Bar", "P.68 (Bar)", corrisel::UpdateExistingPart_P68Bar, "007", "045", "046", true};

// Part 901 of brand 7: kind 1, number AB-12 (key AB121), old texts and prices.
PartRow Part901(std::int16_t upRec = 0) { return fixtures::OldPart(901, "1", "AB-12", upRec); }

// Its document and three sale remainders: one undiscounted (settled by a new
// sale price), one discounted and one without a price.
void AddDocAndRemainders(SqliteFile& db, std::int32_t partId) {
  // The document row holds the part's old texts, so the tests can show which texts the routine
  // rewrites and which it keeps.
  db.Run("INSERT INTO Pta_Doc (Unnamed_RecID, PartID, Unnamed_BrandID, PartNO, EName, TName, Model) VALUES (1, ?, 7, 'AB-12', "
         "'OLD', 'เก่า', 'OLDMODEL')",
         {partId});
  // By the delete statement the P.68 list expects (Discount = 0 And Price > 0), only D1 qualifies.
  // D2 has a discount and D3 has no price, so a settled run leaves "D2,D3".
  db.Run("INSERT INTO DetailSaleRem VALUES (1, 'D1', ?, 1, 50, 0)", {partId});
  db.Run("INSERT INTO DetailSaleRem VALUES (2, 'D2', ?, 1, 50, 5)", {partId});
  db.Run("INSERT INTO DetailSaleRem VALUES (3, 'D3', ?, 1, 0, 0)", {partId});
}

// Each test stores its database in db_ before it calls Own, Doc or Counter, because those helpers
// read db_ and nothing else.
class NewestUpdate : public ::testing::TestWithParam<LabelCase> {
 protected:
  const LabelCase& c() { return GetParam(); }
  // Every database gets part 901's document and remainders first, and then the test's own
  // preparation, so a test's prepare can build on those rows.
  std::unique_ptr<UpdateDb> Db(std::vector<PartRow> parts, std::function<void(SqliteFile&)> prepare = {}) {
    UpdateDbOptions o;
    // prepare is captured by value because the lambda outlives this call inside the options passed
    // to UpdateDb.
    o.prepare = [prepare](SqliteFile& db) {
      AddDocAndRemainders(db, 901);
      if (prepare) prepare(db);
    };
    return std::make_unique<UpdateDb>(c().label, parts, o);
  }
  // Each run also checks that the routine left no recordset open, so every test checks this
  // without writing it out.
  void Run(UpdateDb& db, UpdateRow row) {
    c().routine(db.form(), row);
    fixtures::ExpectRecordsetsClosed(db.form());
  }
  // column may be an expression rather than a single column; for example, "Price || '/' || Sale"
  // reads back as "100/90".
  std::string Own(const std::string& column, std::int32_t partId = 901) {
    return db_->Text("SELECT " + column + " FROM Pta_" + c().own + " WHERE PartID = " + std::to_string(partId));
  }
  std::string Doc(const std::string& column) {
    return db_->Text("SELECT " + column + " FROM Pta_Doc WHERE PartID = 901");
  }
  // Reads a name-id counter. When it stays at 100 for ENameID or 200 for TNameID, no id was drawn;
  // the first id drawn is 101 or 201.
  std::string Counter(const std::string& name) {
    return db_->Text("SELECT LastID FROM LastID WHERE NameID = '" + name + "'");
  }
  std::unique_ptr<UpdateDb> db_;
};

// The part is open for text changes (UpRec 0), so it takes names with newly drawn dictionary ids,
// model, description, import, both prices and both display prices. The key and the part number
// stay as stored.
TEST_P(NewestUpdate, PartOpenForTextsTakesEveryValueOfTheRow) {
  db_ = Db({Part901()});
  Run(*db_, MakeFullRow("1", "AB-12"));

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"EName", "FILTER"},        {"ENameID", "101"},      {"ChrEName", "F"},
      {"TName", "ไส้กรอง"},        {"TNameID", "201"},      {"ChrTName", "ส"},
      {"Model", "SEDAN, WAGON"},  {"Description", "OIL FILTER"}, {"Import", "JP"},
      {"Price", "100"},           {"DisPrice", "100.-"},   {"Sale", "90"},
      {"DisSale", "90.-"},
      // Never written by the update.
      {"UpRec", "0"},             {"FPartNO", "AB121"},    {"FEName", "<null>"},
      {"FTName", "<null>"},       {"PartNO", "AB-12"}};
  for (const auto& [column, value] : expected) EXPECT_EQ(Own(column), value) << column;
  EXPECT_EQ(db_->Text("SELECT APrice || '/' || ASale FROM Pta_Alt_" + c().own + " WHERE AltID = 901"), "100/90");
  EXPECT_EQ(Doc("EName"), "FILTER");
  EXPECT_EQ(Doc("TName"), "ไส้กรอง");
  EXPECT_EQ(Doc("Model"), "SEDAN, WAGON");
  EXPECT_EQ(Doc("PartNO"), "AB-12");
  // Only the undiscounted remainder with a price goes.
  EXPECT_EQ(db_->Text("SELECT group_concat(Unnamed_DocNO) FROM DetailSaleRem"), "D2,D3");
  // "SEDAN, WAGON" gives one Pta_BrandCar link per model, so the count is two, and WAGON's link
  // carries ModelID 302.
  EXPECT_EQ(db_->Count("Pta_BrandCar", "PartID = 901"), 2);
  EXPECT_EQ(db_->Count("Pta_BrandCar", "PartID = 901 AND Unnamed_Model = 'WAGON' AND ModelID = 302"), 1);
  EXPECT_EQ(db_->Count("PriceList"), 0);
}

// UpRec 7 blocks every text write, but the prices, the display price, the remainder settling and
// the model links still go through. The counter staying at 100 shows that no name id was drawn.
TEST_P(NewestUpdate, PartWithUpRecKeepsItsTextsButTakesPricesAndLinks) {
  db_ = Db({Part901(7)});
  Run(*db_, MakeFullRow("1", "AB-12"));
  for (const auto& [column, value] : std::vector<std::pair<std::string, std::string>>{
           {"EName", "OLD"}, {"TName", "เก่า"}, {"Model", "OLDMODEL"}, {"Description", "<null>"},
           {"ENameID", "<null>"}, {"Price", "100"}, {"Sale", "90"}, {"DisPrice", "100.-"}, {"UpRec", "7"}})
    EXPECT_EQ(Own(column), value) << column;
  EXPECT_EQ(Doc("EName"), "OLD");
  EXPECT_EQ(Counter("ENameID"), "100");
  EXPECT_EQ(db_->Count("DetailSaleRem"), 2);
  EXPECT_EQ(db_->Count("Pta_BrandCar", "PartID = 901"), 2);
}

// Two parts with the row's key (the second kept from text changes by its
// UpRec): each takes the prices and its own model links.
TEST_P(NewestUpdate, EveryPartWithTheKeyIsUpdated) {
  // Part 906 is stored under the same key as 901, as the FPartNO check shows. Its UpRec 2 keeps
  // its old name while it still takes the prices and its links.
  PartRow second = fixtures::OldPart(906, "1", "AB 12", 2);
  db_ = Db({Part901(), second});
  Run(*db_, MakeFullRow("1", "AB-12"));
  for (std::int32_t id : {901, 906}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Own("FPartNO", id), "AB121");
    EXPECT_EQ(Own("Price || '/' || Sale", id), "100/90");
    EXPECT_EQ(db_->Count("Pta_BrandCar", "PartID = " + std::to_string(id)), 2);
  }
  EXPECT_EQ(Own("EName", 901), "FILTER");
  EXPECT_EQ(Own("EName", 906), "OLD");
}

// Row 950 exists only to serve as a dictionary entry. "OIL-FILTER" finds it under FEName
// 'OILFILTER', so the lookup compares the name with its separator dropped. Both ids are reused and
// neither counter moves.
TEST_P(NewestUpdate, NamesFoundInTheOwnDictionaryKeepTheirIds) {
  db_ = Db({Part901()}, [this](SqliteFile& db) {
    db.Exec("INSERT INTO Pta_" + c().own + " (PartID, FPartNO, FEName, ENameID, FTName, TNameID) "
            "VALUES (950, 'ZZ', 'OILFILTER', 55, 'ไส้กรอง', 66)");
  });
  UpdateRow row = MakeFullRow("1", "AB-12");
  row.EName = "OIL-FILTER";
  Run(*db_, row);
  EXPECT_EQ(Own("ENameID"), "55");
  EXPECT_EQ(Own("EName"), "OIL-FILTER");
  EXPECT_EQ(Own("TNameID"), "66");
  EXPECT_EQ(Counter("ENameID"), "100");
  EXPECT_EQ(Counter("TNameID"), "200");
}

// Brand 45 holds the part in its own table and is listed twice by the group;
// brand 46 is listed but its table lacks the part; member 905 carries the
// own brand. Brand 45's table also has a dictionary row for the name, which
// is not consulted.
void AddListedBrands(SqliteFile& db, const LabelCase& c) {
  // Builds the tables for brands 45 and 46. Part 901 is added to brand 45 only; brand 46 gets part
  // 999 instead.
  fixtures::ParvexOptions o;
  o.label = c.label;
  for (int brand : {45, 46}) {
    o.brandId = brand;
    fixtures::AddNewestBrandTables(db, o);
  }
  o.brandId = 45;
  fixtures::AddParts(db, o, {Part901()});
  // Brand 45's alternate price starts at 50, so the later check for 100 proves that this row was
  // written.
  db.Exec("INSERT INTO Pta_Alt_" + c.brand45 + " (AltID, APrice, AltNO) VALUES (901, 50, 'AB-12')");
  // A dictionary row for "FILTER" with id 77 in brand 45's table. The test expects 102 instead, so
  // the routine never reads it.
  db.Exec("INSERT INTO Pta_" + c.brand45 + " (PartID, FEName, ENameID) VALUES (960, 'FILTER', 77)");
  o.brandId = 46;
  fixtures::AddParts(db, o, {fixtures::OldPart(999, "1", "AB-12")});
  const std::string own = c.own;
  // Members 902 and 904 carry brand 45 and 903 carries brand 46. The group therefore lists brand
  // 45 twice, and the distinct brand query must fold the two into one.
  db.Exec("UPDATE Pta_" + own + " SET BrandID = 45 WHERE PartID IN (902, 904)");
  db.Exec("UPDATE Pta_" + own + " SET BrandID = 46 WHERE PartID = 903");
  // Each group row links part 901 to one member. The routine joins these rows on AltID to read
  // each member's BrandID from the own table.
  for (int member : {902, 903, 904, 905}) db.Run("INSERT INTO Pta_AltG_" + own + " VALUES (901, ?)", {member});
}

std::vector<PartRow> GroupParts() {
  return {Part901(), fixtures::OldPart(902, "", "M-2"), fixtures::OldPart(903, "", "M-3"),
          fixtures::OldPart(904, "", "M-4"), fixtures::OldPart(905, "", "M-5")};
}

// Both the own brand and brand 45 take the full row and get one verification select each. Brand 46
// is only queried.
TEST_P(NewestUpdate, EveryListedBrandHoldingThePartIsUpdatedAndVerified) {
  db_ = Db(GroupParts(), [this](SqliteFile& db) { AddListedBrands(db, c()); });
  StatementLog log(db_->form());
  Run(*db_, MakeFullRow("1", "AB-12"));

  const std::string t45 = "Pta_" + c().brand45;
  for (const std::string& table : {"Pta_" + c().own, t45}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(db_->Text("SELECT EName || '/' || Price || '/' || Sale FROM " + table + " WHERE PartID = 901"),
              "FILTER/100/90");
    EXPECT_EQ(log.StartingWith("Select PartID From " + table + " Where PartID = 901 And Price = 100 And Sale = 90")
                  .size(),
              1u);
  }
  // Each listed brand draws its own id for a name the own table lacks.
  EXPECT_EQ(Own("ENameID"), "101");
  // 102 follows the own table's 101, so both brands draw from one shared counter.
  EXPECT_EQ(db_->Text("SELECT ENameID FROM " + t45 + " WHERE PartID = 901"), "102");
  EXPECT_EQ(db_->Text("SELECT APrice FROM Pta_Alt_" + c().brand45 + " WHERE AltID = 901"), "100");
  // Brand 46 lacks the part: looked at, never written.
  EXPECT_EQ(log.StartingWith("Update Pta_" + c().brand46).size(), 0u);
  EXPECT_EQ(db_->Text("SELECT EName || '/' || Price FROM Pta_" + c().brand46 + " WHERE PartID = 999"), "OLD/50");
  // Brand 45 is written once, though two members carry it.
  EXPECT_EQ(log.StartingWith("Update " + t45 + " Set Price").size(), 1u);
}

TEST_P(NewestUpdate, SuzukiRewritesThePartNumberInAllThreeTables) {
  // Only the exact text "SUZUKI" turns on the rewrite. A trailing blank or a different case leaves
  // the stored "AB-12" unchanged.
  for (const char* brand : {"SUZUKI", "SUZUKI ", "Suzuki"}) {
    SCOPED_TRACE(brand);
    db_ = Db({Part901(7)});
    db_->form().strBrandName = brand;
    // The part number has blanks and lowercase letters but still yields the key AB121, so the part
    // is found. When rewritten, the number is stored exactly as the row gives it, even though
    // UpRec 7 blocks the texts.
    Run(*db_, MakeFullRow("1", " ab-12 "));
    const bool rewritten = c().rewritesSuzuki && std::string(brand) == "SUZUKI";
    const std::string partNo = rewritten ? " ab-12 " : "AB-12";
    EXPECT_EQ(Own("PartNO"), partNo);
    EXPECT_EQ(db_->Text("SELECT AltNO FROM Pta_Alt_" + c().own + " WHERE AltID = 901"), partNo);
    EXPECT_EQ(Doc("PartNO"), partNo);
    EXPECT_EQ(Own("FPartNO"), "AB121");
    EXPECT_EQ(Own("EName"), "OLD");  // UpRec still keeps the texts
  }
}

// SUZUKI's part number reaches the parts table and price row of every listed
// brand that holds the part, and the document once per such brand, whatever
// the part's UpRec and the names switch; a brand lacking the part is not written.
TEST_P(NewestUpdate, SuzukiRewriteReachesEveryListedBrandHoldingThePart) {
  // UpRec 3 and intUpdateNames 0 would block text writes, yet the part-number rewrite still
  // reaches both brands that hold the part.
  db_ = Db(GroupParts(), [this](SqliteFile& db) {
    AddListedBrands(db, c());
    db.Exec("UPDATE Pta_" + c().own + " SET UpRec = 3 WHERE PartID = 901");
  });
  db_->form().strBrandName = "SUZUKI";
  db_->form().intUpdateNames = 0;
  StatementLog log(db_->form());
  Run(*db_, MakeUpdateRow("1", "ab-12"));
  const std::string partNo = c().rewritesSuzuki ? "ab-12" : "AB-12";
  for (const std::string& suffix : {c().own, c().brand45}) {
    SCOPED_TRACE(suffix);
    EXPECT_EQ(db_->Text("SELECT PartNO FROM Pta_" + suffix + " WHERE PartID = 901"), partNo);
    EXPECT_EQ(db_->Text("SELECT AltNO FROM Pta_Alt_" + suffix + " WHERE AltID = 901"), partNo);
    EXPECT_EQ(db_->Text("SELECT FPartNO FROM Pta_" + suffix + " WHERE PartID = 901"), "AB121");
  }
  EXPECT_EQ(Doc("PartNO"), partNo);
  // The document is rewritten once for each brand that holds the part, here the own brand and
  // brand 45, which gives two identical statements.
  EXPECT_EQ(log.StartingWith("Update Pta_Doc Set PartNO = 'ab-12' Where PartID = 901").size(),
            c().rewritesSuzuki ? 2u : 0u);
  EXPECT_EQ(log.StartingWith("Update Pta_" + c().brand46).size(), 0u);
  EXPECT_EQ(db_->Text("SELECT PartNO FROM Pta_" + c().brand46 + " WHERE PartID = 999"), "AB-12");
}

// With both prices at 0, no price or alternate price is written, no remainder is deleted and no
// verification runs. The English name id is still written once, Price keeps its old 50, and the
// display price reads "100.-".
TEST_P(NewestUpdate, ZeroPricesWriteNoPriceAndNeedNoVerification) {
  db_ = Db({Part901()});
  StatementLog log(db_->form());
  UpdateRow row = MakeFullRow("1", "AB-12");
  row.Price = Money(0);
  row.Sale = Money(0);
  Run(*db_, row);
  for (const std::string& s : log.all())
    for (const char* part : {"Set Price", "Set APrice", "Set Sale", "Set ASale", "DetailSaleRem", "And Price",
                             "And Sale"})
      EXPECT_EQ(s.find(part), std::string::npos) << s;
  EXPECT_EQ(log.StartingWith("Update Pta_" + c().own + " Set ENameID").size(), 1u);
  EXPECT_EQ(Own("Price"), "50");
  EXPECT_EQ(Own("DisPrice"), "100.-");
  EXPECT_EQ(db_->Count("DetailSaleRem"), 3);
}

// With only Sale set, the verification names Sale alone and Price keeps 50. Only D1 is settled,
// which leaves two remainders.
TEST_P(NewestUpdate, SalePriceAloneSettlesRemaindersAndIsVerifiedAlone) {
  db_ = Db({Part901()});
  StatementLog log(db_->form());
  UpdateRow row = MakeUpdateRow("1", "AB-12");
  row.Sale = Money(80);
  Run(*db_, row);
  EXPECT_EQ(log.StartingWith("Select PartID From Pta_" + c().own + " Where PartID = 901").back(),
            "Select PartID From Pta_" + c().own + " Where PartID = 901 And Sale = 80");
  EXPECT_EQ(Own("Sale"), "80");
  EXPECT_EQ(Own("Price"), "50");
  EXPECT_EQ(db_->Count("DetailSaleRem"), 2);
}

// One row has a kind that no part carries, and the other has a blank number. Both rows are queued,
// and neither touches part 920 or creates a model link.
TEST_P(NewestUpdate, RowsThatMatchNothingAreQueued) {
  // Part 920 has an empty key: a blank part number must not reach it.
  PartRow keyless = fixtures::OldPart(920, "", "");
  db_ = Db({Part901(), keyless});
  {
    // The braces limit the Parvex handle's life to this single edit, before the routine runs.
    auto db = db_->fx.Parvex();
    db->Exec("UPDATE Pta_" + c().own + " SET FPartNO = '' WHERE PartID = 920");
  }
  UpdateRow unknown = MakeFullRow("2", "AB-12");
  UpdateRow blank = MakeUpdateRow("", "");
  blank.EName = "NEW";
  blank.Price = Money(100);
  Run(*db_, unknown);
  Run(*db_, blank);
  EXPECT_EQ(db_->Count("PriceList"), 2);
  // The queued row keeps the entry's own values: kind, part number as given, name and price.
  EXPECT_EQ(db_->Count("PriceList", "Kind = '2' AND PartNO = 'AB-12' AND EName = 'FILTER' AND Price = 100"), 1);
  EXPECT_EQ(Own("EName", 920), "OLD");
  EXPECT_EQ(Own("Price", 920), "50");
  EXPECT_EQ(db_->Count("Pta_BrandCar"), 0);
}

TEST_P(NewestUpdate, QuotesInTextsAreKept) {
  db_ = Db({Part901()});
  UpdateRow row = MakeFullRow("1", "AB-12");
  row.EName = "O'RING";
  row.Description = "6' HOSE";
  row.Model_1 = "D'MAX";
  Run(*db_, row);
  EXPECT_EQ(Own("EName"), "O'RING");
  EXPECT_EQ(Own("Description"), "6' HOSE");
  // The quote is doubled only inside this SQL literal; the stored model is D'MAX.
  EXPECT_EQ(db_->Count("Pta_BrandCar", "Unnamed_Model = 'D''MAX'"), 1);
  // The key drops the quote, so a part number holding one still finds the part.
  UpdateRow quoted = MakeUpdateRow("1", "AB'-12");
  quoted.Price = Money(70);
  Run(*db_, quoted);
  EXPECT_EQ(Own("Price"), "70");
}

// CaseName names each instance, giving P66Bar and P68Bar.
INSTANTIATE_TEST_SUITE_P(Labels, NewestUpdate, ::testing::Values(kP66, kP68), fixtures::CaseName{});

// Each failure ends the entry with an error that names what went wrong.
struct Failure {
  const char* name;
  std::function<void(SqliteFile&, const LabelCase&)> prepare;
  // Sets the entry's own brand to a number that the label's tables cannot name.
  bool brandWithoutSuffix;  // brand 100 under "P.66 (Bar)", 1000 under "P.68 (Bar)"
  // "<label>", "<brand>" and "<table>" are placeholders that the test replaces for each label
  // before searching the message.
  std::vector<std::string> inMessage;
  // When true, the log may contain only Select statements, meaning the failure was found before
  // any write.
  bool nothingWritten;
};

void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }

// Runs every failure under both labels, through Combine below.
class NewestUpdateFailure : public ::testing::TestWithParam<std::tuple<LabelCase, Failure>> {};

TEST_P(NewestUpdateFailure, EndsTheEntryWithANamedError) {
  const auto& [label, failure] = GetParam();
  UpdateDbOptions o;
  // The structured bindings are captured through init-captures because a C++17 lambda cannot
  // capture them directly.
  o.prepare = [&label = label, &failure = failure](SqliteFile& db) {
    AddDocAndRemainders(db, 901);
    if (failure.prepare) failure.prepare(db, label);
  };
  UpdateDb db(label.label, {Part901()}, o);
  // 1000 under "P.68 (Bar)" and 100 under "P.66 (Bar)" are the brands that have no suffix,
  // according to the Failure comment.
  const std::string brand = label.rewritesSuzuki ? "1000" : "100";
  if (failure.brandWithoutSuffix) db.form().lngBrandID = std::stoi(brand);
  StatementLog log(db.form());
  UpdateRow row = MakeFullRow("1", "AB-12");
  // If the routine returns normally, FAIL() returns from the test, so the nothingWritten check
  // runs only after an exception.
  try {
    label.routine(db.form(), row);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    std::string what = e.what();
    for (std::string expected : failure.inMessage) {
      if (expected == "<label>") expected = label.label;
      if (expected == "<brand>") expected = brand;
      if (expected == "<table>") expected = "Pta_" + label.own;
      EXPECT_NE(what.find(expected), std::string::npos) << what << " lacks " << expected;
    }
  }
  // rfind(..., 0) == 0 tests whether a statement begins with "Select".
  if (failure.nothingWritten) {
    for (const std::string& s : log.all())
      EXPECT_TRUE(s.rfind("Select", 0) == 0) << s;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Labels, NewestUpdateFailure,
    ::testing::Combine(
        ::testing::Values(kP66, kP68),
        ::testing::Values(
            Failure{"NoTableSuffix", nullptr, true, {"<label>", "<brand>", "AB-12"}, true},
            // A member of the group carries a brand the label's tables cannot name.
            Failure{"ListedBrandWithoutSuffix",
                    [](SqliteFile& db, const LabelCase& c) {
                      // Member 902 carries the unnamed brand and is then linked into part 901's
                      // group. The error therefore comes from the listed brand, not from the own
                      // one, and earlier writes are allowed.
                      db.Exec("INSERT INTO Pta_" + c.own + " (UpRec, PartID, FPartNO, BrandID) VALUES (0, 902, 'M2', " +
                              (c.rewritesSuzuki ? "1000" : "100") + ")");
                      db.Exec("INSERT INTO Pta_AltG_" + c.own + " VALUES (901, 902)");
                    },
                    false, {"<label>", "<brand>", "AB-12"}, false},
            Failure{"NoEnglishNameId",
                    [](SqliteFile& db, const LabelCase&) { fixtures::SetCounter(db, "ENameID", -1); },
                    false, {"ENameID", "AB-12"}, false},
            Failure{"NoThaiNameId",
                    [](SqliteFile& db, const LabelCase&) { fixtures::SetCounter(db, "TNameID", 0x7fffffff); },
                    false, {"TNameID", "AB-12"}, false},
            // The database keeps putting the old price back.
            Failure{"PricesNeverReadBack",
                    [](SqliteFile& db, const LabelCase& c) {
                      // The trigger puts Price back to 50 after every update, so the read-back
                      // never matches. The error is expected to name the table, the part number
                      // and "3 attempts".
                      db.Exec("CREATE TRIGGER KeepPrice AFTER UPDATE OF Price ON Pta_" + c.own +
                              " BEGIN UPDATE Pta_" + c.own + " SET Price = 50 WHERE PartID = NEW.PartID; END");
                    },
                    false, {"<table>", "AB-12", "3 attempts"}, false})),
    [](const auto& info) {
      // The instance name joins the two case names, for example P68Bar_NoTableSuffix.
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace

namespace {

// Every statement of one entry, in order, as the routine builds it (the
// counters' own statements left out): SUZUKI under "P.68 (Bar)".
TEST(NewestUpdateStatements, SuzukiEntryUnderP68Bar) {
  // Part 901 has UpRec 0 and the brand name is exactly SUZUKI, so under "P.68 (Bar)" every branch
  // runs: model lookups, the group query, the rewrite, names, prices and remainders.
  UpdateDb db("P.68 (Bar)", {fixtures::OldPart(901, "1", "AB-12")});
  db.form().strBrandName = "SUZUKI";
  StatementLog log(db.form());
  UpdateRow row = MakeFullRow("1", "AB-12");
  // With Model_3 emptied, only SEDAN remains, giving one model lookup, one Pta_ModelID insert and
  // one Pta_BrandCar link.
  row.Model_3 = "";
  corrisel::UpdateExistingPart_P68Bar(db.form(), row);
  std::vector<std::string> seen;
  for (const std::string& s : log.all())
    if (s.rfind("Select NameID, LastID", 0) != 0 && s.rfind("UPDATE LastID", 0) != 0) seen.push_back(s);
  const std::vector<std::string> expected = {
      "Select UpRec, PartID From Pta_007 Where FPartNO = 'AB121'",
      "Select Count(PartID) As Rec_Count From Pta_007 Where FPartNO = 'AB121'",
      "Select UpRec, PartID From Pta_007 Where FPartNO = 'AB121'",
      "Select Distinct ModelID From Pta_ModelID Where FBModel = 'SUZUKISEDAN' ",
      "Select ModelID From Pta_ModelID Where ModelID = 301",
      "Insert Into Pta_ModelID Values( 0, 7, 301, 'SUZUKISEDAN', 'SEDAN', 'SEDAN', '', 0 )",
      "Update Pta_ModelID Set FBModel = 'SUZUKISEDAN' Where ModelID = 301",
      "Insert Into Pta_BrandCar Values( 901, 7, 301, 'SUZUKI', 'SEDAN' )",
      "Select Count(PartID) Rec_Count From Pta_AltG_007 Where PartID = 901",
      "Select Distinct BrandID From Pta_AltG_007 Inner Join Pta_007 On Pta_AltG_007.AltID = Pta_007.PartID Where "
      "Pta_AltG_007.PartID = 901",
      "Update Pta_007 Set PartNO = 'AB-12' Where PartID = 901",
      "Update Pta_Alt_007 Set AltNO = 'AB-12' Where AltID = 901",
      "Update Pta_Doc Set PartNO = 'AB-12' Where PartID = 901",
      "Select ENameID From Pta_007 Where FEName = 'FILTER' ",
      "Update Pta_007 Set ENameID = 101, ChrEName = 'F', EName = 'FILTER' Where PartID = 901",
      "Update Pta_Doc Set EName = 'FILTER' Where PartID = 901",
      "Select TNameID From Pta_007 Where FTName = 'ไส้กรอง' ",
      "Update Pta_007 Set TNameID = 201, ChrTName = 'ส', TName = 'ไส้กรอง' Where PartID = 901",
      "Update Pta_Doc Set TName = 'ไส้กรอง' Where PartID = 901",
      "Update Pta_007 Set Model = 'SEDAN' Where PartID = 901",
      "Update Pta_Doc Set Model = 'SEDAN' Where PartID = 901",
      "Update Pta_007 Set Description = 'OIL FILTER' Where PartID = 901",
      "Update Pta_007 Set Import = 'JP' Where PartID = 901",
      "Update Pta_007 Set Price = 100 Where PartID = 901",
      "Update Pta_Alt_007 Set APrice = 100 Where AltID = 901",
      "Update Pta_007 Set DisPrice = '100.-' Where PartID = 901",
      "Update Pta_007 Set Sale = 90 Where PartID = 901",
      "Update Pta_Alt_007 Set ASale = 90 Where AltID = 901",
      "Delete From DetailSaleRem Where PartID = 901 And Discount = 0 And Price > 0",
      "Update Pta_007 Set DisSale = '90.-' Where PartID = 901",
      "Select PartID From Pta_007 Where PartID = 901 And Price = 100 And Sale = 90"};
  // The comparison covers the whole sequence, so a reordered step fails the test as surely as a
  // missing one.
  EXPECT_EQ(seen, expected);
}

}  // namespace
