// From the supplier's raw tables to the Parvex parts: the chunk-table build
// turns raw PriceNew_<n> tables into the numbered tables, and one click of
// the window's button carries them into the parts. The tools run in the
// order the README gives leave no uncleaned row in the numbered tables.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/prep_command.h"
#include "fixtures/prep_fixture.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "transfer/transfer.h"
#include "prep/prep.h"

namespace {

using fixtures::RowValues;
using fixtures::SqliteFile;

RowValues Raw(const std::string& kind, const std::string& partNo, double price, double sale) {
  RowValues v = {{"Kind", kind}, {"PartNO", partNo}, {"Price", price}, {"Sale", sale}};
  v["EName"] = "NAME " + partNo;
  v["TName"] = std::string("ชื่อ");
  return v;
}

TEST(WholeChain, RawTablesThroughTheBuildIntoTheParts) {
  fixtures::TransferFixture t;  // "V.31", brand SUBARU number 7
  {
    auto db = t.Parvex();
    fixtures::AddParts(*db, t.options, {{1, "G", "11111", 100, 110, 0, "OLD NAME", "เก่า", "M"}});
    fixtures::AddPartCopies(*db, t.options, {{1, "G", "11111", 100, 110, 0, "OLD NAME", "เก่า", "M"}});
    fixtures::SetPartCounters(*db, t.options, 100);
  }
  fixtures::BuildPrepPriceList(t.priceListPath, {.priceNew = {1, 2}, .chunksListed = {1, 2}});
  {
    auto db = t.PriceList();
    RowValues matched = Raw("G", " 11111* ", 150, 0);  // cleaned; a sale of 0 takes the price
    matched["Model_1"] = std::string("xxxx");
    matched["Model_2"] = std::string("FORESTER");
    fixtures::InsertValues(*db, "PriceNew_1", matched);
    fixtures::InsertValues(*db, "PriceNew_1", Raw("G", "11111", 120, 120));  // cheaper duplicate: dropped
    fixtures::InsertValues(*db, "PriceNew_1", Raw("", "", 5, 5));            // no part number: dropped
    fixtures::InsertValues(*db, "PriceNew_2", {{"Kind", "K"}, {"PartNO", "33-333"}, {"Price", 80}});  // Nulls
    fixtures::InsertValues(*db, "PriceList_2", Raw("Z", "OLD", 1, 1));  // emptied by the build
  }
  auto& f = *t.form;
  corrisel::OpenPriceListConnection(f);
  corrisel::BuildChunkTables(f);
  f.cnADO1->Close();
  {
    auto db = t.PriceList();
    EXPECT_EQ(fixtures::TextColumn(*db, "Select Kind || '|' || PartNO || '|' || FPartNew || '|' || Price || '|' || "
                                        "Sale || '|' || Model_1 || '|' || Model_2 From PriceList_1 Order By rowid"),
              (std::vector<std::string>{"G|11111|11111|150|150||FORESTER", "K|33-333|33333|80|80||"}));
    EXPECT_EQ(db->Count("PriceList_2"), 0);
  }

  t.host.messages.clear();
  corrisel::cmdUpDate_Click(f);
  ASSERT_EQ(t.host.messages.size(), 1u);
  EXPECT_EQ(t.host.messages[0].text, "เสร็จแล้วจ้า");
  auto db = t.Parvex();
  EXPECT_EQ(db->Scalar("SELECT Price FROM Pta7 WHERE PartID = 1").ToCurrency(), ado::Currency::FromLong(150));
  EXPECT_EQ(db->Scalar("SELECT Model FROM Pta7 WHERE PartID = 1").ToText(), ", FORESTER");
  EXPECT_EQ(db->Count("Pta7", "Kind = 'K' AND PartNO = '33-333'"), 1);
  EXPECT_EQ(db->Count("Pta7"), 2);
}

// A raw list as suppliers send it: kind codes written as amounts (0.00, 1.00)
// or as words (SUB), Nulls, names ending in stars, Thai names lost as ????,
// English text where the Thai name belongs, models that are a dot, a dash or
// xxxx; and a newer list PriceList_New just as raw, merged into PriceNew_1.
void FillRawList(SqliteFile& db) {
  auto row = [&](const char* table, RowValues v) { fixtures::InsertValues(db, table, v); };
  row("PriceNew_1", {{"Kind", "0.00"}, {"PartNO", "11111-AA010"}, {"EName", "OIL FILTER*"}, {"TName", "????"},
                     {"Model_1", "."}, {"Model_2", "FORESTER"}, {"Price", 100}, {"Sale", 0}});
  row("PriceNew_1", {{"Kind", "1.00"}, {"PartNO", "22222-BB020"}, {"AKind_1", "1.00"}, {"AltNO_1", "22222-BB021"},
                     {"EName", "BRAKE PAD"}, {"TName", "BRAKE PAD"}, {"Model_1", "-"}, {"Price", 200},
                     {"Sale", 180}});
  row("PriceNew_1", {{"Kind", "SUB"}, {"PartNO", "33333"}, {"TName", std::string("ไส้กรอง")}, {"Model_1", "xxxx"},
                     {"Price", 30}});
  row("PriceNew_1", {{"PartNO", "44444"}, {"EName", "O'RING**"}, {"Price", 5}});
  row("PriceNew_1", {{"Kind", "2"}, {"EName", ado::Value::Null()}});  // neither number nor name
  row("PriceNew_1", {{"Kind", "2"}, {"PartNO", "77777"}, {"EName", "WIPER"}, {"TName", std::string("ใบปัดน้ำฝน")},
                     {"Model_3", "."}, {"Price", 70}, {"Sale", 65}});
  row("PriceNew_O", {{"PartNO", "33333"}, {"EName", "PAD SET"}});
  row("PriceList_New", {{"Kind", "1.00"}, {"PartNO", "22222-BB020"}, {"Price", 210}, {"Sale", 190}});
  row("PriceList_New", {{"Kind", "SUB"}, {"PartNO", "55555"}, {"EName", "NEW PART*"}, {"TName", "????"},
                        {"Model_1", "."}, {"AKind_2", "0.00"}, {"Price", 50}, {"Sale", 50}});
  row("PriceList_New", {{"Kind", "0.00"}, {"PartNO", "66666"}, {"TName", "Gasket"}, {"Model_1", "xxxx"}});
}

// The tools the README's usual order names for such a list, in that order.
const std::vector<std::string> kUsualOrder = {
    "merge-pricelist-new", "normalize-kind-codes",  "fix-kind-first-char", "clear-question-mark-tnames",
    "clear-dot-models",    "clear-latin-tnames",    "copy-pad-enames",     "strip-ename-stars",
    "finish-pricenew-1",   "build-chunk-tables",
};

// Every row of the numbered tables that is not clean, with what is wrong.
std::vector<std::string> UncleanedRows(SqliteFile& db, const std::vector<int>& tables) {
  std::vector<std::string> found;
  const std::vector<std::string>& columns = fixtures::RawColumnNames();
  for (int n : tables) {
    const std::string table = "PriceList_" + std::to_string(n);
    for (const auto& r : db.Rows("Select * From " + table)) {
      for (const auto& v : r)
        if (v.IsNull()) found.push_back(table + ": a Null");
    }
    auto where = [&](const std::string& what, const std::string& condition) {
      for (const std::string& p : fixtures::TextColumn(db, "Select PartNO From " + table + " Where " + condition))
        found.push_back(table + " " + p + ": " + what);
    };
    for (const std::string& c : columns) {
      if (c == "Kind" || c.rfind("AKind_", 0) == 0)
        where(c + " not one character", "length(" + c + ") > 1");
      if (c.rfind("Model_", 0) == 0) where(c + " a placeholder", c + " In ('.', '-', 'xxxx')");
    }
    where("a Thai name lost as question marks", "TName = '" + std::string(4, '?') + "'");
    where("a name ending in *", "EName Like '%*' Or TName Like '%*'");
    where("no Thai name beside an English one", "TName = '' And EName <> ''");
    where("English text as Thai name", "TName <> EName And substr(TName, 1, 1) Between 'A' And 'Z'");
    where("no part number", "PartNO = ''");
  }
  return found;
}

TEST(WholeChain, TheUsualOrderOfTheReadmeLeavesNoUncleanedRow) {
  fixtures::TempDir dir;
  const std::string path = dir.file("PriceList_SUBARU.mdb");
  fixtures::BuildPrepPriceList(path, {.chunksListed = {1, 2}});
  {
    SqliteFile db(path, false);
    FillRawList(db);
  }
  for (const std::string& tool : kUsualOrder) {
    std::ostringstream out, err;
    const corrisel::PrepCommandResult r =
        corrisel::RunPrepCommand({tool, "--pricelist", path}, dir.path().string(), out, err, 0);
    EXPECT_EQ(r.status, 0) << tool << ": " << err.str();
    EXPECT_NE(out.str().find(tool + ": done\n"), std::string::npos) << out.str();
  }
  SqliteFile db(path, false);
  EXPECT_EQ(UncleanedRows(db, {1, 2}), std::vector<std::string>{});
  EXPECT_EQ(fixtures::TextColumn(db, "Select Kind || '|' || PartNO || '|' || EName || '|' || TName || '|' || Price || "
                                     "'|' || Sale From PriceList_1 Order By PartNO"),
            (std::vector<std::string>{"0|11111-AA010|OIL FILTER|OIL FILTER|100|100",
                                      "1|22222-BB020|BRAKE PAD|BRAKE PAD|210|190",
                                      "S|33333|PAD SET|ไส้กรอง|30|30",
                                      "0|44444|O RING|O RING|5|5",
                                      "S|55555|NEW PART|NEW PART|50|50",
                                      "0|66666|||0|0",
                                      "2|77777|WIPER|ใบปัดน้ำฝน|70|65"}));
}

}  // namespace
