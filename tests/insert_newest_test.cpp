// New-part insertion of "P.66 (Bar)" and "P.68 (Bar)": part-and-kind keys,
// part rows and price rows value by value, name-dictionary ids, barcode rows
// and model links (P.68 only), groups, staged-row deletes, and the errors
// that keep a row staged.
#include <gtest/gtest.h>

#include <map>

#include "fixtures/transfer_fixture.h"
#include "fixtures/update_support.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "insert/later/insert_later.h"

namespace {

using ado::Value;
using fixtures::ParvexOptions;
using fixtures::SqliteFile;
using fixtures::TransferFixture;

// A staged row: the given columns, every other text empty and prices 0.
using Staged = std::map<std::string, Value>;

// Builds one positional INSERT over every PriceList column in the table's own order, so the row
// fits whatever columns the fixture created. BrandID always takes the argument, even when `given`
// names it, because that test comes first. Price and Sale default to 0 and every other column to
// empty text.
void Stage(SqliteFile& db, std::int32_t brand, const Staged& given) {
  const std::vector<std::string> columns = db.Columns("PriceList");
  std::vector<Value> v;
  std::string marks;
  for (const std::string& c : columns) {
    // One placeholder per column: three columns give "?, ?, ?", matching the values pushed in the
    // same loop.
    marks += marks.empty() ? "?" : ", ?";
    if (c == "BrandID") v.emplace_back(std::int64_t{brand});
    else if (given.count(c)) v.push_back(given.at(c));
    else if (c == "Price" || c == "Sale") v.emplace_back(0);
    else v.emplace_back("");
  }
  // The values bind by position, so `v` must follow `columns` exactly.
  db.Run("INSERT INTO PriceList VALUES (" + marks + ")", v);
}

// The staged row of the value-by-value cases: kind 1, a part number with a
// blank, a first alternate, an English name with a comma, no Thai name, a
// model with "*", and a second model.
Staged FullRow() {
  // Per the cases below, "12-345 A" with kind 1 becomes the key "12345A-1" (separators kept only
  // under SUZUKI). The comma in "OIL, FILTER" is stored as a blank, and "SEDAN*" is stored as
  // "SEDAN".
  return {{"Kind", "1"},          {"PartNO", "12-345 A"},  {"AltNO_1", "12-34B"},  {"AKind_1", ""},
          {"EName", "OIL, FILTER"}, {"TName", ""},          {"Model_1", "SEDAN*"}, {"Model_3", "WAGON"},
          {"Description", "D"},   {"Import", "JP"},        {"Price", 100},        {"DisPrice", "100.-"},
          {"Sale", 90},           {"DisSale", "90.-"}};
}

using Columns = std::vector<std::pair<std::string, std::string>>;

struct InsertCase {
  const char* name;
  const char* label;
  std::int32_t brandId;
  const char* brandName;
  std::string suffix;
  std::string mainKey;
  std::string slotKey;
  Columns mainPart;  // Pta_<code> of the main part, beyond the columns every case checks
  Columns mainAlt;   // Pta_Alt_<code> of the main part
  // True only for the P.68 cases: those also write Pta_BarCode and the model tables.
  bool barcodeAndLinks;
};

// Lets gtest name a failing case by `name` instead of dumping the struct's bytes.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

// Uses the same date helper as the insert, so Unnamed_DateAdd can be compared as text.
std::string Today() { return std::to_string(corrisel::TodayThaiDateNumber()); }

// Columns of the fixture's tables; those named Unnamed_ are known to the
// program only by their position.
Columns P68Part(const std::string& brand) {
  return {{"UpRec", "0"},
          {"Unnamed_Active", "1"},
          {"Unnamed_BrandCar", brand},
          {"Unnamed_Genuine", "แท้"},
          {"Unnamed_Location", ""},
          {"Description", "D"},
          {"Model", "SEDAN"},
          {"Import", "JP"},
          {"Unnamed_PriceType", "1"},
          {"Unnamed_Qty", "0"},
          {"Unnamed_Spec", ""},
          {"Unnamed_DateAdd", Today()}};
}
// Description, Model and Import stay empty here even though the staged row has them: the P.66 part
// row holds none of these values.
Columns P66Part(const std::string& brand) {
  return {{"UpRec", "0"},           {"Unnamed_Active", "1"},       {"Unnamed_BrandCar", brand},
          {"Unnamed_Genuine", "แท้เบิกห้าง"}, {"Description", ""},         {"Model", ""},
          {"Import", ""},           {"Unnamed_PriceType", "1"},    {"Unnamed_Qty", "0"},
          {"Unnamed_DateAdd", Today()}};
}

const Columns kP68Alt = {
    {"Unnamed_AltType", "0"}, {"Unnamed_RecNo", "0"}, {"Unnamed_Genuine", "แท้"}, {"Unnamed_Qty", "0"}};
const Columns kP66Alt = {
    {"Unnamed_AltType", "0"}, {"Unnamed_Genuine", "แท้เบิกห้าง"}, {"Unnamed_AKind", ""}, {"Unnamed_Qty", "0"}};

// The fixture depends on the parameter, so each test builds it in SetUpFixture. `fx` is null until
// that call, and every helper below dereferences it.
class NewestInsert : public ::testing::TestWithParam<InsertCase> {
 protected:
  void SetUpFixture(const InsertCase& c) {
    ParvexOptions o;
    o.label = c.label;
    o.brandId = c.brandId;
    o.brandName = c.brandName;
    fx = std::make_unique<TransferFixture>(o);
    fx->OpenConnections();
  }
  // A chunk of 3 shows up as "_3" in the progress text checked below. Any label other than "P.68
  // (Bar)" runs the P.66 member.
  void Insert() {
    std::int16_t chunk = 3;
    if (std::string(GetParam().label) == "P.68 (Bar)")
      corrisel::InsertNewParts_P68Bar(*fx->form, chunk);
    else
      corrisel::InsertNewParts_P66Bar(*fx->form, chunk);
    fixtures::ExpectRecordsetsClosed(*fx->form);
  }
  std::string Text(const std::string& sql) {
    auto rows = fx->Parvex()->Rows(sql);
    if (rows.empty()) return "<none>";
    return rows[0][0].IsNull() ? "<null>" : rows[0][0].ToText();
  }
  // Runs one query per column, so a failure names the exact table, column and id.
  void ExpectColumns(const std::string& table, const std::string& idColumn, int id, const Columns& columns) {
    for (const auto& [column, value] : columns)
      EXPECT_EQ(Text("SELECT " + column + " FROM " + table + " WHERE " + idColumn + " = " + std::to_string(id)),
                value)
          << table << "." << column << " of " << id;
  }
  long Count(const std::string& table, const std::string& where = "") { return fx->Parvex()->Count(table, where); }

