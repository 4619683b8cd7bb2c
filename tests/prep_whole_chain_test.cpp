// From the supplier's raw tables to the Parvex parts: the chunk-table build
// turns raw PriceNew_<n> tables into the numbered tables, and one click of
// the window's button carries them into the parts. The tools run in the
// orders the README gives, per brand, leave no uncleaned row of PriceNew_1
// in the numbered tables; the clean-ups leave the other raw tables alone.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/prep_command.h"
#include "fixtures/prep_fixture.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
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

  corrisel::cmdUpDate_Click(*t.form);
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
// PriceNew_2 is as raw as PriceNew_1.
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
  row("PriceNew_2", {{"Kind", "0.00"}, {"PartNO", "88888"}, {"EName", "SEAL**"}, {"TName", "????"},
                     {"Model_1", "."}, {"Model_2", "xxxx"}, {"Price", 40}});
  row("PriceNew_2", {{"PartNO", "99999"}, {"EName", "GASKET"}, {"Price", 9}});
  row("PriceNew_2", {{"Kind", "SUB"}, {"PartNO", "12121"}, {"EName", "BOLT"}, {"TName", "Bolt M8"}, {"Price", 2}});
  row("PriceNew_2", {{"Kind", "2"}, {"TName", std::string("ไม่มีเลข")}});  // no part number
  row("PriceNew_O", {{"PartNO", "33333"}, {"EName", "PAD SET"}});
  row("PriceList_New", {{"Kind", "1.00"}, {"PartNO", "22222-BB020"}, {"Price", 210}, {"Sale", 190}});
  row("PriceList_New", {{"Kind", "SUB"}, {"PartNO", "55555"}, {"EName", "NEW PART*"}, {"TName", "????"},
                        {"Model_1", "."}, {"AKind_2", "0.00"}, {"Price", 50}, {"Sale", 50}});
  row("PriceList_New", {{"Kind", "0.00"}, {"PartNO", "66666"}, {"TName", "Gasket"}, {"Model_1", "xxxx"}});
}

// The clean-ups of PriceNew_1, in the README's order (copy-pad-enames finds
// an empty PriceNew_O where a list has none).
const std::vector<std::string> kCleanUps = {
    "clear-question-mark-tnames", "clear-dot-models", "clear-latin-tnames",
    "copy-pad-enames",            "strip-ename-stars", "finish-pricenew-1",
};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The README's usual order for a brand without corrections of its own.
const std::vector<std::string> kUsualOrder = Join({
    {"merge-pricelist-new", "normalize-kind-codes", "fix-kind-first-char"},
    kCleanUps,
    {"build-chunk-tables"},
});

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
      for (const std::string& p : fixtures::TextColumn(db, "Select PartNO From " + table + " Where " + condition +
                                                               " Order By PartNO"))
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

// Runs the tools in order through corrisel-prep's command (the build's
// brand) and gives what they wrote to standard output.
std::string RunCommands(const std::string& path, const std::string& folder, const std::vector<std::string>& tools) {
  std::string all;
  for (const std::string& tool : tools) {
    std::ostringstream out, err;
    const corrisel::PrepCommandResult r = corrisel::RunPrepCommand({tool, "--pricelist", path}, folder, out, err, 0);
    EXPECT_EQ(r.status, 0) << tool << ": " << err.str();
    EXPECT_NE(out.str().find(tool + ": done\n"), std::string::npos) << out.str();
    all += out.str();
  }
  return all;
}

// Runs the tools in order as corrisel-prep runs them, on a window of another
// brand than the build's: each with its own connections and as one
// transaction, its lines written to `out`. `parvex` is the Parvex file of
// the tools that look parts up, or empty.
void RunAsBrand(const std::string& brand, const std::string& folder, const std::string& priceList,
                const std::string& parvex, const std::vector<std::string>& tools, std::ostream& out) {
  corrisel::ConsoleHost host(out, 0);
  corrisel::frmBrisvale f(host);
  f.ProgramFolder = folder;
  corrisel::Form_Load(f);
  f.strBrandName = brand;
  f.txtPriceList.Text = priceList;
  f.txtDataParvex.Text = parvex;
  for (const std::string& tool : tools) {
    const corrisel::ToolRunResult r = fixtures::RunAsCorriselPrep(f, tool);
    EXPECT_EQ(r.ending, corrisel::ToolRunResult::Ending::kDone) << tool << ": " << r.message;
  }
  for (auto* cn : {&f.cnADO1, &f.cnADO2})
    if (cn->peek() && (*cn)->State() == 1) (*cn)->Close();
}