  std::unique_ptr<TransferFixture> fx;
};

TEST_P(NewestInsert, WritesEveryValueOfTheNewParts) {
  const InsertCase& c = GetParam();
  SetUpFixture(c);
  Stage(*fx->Parvex(), c.brandId, FullRow());
  Insert();

  const std::string parts = "Pta_" + c.suffix;
  const std::string alts = "Pta_Alt_" + c.suffix;
  // Two parts are expected: one for the main number and one for the AltNO_1 slot.
  ASSERT_EQ(Count(parts), 2);
  // Both parts share the row's names, their ids and first characters; the
  // Thai name falls back to the cleaned English one.
  for (int id : {1001, 1002}) {
    SCOPED_TRACE(id);
    const std::string key = id == 1001 ? c.mainKey : c.slotKey;
    // The search key is the key with its separators dropped; for example, "12345-1" gives "123451"
    // in the statement test.
    ExpectColumns(parts, "PartID", id,
                  {{"BrandID", std::to_string(c.brandId)}, {"PartNO", key},
                   {"FPartNO", corrisel::MakeSearchKey(key)}, {"ENameID", "101"}, {"TNameID", "201"},
                   {"ChrEName", "O"}, {"FEName", "OILFILTER"}, {"EName", "OIL  FILTER"}, {"ChrTName", "O"},
                   {"FTName", "OILFILTER"}, {"TName", "OIL  FILTER"}, {"Price", "100"}, {"DisPrice", "100.-"},
                   {"Sale", "90"}, {"DisSale", "90.-"}});
    ExpectColumns(parts, "PartID", id, c.mainPart);
    ExpectColumns(alts, "AltID", id,
                  {{"Unnamed_BrandID", std::to_string(c.brandId)}, {"AltNO", key}, {"APrice", "100"}, {"ASale", "90"}});
    ExpectColumns(alts, "AltID", id, c.mainAlt);
  }
  // Barcode rows and model links exist only for the P.68 label. The other cases expect every one
  // of those tables empty.
  if (c.barcodeAndLinks) {
    ExpectColumns(parts, "PartID", 1001, {{"Unnamed_BarCode", c.mainKey}});
    ExpectColumns(alts, "AltID", 1001, {{"Unnamed_BarCode", c.mainKey}});
    // group_concat follows insertion order, so the main part's barcode row must come before the
    // slot's.
    EXPECT_EQ(Text("SELECT group_concat(Unnamed_PartID || '/' || Unnamed_BrandID || '/' || Unnamed_BarCode) FROM Pta_BarCode"),
              "1001/" + std::to_string(c.brandId) + "/" + c.mainKey + ",1002/" + std::to_string(c.brandId) + "/" +
                  c.slotKey);
    // Both parts link SEDAN and WAGON; the second part finds the models the first added.
    EXPECT_EQ(Text("SELECT group_concat(PartID || ':' || ModelID || ':' || Unnamed_Model) FROM Pta_BrandCar"),
              "1001:301:SEDAN,1001:302:WAGON,1002:301:SEDAN,1002:302:WAGON");
  } else {
    EXPECT_EQ(Count("Pta_BarCode"), 0);
    EXPECT_EQ(Count("Pta_BrandCar") + Count("Pta_Model") + Count("Pta_ModelID"), 0);
  }
  // The group is written in both directions, one row per part.
  EXPECT_EQ(Text("SELECT group_concat(PartID || '-' || AltID) FROM Pta_AltG_" + c.suffix), "1001-1002,1002-1001");
  // On success every staged row of the brand is deleted.
  EXPECT_EQ(Count("PriceList"), 0);
  // The status box shows the main key, the cleaned English name and the first model without its
  // "*".
  EXPECT_EQ(fx->form->txtPartNO.Text, c.mainKey + " - OIL  FILTER   SEDAN");
  EXPECT_EQ(fx->form->txtQTY.Text, "กำลังเพิ่มข้อมูลใหม่  " + std::string(c.brandName) + "_3  (0)  100 %");
}

// An existing main part writes nothing for itself; a new alternate still
// takes the row's own name ids; slots without a number or repeating the main
// key are skipped; the group binds the existing part and the new one.
TEST_P(NewestInsert, ExistingMainPartAndSkippedSlots) {
  const InsertCase& c = GetParam();
  SetUpFixture(c);
  {
    auto db = fx->Parvex();
    // Part 40 carries the main key's search key, so the lookup finds it instead of creating a
    // part. Its FEName 'BELT' matches the staged name, so its ENameID 55 is reused. It has no
    // FTName, so the Thai fallback name still gets the new id 201.
    db->Run("INSERT INTO Pta_" + c.suffix + " (UpRec, PartID, FPartNO, PartNO, FEName, ENameID) VALUES (0, 40, ?, 'OLD', 'BELT', 55)",
            {corrisel::MakeSearchKey(c.mainKey)});
    Staged row = FullRow();
    row["EName"] = "BELT";
    // Slot 2 has a kind but no number, and slot 3 repeats the main number with the main kind. Both
    // are skipped, so only slot 1 adds a part.
    row["AltNO_2"] = "";
    row["AKind_2"] = "0";
    row["AltNO_3"] = "12-345 A";
    row["AKind_3"] = "1";
    Stage(*db, c.brandId, row);
  }
  Insert();
  // Part 40 plus the one new part. Since no main part was created, that part takes the first new
  // id, 1001.
  EXPECT_EQ(Count("Pta_" + c.suffix), 2);
  EXPECT_EQ(Text("SELECT PartNO FROM Pta_" + c.suffix + " WHERE PartID = 40"), "OLD");
  ExpectColumns("Pta_" + c.suffix, "PartID", 1001, {{"PartNO", c.slotKey}, {"ENameID", "55"}, {"TNameID", "201"}});
  // Only the new part gets an alternate row; the existing part gets none.
  EXPECT_EQ(Count("Pta_Alt_" + c.suffix), 1);
  EXPECT_EQ(Text("SELECT group_concat(PartID || '-' || AltID) FROM Pta_AltG_" + c.suffix), "40-1001,1001-40");
  if (c.barcodeAndLinks) {
    // The existing main part gets no model links, although the row names models.
    EXPECT_EQ(Count("Pta_BrandCar", "PartID = 40"), 0);
  }
}

TEST_P(NewestInsert, LoneRowsDeleteTheirStagedRowsByKindAndNumber) {
  const InsertCase& c = GetParam();
  SetUpFixture(c);
  {
    auto db = fx->Parvex();
    // The quote in the name is stored as a blank ("O RING"), while the one in DisPrice is kept as
    // is.
    Stage(*db, c.brandId, {{"Kind", "A"}, {"PartNO", "X-1"}, {"EName", "O'RING"}, {"DisPrice", "5'"}});
    Stage(*db, c.brandId, {{"Kind", "A"}, {"PartNO", "X-1"}});   // goes with the first
    Stage(*db, c.brandId, {{"Kind", ""}, {"PartNO", "Y-2"}});
    Stage(*db, c.brandId, {{"Kind", "B"}, {"PartNO", "Y-2"}});   // goes with the blank kind
    Stage(*db, c.brandId + 1, {{"Kind", ""}, {"PartNO", "Y-2"}}); // another brand's
  }
  Insert();
  // Only the SUZUKI case has a blank in its key, and its keys keep their separators.
  const bool suzukiKeys = c.mainKey.find(' ') != std::string::npos;
  // Kind A adds "-A" to the key, and a blank kind adds nothing. Only two parts result from the
  // four rows of this brand.
  EXPECT_EQ(Text("SELECT group_concat(PartNO) FROM Pta_" + c.suffix), suzukiKeys ? "X-1-A,Y-2" : "X1-A,Y2");
  // A part without alternates is grouped with id 0.
  EXPECT_EQ(Text("SELECT group_concat(PartID || '-' || AltID) FROM Pta_AltG_" + c.suffix), "1001-0,1002-0");
  ExpectColumns("Pta_" + c.suffix, "PartID", 1001, {{"EName", "O RING"}, {"DisPrice", "5'"}, {"TNameID", "201"}});
  // With no name at all, the name id is 0 and the first character is empty.
  ExpectColumns("Pta_" + c.suffix, "PartID", 1002, {{"EName", ""}, {"ENameID", "0"}, {"ChrEName", ""}});
  // Only the other brand's row is left staged.
  EXPECT_EQ(Count("PriceList"), 1);
  if (c.barcodeAndLinks) {
    // Two parts without models give one placeholder row each.
    EXPECT_EQ(Count("Pta_Model", "ModelID = 0"), 2);  // no models: placeholder links
  }
}

// Two staged rows whose numbers differ only in separators: the second finds
// the part the first created, by its search key, under every brand rule.
TEST_P(NewestInsert, SecondSpellingFindsTheFirstPart) {
  const InsertCase& c = GetParam();
  SetUpFixture(c);
  {
    auto db = fx->Parvex();
    // Both numbers share the search key "AB11". The staged rows are read ordered by PartNO, and a
    // blank sorts before "-", so "AB 1" with price 10 creates the part.
    Stage(*db, c.brandId, {{"Kind", "1"}, {"PartNO", "AB 1"}, {"Price", 10}});
    Stage(*db, c.brandId, {{"Kind", "1"}, {"PartNO", "AB-1"}, {"Price", 20}});
  }
  Insert();
  EXPECT_EQ(Count("Pta_" + c.suffix), 1);
  EXPECT_EQ(Text("SELECT FPartNO || '/' || Price FROM Pta_" + c.suffix), "AB11/10");
  // Each staged row writes its own group row for the lone part, hence "1001-0" twice.
  EXPECT_EQ(Text("SELECT group_concat(PartID || '-' || AltID) FROM Pta_AltG_" + c.suffix), "1001-0,1001-0");
  EXPECT_EQ(Count("PriceList"), 0);
}

// A number of separators only has no key: it must not be taken for a part
// stored without one, and the part it becomes is found again next time.
TEST_P(NewestInsert, NumberWithoutKeyIsNotTakenForAKeylessPart) {
  const InsertCase& c = GetParam();
  SetUpFixture(c);
  {
    auto db = fx->Parvex();
    // Part 900 is stored with an empty search key, as "-/-" would produce.
    db->Exec("INSERT INTO Pta_" + c.suffix + " (PartID, PartNO, FPartNO) VALUES (900, 'OLD', '')");
    Stage(*db, c.brandId, {{"Kind", ""}, {"PartNO", "-/-"}, {"Price", 10}});
  }
  Insert();
  EXPECT_EQ(Count("Pta_" + c.suffix), 2);
  // No group row touches part 900, so the empty key did not match it.
  EXPECT_EQ(Count("Pta_AltG_" + c.suffix, "PartID = 900 OR AltID = 900"), 0);
  EXPECT_EQ(Count("PriceList"), 0);

  // The same number staged again finds the part made above: no third part is created, and the row
  // is still deleted.
  Stage(*fx->Parvex(), c.brandId, {{"Kind", ""}, {"PartNO", "-/-"}, {"Price", 10}});
  Insert();
  EXPECT_EQ(Count("Pta_" + c.suffix), 2);
  EXPECT_EQ(Count("PriceList"), 0);
}

// Brands 45 and 123 check the zero-padded suffixes. The P68BarSuzuki case is the only one with
// blanks and separators in its keys.
INSTANTIATE_TEST_SUITE_P(
    Labels, NewestInsert,
    ::testing::Values(
        InsertCase{"P68Bar", "P.68 (Bar)", 7, "SUBARU", "007", "12345A-1", "1234B", P68Part("SUBARU"), kP68Alt,
                   true},
        InsertCase{"P68BarBrand45", "P.68 (Bar)", 45, "SUBARU", "045", "12345A-1", "1234B", P68Part("SUBARU"),
                   kP68Alt, true},
        InsertCase{"P68BarBrand123", "P.68 (Bar)", 123, "SUBARU", "123", "12345A-1", "1234B", P68Part("SUBARU"),
                   kP68Alt, true},
        // SUZUKI's keys keep their blanks and separators; their search keys do not.
        InsertCase{"P68BarSuzuki", "P.68 (Bar)", 7, "SUZUKI", "007", "12-345 A-1", "12-34B", P68Part("SUZUKI"),
                   kP68Alt, true},
        InsertCase{"P66Bar", "P.66 (Bar)", 7, "SUBARU", "07", "12345A-1", "1234B", P66Part("SUBARU"), kP66Alt,
                   false},
        InsertCase{"P66BarBrand45", "P.66 (Bar)", 45, "SUBARU", "45", "12345A-1", "1234B", P66Part("SUBARU"),
                   kP66Alt, false},
        InsertCase{"P66BarSuzuki", "P.66 (Bar)", 7, "SUZUKI", "07", "12345A-1", "1234B", P66Part("SUZUKI"), kP66Alt,
                   false}),
    fixtures::CaseName{});

// ---------------------------------------------------------------------------
// Errors: the row stays staged and nothing of it is kept.

struct FailureCase {
  const char* name;
  const char* label;
  std::int32_t brandId;
  // Runs after the row is staged and before the connections open, to set a counter.
  std::function<void(SqliteFile&)> prepare;
  Staged row;
  // Substrings that the error text must contain, such as the label, the brand or the counter name,
  // and the number.
  std::vector<std::string> inMessage;
  bool nothingKept = true;  // false: an earlier pass committed its rows
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class NewestInsertFailure : public ::testing::TestWithParam<FailureCase> {};

// Runs with a chunk of 1. After the expected error, it does what the caller does on an error: roll
// back, then close. It then checks that the staged row is still there.
TEST_P(NewestInsertFailure, KeepsTheRowStaged) {
  const FailureCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  o.brandId = c.brandId;
  TransferFixture fx(o);
  {
    auto db = fx.Parvex();
    Stage(*db, c.brandId, c.row);
    if (c.prepare) c.prepare(*db);
  }
  fx.OpenConnections();
  std::int16_t chunk = 1;
  corrisel::frmBrisvale& f = *fx.form;
  try {
    if (std::string(c.label) == "P.68 (Bar)")
      corrisel::InsertNewParts_P68Bar(f, chunk);
    else
      corrisel::InsertNewParts_P66Bar(f, chunk);
    // FAIL returns from the test, so the checks after the try run only once an error has been
    // thrown.
    FAIL() << "no error";
  } catch (const std::exception& e) {
    for (const std::string& part : c.inMessage)
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what() << " lacks " << part;
  }
  // What the click's handler does.
  try {
    // The rollback may throw when no transaction is open; swallowing that keeps Close reachable.
    f.cnADO2->RollbackTrans();
  } catch (...) {
  }
  f.cnADO2->Close();
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("PriceList"), 1);
  if (!c.nothingKept) return;
  const std::string suffix = fixtures::BrandSuffix(o);
  for (const std::string& table : {"Pta_" + suffix, "Pta_Alt_" + suffix, "Pta_AltG_" + suffix,
                                   std::string("Pta_BarCode"), std::string("Pta_BrandCar"),
                                   std::string("Pta_ModelID"), std::string("Pta_Model")})
    EXPECT_EQ(db->Count(table), 0) << table;
  // The English-name counter still holds 100, so no name id was kept either.
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'ENameID'").ToText(), "100");
}

const Staged kPlainRow = {{"Kind", "1"}, {"PartNO", "AB-1"}, {"EName", "FILTER"}, {"TName", "ไส้กรอง"},
                          {"Model_1", "SEDAN"}, {"Price", 10}};

// Brand 100 under P.66 and brand 1000 under P.68 are the first ids too wide for the two- and
// three-digit suffixes above. A counter of -1 has no number. A TNameID of 0x7fffffff is the
// largest 32-bit signed value, so no next id fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewestInsertFailure,
    ::testing::Values(
        FailureCase{"P66BarBrand100", "P.66 (Bar)", 100, nullptr, kPlainRow, {"P.66 (Bar)", "100"}},
        FailureCase{"P68BarBrand1000", "P.68 (Bar)", 1000, nullptr, kPlainRow, {"P.68 (Bar)", "1000"}},
        FailureCase{"P68BarNoPartId", "P.68 (Bar)", 7,
                    [](SqliteFile& db) { fixtures::SetCounter(db, "PartID", -1); }, kPlainRow, {"PartID", "AB-1"}},
        FailureCase{"P66BarNoThaiNameId", "P.66 (Bar)", 7,
                    [](SqliteFile& db) { fixtures::SetCounter(db, "TNameID", 0x7fffffff); }, kPlainRow,
                    {"TNameID", "AB-1"}},
        FailureCase{"P68BarNoModelId", "P.68 (Bar)", 7,
                    [](SqliteFile& db) { fixtures::SetCounter(db, "ModelID", -1); }, kPlainRow,
                    {"ModelID", "AB-1"}},
        // Stored with a blank the trimmed delete does not match: taken again.
        FailureCase{"P68BarRowComesBack", "P.68 (Bar)", 7, nullptr,
                    {{"Kind", "1"}, {"PartNO", "AB-1 "}}, {"AB-1", "PriceList"}, false}),
    fixtures::CaseName{});

}  // namespace

namespace {

// One staged row with an alternate, every statement in order as the member
// builds it (the counters' own statements left out), per label.
struct StatementCase {
  const char* name;
  const char* label;
  std::string suffix;
  // The part row, barcode row (none under "P.66 (Bar)"), price row and model
  // links of a new part with this id, key and search key.
  std::function<std::vector<std::string>(const std::string& id, const std::string& key,
                                         const std::string& searchKey, bool firstPart)>
      newPart;
};

void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }

// Expected statements for a new P.68 part, in order: barcode, part row, alternate row, then the
// model lookup. The lookup's key "SUBARUSEDAN" is the brand followed by the model.
std::vector<std::string> P68BarNewPart(const std::string& id, const std::string& key, const std::string& searchKey,
                                       bool firstPart) {
  std::vector<std::string> s = {
      "Insert Into Pta_BarCode Values( " + id + ", 7, '" + key + "' )",
      "Insert Into Pta_007 Values( 0, 0, 0, 0, 0, 0, 1, 0, 0, 7, 0, 0, 0, " + id +
          ", 0, 101, 201, 0, 'SUBARU', 'แท้', '', '" + key + "', '" + searchKey + "', '" + key +
          "', 'F', 'FILTER', 'FILTER', 'F', 'FILTER', 'FILTER', '', '', '', 'SEDAN', 'JP', 1, 100, '', 0, 90, '', 0, "
          "'', '', 0, '', 0, '', 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, 0, 0, " +
          Today() + " )",
      "Insert Into Pta_Alt_007 Values( " + id + ", 0, 7, 0, '" + key + "', '" + key + "', 'แท้', 100, 90, 0, 0 )",
      "Select Distinct ModelID From Pta_ModelID Where FBModel = 'SUBARUSEDAN' "};
  // Only the first part adds the model to the dictionary under the next id, 301. The second part
  // finds 301 and first checks that the link is absent.
  if (firstPart) {
    // The new id is checked against the dictionary first; the key update
    // names the row just written.
    s.push_back("Select ModelID From Pta_ModelID Where ModelID = 301");
    s.push_back("Insert Into Pta_ModelID Values( 0, 7, 301, 'SUBARUSEDAN', 'SEDAN', 'SEDAN', '', 0 )");
    s.push_back("Update Pta_ModelID Set FBModel = 'SUBARUSEDAN' Where ModelID = 301");
  } else {
    s.push_back("Select PartID From Pta_BrandCar Where PartID = " + id + " And BrandID = 7 And ModelID = 301");
  }
  // The link row carries part, brand, model id, brand name and model text.
  s.push_back("Insert Into Pta_BrandCar Values( " + id + ", 7, 301, 'SUBARU', 'SEDAN' )");
  return s;
}