// The rows of the numbered tables 1 and 2 the usual order leaves, by part number.
const char* const kRowsOfTheChunks =
    "Select Kind || '|' || PartNO || '|' || EName || '|' || TName || '|' || Price || '|' || Sale From PriceList_1 "
    "Union All Select Kind || '|' || PartNO || '|' || EName || '|' || TName || '|' || Price || '|' || Sale From "
    "PriceList_2 Order By 1";

// The clean-ups work on PriceNew_1 alone: its rows reach the numbered tables
// clean, while the rows of PriceNew_2 get only what the corrections of every
// raw table and the build do (kinds cut, Nulls, stars, dots, dashes and xxxx,
// rows without a part number), and keep their ????, empty and English Thai
// names.
TEST(WholeChain, TheUsualOrderCleansPriceNew1AndLeavesTheThaiNamesOfTheOtherRawTables) {
  fixtures::TempDir dir;
  const std::string path = dir.file("PriceList_SUBARU.mdb");
  fixtures::BuildPrepPriceList(path, {.priceNew = {1, 2}, .chunksListed = {1, 2}});
  {
    SqliteFile db(path, false);
    FillRawList(db);
  }
  const std::string out = RunCommands(path, dir.path().string(), kUsualOrder);
  // O'RING** keeps a star in PriceNew_1 (the build takes the rest).
  EXPECT_NE(out.find("\nPriceNew_1: 1 English name still ends in *; a further run of strip-ename-stars takes one "
                     "more * from 1 English name\n"),
            std::string::npos)
      << out;
  SqliteFile db(path, false);
  EXPECT_EQ(UncleanedRows(db, {1, 2}), (std::vector<std::string>{
                                           "PriceList_1 88888: a Thai name lost as question marks",
                                           "PriceList_1 99999: no Thai name beside an English one",
                                           "PriceList_1 12121: English text as Thai name",
                                       }));
  EXPECT_EQ(fixtures::TextColumn(db, kRowsOfTheChunks),
            (std::vector<std::string>{"0|11111-AA010|OIL FILTER|OIL FILTER|100|100",
                                      "0|44444|O RING|O RING|5|5",
                                      "0|66666|||0|0",
                                      "0|88888|SEAL|????|40|40",
                                      "1|22222-BB020|BRAKE PAD|BRAKE PAD|210|190",
                                      "2|77777|WIPER|ใบปัดน้ำฝน|70|65",
                                      "S|12121|BOLT|Bolt M8|2|2",
                                      "S|33333|PAD SET|ไส้กรอง|30|30",
                                      "S|55555|NEW PART|NEW PART|50|50",
                                      "|99999|GASKET||9|9"}));
  EXPECT_EQ(fixtures::TextColumn(db, "Select Model_1 || '|' || Model_2 From PriceList_1 Where PartNO = '88888'"),
            (std::vector<std::string>{"|"}));
}

// The merge finds PriceNew_1's rows by the kinds as the supplier wrote them.
// Run again after the kind corrections, it finds none of the entries it
// copied and copies them a second time; the build then keeps both copies.
TEST(WholeChain, AMergeRunAgainAfterTheKindCorrectionsCopiesItsEntriesTwice) {
  fixtures::TempDir dir;
  const std::string path = dir.file("PriceList_SUBARU.mdb");
  fixtures::BuildPrepPriceList(path, {.priceNew = {1, 2}, .chunksListed = {1}});
  {
    SqliteFile db(path, false);
    FillRawList(db);
  }
  RunCommands(path, dir.path().string(),
              Join({{"merge-pricelist-new", "normalize-kind-codes", "fix-kind-first-char", "merge-pricelist-new",
                     "fix-kind-first-char"},
                    kCleanUps,
                    {"build-chunk-tables"}}));
  SqliteFile db(path, false);
  EXPECT_EQ(db.Count("PriceNew_1", "PartNO = '55555'"), 2);
  EXPECT_EQ(fixtures::TextColumn(db, "Select Kind || '|' || Price From PriceList_1 Where PartNO = '55555'"),
            (std::vector<std::string>{"S|50", "S|50"}));
}