// 47 values: no description, import mark or model; no barcode, no links.
std::vector<std::string> P66BarNewPart(const std::string& id, const std::string& key, const std::string& searchKey,
                                       bool) {
  // A single P.66 part row of 47 values plus its alternate row; this label writes no barcode and
  // no model statements.
  return {"Insert Into Pta_07 Values( 1, 0, 0, 0, 0, 7, 0, 0, 0, 0, " + id +
              ", 0, 101, 201, 1, 'แท้เบิกห้าง', '', '', '" + searchKey + "', '" + key +
              "', 'F', 'FILTER', 'FILTER', 'F', 'FILTER', 'FILTER', '', 'SUBARU', '', '', 100, '', 90, '', '', '', "
              "0, 0, 0, 0, 0, '', 0, 0, 0, 0, " +
              Today() + " )",
          "Insert Into Pta_Alt_07 Values( " + id + ", 0, 7, 'แท้เบิกห้าง', '', '" + key + "', 100, 90, 0, 0 )"};
}

class NewestInsertStatements : public ::testing::TestWithParam<StatementCase> {};

TEST_P(NewestInsertStatements, WorkedRow) {
  const StatementCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  Stage(*fx.Parvex(), 7,
        {{"Kind", "1"}, {"PartNO", "12-345"}, {"AltNO_1", "12-34A"}, {"EName", "FILTER"}, {"Model_1", "SEDAN"},
         {"Import", "JP"}, {"Price", 100}, {"Sale", 90}});
  // The log starts after the connections open, so it records only the member's own statements.
  fx.OpenConnections();
  fixtures::StatementLog log(*fx.form);
  std::int16_t chunk = 1;
  if (std::string(c.label) == "P.68 (Bar)")
    corrisel::InsertNewParts_P68Bar(*fx.form, chunk);
  else
    corrisel::InsertNewParts_P66Bar(*fx.form, chunk);
  std::vector<std::string> seen;
  // Statements starting with the counters' select or update are dropped; rfind at 0 is a prefix
  // test.
  for (const std::string& s : log.all())
    if (s.rfind("Select NameID, LastID", 0) != 0 && s.rfind("UPDATE LastID", 0) != 0) seen.push_back(s);

  // The staged rows are read again at the end, after the delete, which is why `staged` appears
  // twice.
  const std::string staged =
      "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, AKind_5, "
      "AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, Model_9, "
      "Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale From PriceList Where "
      "BrandID = 7 Order By PartNO";
  const std::string& s = c.suffix;
  // Each new id is checked as free in the part, alternate and group tables before it is used.
  auto freeIdChecks = [&s](const std::string& id) {
    return std::vector<std::string>{"Select PartID From Pta_" + s + " Where PartID = " + id,
                                    "Select AltID From Pta_Alt_" + s + " Where AltID = " + id,
                                    "Select PartID From Pta_AltG_" + s + " Where PartID = " + id};
  };
  // "12-345" with kind 1 gives the key "12345-1" and the search key "123451".
  std::vector<std::string> expected = {"Select Count(PartNO) As Rec_Count From PriceList Where BrandID = 7", staged,
                                       "Select PartID From Pta_" + s + " Where FPartNO = '123451'"};
  auto append = [&expected](const std::vector<std::string>& more) {
    expected.insert(expected.end(), more.begin(), more.end());
  };
  append(freeIdChecks("1001"));
  append({"Select ENameID From Pta_" + s + " Where FEName = 'FILTER' ",
          "Select TNameID From Pta_" + s + " Where FTName = 'FILTER' "});
  append(c.newPart("1001", "12345-1", "123451", true));
  append({"Select PartID From Pta_" + s + " Where FPartNO = '1234A'"});
  append(freeIdChecks("1002"));
  append(c.newPart("1002", "1234A", "1234A", false));
  // The group is rebuilt: count and read the main part's members, then delete and rewrite each
  // side's rows.
  append({"Select Count(Pta_" + s + ".PartID) As Rec_Count From Pta_AltG_" + s + " Inner Join Pta_" + s +
              " On Pta_AltG_" + s + ".AltID = Pta_" + s + ".PartID Where Pta_AltG_" + s + ".PartID = 1001",
          "Select Pta_" + s + ".PartID From Pta_AltG_" + s + " Inner Join Pta_" + s + " On Pta_AltG_" + s +
              ".AltID = Pta_" + s + ".PartID Where Pta_AltG_" + s + ".PartID = 1001",
          "Delete From Pta_AltG_" + s + " Where PartID = 1001", "Insert Into Pta_AltG_" + s + " Values( 1001, 1002 )",
          "Delete From Pta_AltG_" + s + " Where PartID = 1002", "Insert Into Pta_AltG_" + s + " Values( 1002, 1001 )",
          "Delete From PriceList Where BrandID = 7 And Kind = '1' And PartNO = '12-345'", staged});
  EXPECT_EQ(seen, expected);
}

// One case per label; the P.66 case uses the two-digit suffix "07".
INSTANTIATE_TEST_SUITE_P(Labels, NewestInsertStatements,
                         ::testing::Values(StatementCase{"P68Bar", "P.68 (Bar)", "007", P68BarNewPart},
                                           StatementCase{"P66Bar", "P.66 (Bar)", "07", P66BarNewPart}),
                         fixtures::CaseName{});

}  // namespace