// ISUZU: the kinds that isuzu-fill-kinds finds in the brand's Parvex parts
// reach the numbered tables and the parts. split-alternate-list comes before
// it (it clears every alternate kind), and normalize-kind-codes is left out
// (it would give PriceNew_1's empty kinds 0 before they are looked up).
TEST(WholeChain, TheIsuzuOrderKeepsTheKindsFoundInTheParts) {
  fixtures::TransferFixture t({.brandName = "ISUZU"});  // Pta7
  const std::vector<fixtures::PartRow> parts = {
      {1, "G", "8-97123456-0", 100, 100, 0, "OIL FILTER", "ไส้กรอง", ""},
      {2, "H", "8-97123457-0", 100, 100, 0, "OIL FILTER", "ไส้กรองเก่า", ""},
      {3, "K", "8-97999999-0", 20, 20, 0, "GASKET", "ปะเก็น", ""},
  };
  {
    auto db = t.Parvex();
    fixtures::AddParts(*db, t.options, parts);
    fixtures::AddPartCopies(*db, t.options, parts);
    fixtures::SetPartCounters(*db, t.options, 100);
  }
  fixtures::BuildPrepPriceList(t.priceListPath, {.priceNew = {1, 2}, .chunksListed = {1}});
  {
    auto db = t.PriceList();
    auto row = [&](const char* table, RowValues v) { fixtures::InsertValues(*db, table, v); };
    row("PriceNew_1", {{"PartNO", "8-97123456-0"}, {"AKind_1", "1.00"}, {"AltNO_1", "8-97123457-0, 8-97123458-0"},
                       {"EName", "OIL FILTER*"}, {"TName", std::string("ไส้กรอง")}, {"Price", 150}, {"Sale", 0}});
    row("PriceNew_1", {{"Kind", "0.00"}, {"PartNO", "123456789"}, {"EName", "SHORT"}, {"Price", 1}});
    row("PriceNew_1", {{"PartNO", "ABCDEFGHIJ"}, {"AKind_1", "1"}, {"AltNO_1", "SHORT"}, {"EName", "BRAKE PAD"},
                       {"TName", "BRAKE PAD"}, {"Price", 80}});
    row("PriceNew_2", {{"PartNO", "8-97999999-0"}, {"EName", "GASKET"}, {"TName", std::string("ปะเก็น")},
                       {"Price", 70}});
    row("PriceNew_2", {{"Kind", "1.00"}, {"PartNO", "8-98000000-0"}, {"EName", "CAP"}, {"TName", std::string("ฝา")},
                       {"Price", 60}});
    row("PriceList_New", {{"PartNO", "8-97123456-0"}, {"Price", 160}});
    row("PriceList_New", {{"PartNO", "8-97555555-0"}, {"EName", "HOSE"}, {"TName", std::string("สาย")},
                          {"Price", 40}});
  }
  std::ostringstream out;
  RunAsBrand("ISUZU", t.dir.path().string(), t.priceListPath, t.parvexPath,
             Join({{"merge-pricelist-new", "split-alternate-list", "isuzu-drop-short-partnos", "isuzu-fill-kinds",
                    "fix-kind-first-char"},
                   kCleanUps,
                   {"build-chunk-tables"}}),
             out);
  EXPECT_NE(out.str().find("\nPriceNew_1: no English name ends in * now\n"), std::string::npos) << out.str();
  {
    auto db = t.PriceList();
    EXPECT_EQ(UncleanedRows(*db, {1}), std::vector<std::string>{});
    EXPECT_EQ(fixtures::TextColumn(*db, "Select Kind || '|' || PartNO || '|' || AKind_1 || '|' || AltNO_1 || '|' || "
                                        "AKind_2 || '|' || AltNO_2 || '|' || Price From PriceList_1 Order By PartNO"),
              (std::vector<std::string>{"G|8-97123456-0|H|8-97123457-0||8-97123458-0|160",
                                        "0|8-97555555-0|0||||40",
                                        "K|8-97999999-0|0||||70",
                                        "1|8-98000000-0|0||||60",
                                        "0|ABCDEFGHIJ|0||||80"}));
  }

  corrisel::cmdUpDate_Click(*t.form);
  ASSERT_FALSE(t.host.messages.empty());
  EXPECT_EQ(t.host.messages.back().text, "เสร็จแล้วจ้า");
  auto db = t.Parvex();
  // The listed parts are found under the kinds the parts gave.
  EXPECT_EQ(fixtures::TextColumn(*db, "SELECT Kind || '|' || PartNO || '|' || Price FROM Pta7 WHERE PartID <= 3 "
                                      "ORDER BY PartID"),
            (std::vector<std::string>{"G|8-97123456-0|160", "H|8-97123457-0|160", "K|8-97999999-0|70"}));
  EXPECT_EQ(db->Count("Pta7", "PartNO = '8-97123456-0'"), 1);
}

// FORD: merge-pricelast-ford finds PriceNew_1's rows by the part number
// without blanks, "/" and "-", so fix-partno-ford comes first; the newer
// price then replaces the old one instead of standing beside it. The merge
// of PriceList_New, which finds rows by the part numbers as written, comes
// before both. PriceNew_O, keyed by part number as an Access table is, keeps
// the supplier's written forms, one number in two of them: copy-pad-enames
// finds every part of PriceNew_1 by them, as written or without blanks, "/"
// and "-" (those of the raw list, of PriceList_New and of PriceLast), so all
// 40 PAD names reach the numbered table, and PriceNew_O is left as it was. A
// part that PriceLast adds with a Null kind keeps an empty kind, and a
// newer, lower PriceLast price of a part that only PriceNew_2 holds loses to
// the older one.
TEST(WholeChain, TheFordOrderMergesThePriceLastTablesIntoTheRowsOfTheirParts) {
  fixtures::TempDir dir;
  const std::string path = dir.file("PriceList_FORD.mdb");
  fixtures::BuildPrepPriceList(path, {.priceNew = {1, 2},
                                      .priceLast = {1},
                                      .chunksListed = {1},
                                      .padNames = fixtures::PadNamesLayout::kKeyedByPartNo});
  std::vector<std::string> padNames;
  {
    SqliteFile db(path, false);
    auto row = [&](const char* table, RowValues v) { fixtures::InsertValues(db, table, v); };
    row("PriceNew_1", {{"Kind", "0.00"}, {"PartNO", "AB-12 34"}, {"EName", "HOSE"}, {"TName", std::string("สายยาง")},
                       {"Price", 100}, {"Sale", 100}});
    row("PriceNew_1", {{"Kind", "1.00"}, {"PartNO", "CD/56"}, {"AltNO_1", "CD-57"}, {"EName", "CLAMP"},
                       {"Price", 50}});
    row("PriceNew_2", {{"Kind", "G"}, {"PartNO", "EF 78-9"}, {"EName", "BELT"}, {"TName", std::string("สายพาน")},
                       {"Price", 30}});
    row("PriceLast_1", {{"Kind", "0"}, {"PartNO", "AB-1234"}, {"TName", std::string("สายยางใหม่")}, {"Price", 90},
                        {"Sale", 90}});
    row("PriceLast_1", {{"Kind", "S"}, {"PartNO", "GH-90"}, {"EName", "CLIP*"}, {"Price", 10}});
    row("PriceLast_1", {{"Kind", "G"}, {"PartNO", "EF-789"}, {"Price", 25}});
    row("PriceLast_1", {{"PartNO", "LM 22"}, {"EName", "WASHER"}, {"Price", 4}});
    row("PriceList_New", {{"Kind", "1.00"}, {"PartNO", "CD/56"}, {"Price", 55}, {"Sale", 55}});
    row("PriceList_New", {{"Kind", "G"}, {"PartNO", "JK-11"}, {"EName", "NUT"}, {"Price", 3}});
    row("PriceNew_O", {{"PartNO", "AB 12-34"}, {"EName", "PAD HOSE"}});
    row("PriceNew_O", {{"PartNO", "CD / 56"}, {"EName", "PAD CLAMP"}});
    row("PriceNew_O", {{"PartNO", "GH-90"}, {"EName", "PAD CLIP"}});
    row("PriceNew_O", {{"PartNO", "JK 11 "}, {"EName", "PAD NUT"}});
    row("PriceNew_O", {{"PartNO", "LM/22"}, {"EName", "PAD WASHER"}});
    // One number in two written forms, both with the part's PAD name.
    row("PriceNew_1", {{"Kind", "G"}, {"PartNO", "AB12 3456 CD"}, {"EName", "KIT"}, {"Price", 70}});
    row("PriceNew_O", {{"PartNO", "AB12 3456 CD"}, {"EName", "PAD KIT"}});
    row("PriceNew_O", {{"PartNO", "AB12-3456-CD"}, {"EName", "PAD KIT"}});
    // 33 more parts, PriceNew_O writing their numbers now as PriceNew_1 comes
    // to hold them, now with other separators than the raw list.
    for (int i = 1; i <= 33; ++i) {
      const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      row("PriceNew_1", {{"Kind", "G"}, {"PartNO", "FD-" + n + " 77"}, {"EName", "PART " + n}, {"Price", 10 + i}});
      const std::string written[] = {"FD" + n + "77", "FD/" + n + "-77", "FD " + n + " 77"};
      row("PriceNew_O", {{"PartNO", written[i % 3]}, {"EName", "PAD " + n}});
    }
    padNames = fixtures::PadNamesAsStored(db);
  }
  ASSERT_EQ(padNames.size(), 40u);
  std::ostringstream out;
  RunAsBrand("FORD", dir.path().string(), path, "",
             Join({{"merge-pricelist-new", "normalize-kind-codes", "fix-partno-ford", "merge-pricelast-ford",
                    "fix-kind-first-char"},
                   kCleanUps,
                   {"build-chunk-tables"}}),
             out);
  EXPECT_EQ(out.str().find("has no row"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("were not written"), std::string::npos) << out.str();
  SqliteFile db(path, false);
  EXPECT_EQ(UncleanedRows(db, {1}), std::vector<std::string>{});
  EXPECT_EQ(fixtures::TextColumn(db, "Select Kind || '|' || PartNO || '|' || AltNO_1 || '|' || EName || '|' || "
                                     "TName || '|' || Price From PriceList_1 Where PartNO Not Like 'FD%' "
                                     "Order By PartNO"),
            (std::vector<std::string>{"0|AB1234||PAD HOSE|สายยางใหม่|90", "G|AB123456CD||PAD KIT|PAD KIT|70",
                                      "1|CD56|CD57|PAD CLAMP|PAD CLAMP|55", "G|EF789||BELT|สายพาน|30",
                                      "S|GH90||PAD CLIP|PAD CLIP|10", "G|JK11||PAD NUT|PAD NUT|3",
                                      "|LM22||PAD WASHER|PAD WASHER|4"}));
  // Every PAD name of PriceNew_O is on the row of its part.
  long kept = 0;
  for (const auto& pad : db.Rows("Select PartNO, EName From PriceNew_O")) {
    const std::string part = corrisel::StripSeparators(pad[0].ToText());
    const std::string name = pad[1].ToText();
    const long rows = db.Count("PriceList_1", "PartNO = '" + part + "' And EName = '" + name + "'");
    EXPECT_EQ(rows, 1) << pad[0].ToText() << " - " << name;
    kept += rows;
  }
  EXPECT_EQ(kept, 40);
  EXPECT_EQ(fixtures::PadNamesAsStored(db), padNames);
}

}  // namespace
