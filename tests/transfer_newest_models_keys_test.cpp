// Whole transfers through the button on "P.68 (Bar)" and "P.66 (Bar)"
// databases where the model dictionary or the part keys are out of the
// ordinary: a ModelID counter behind the dictionary, a dictionary row under
// ModelID 0, part numbers of separators only beside a part stored without a
// key, and alternates whose cleaned number still holds a "*". Each case is
// clicked twice: the second transfer of the same list changes nothing in the
// model tables or the part tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "fixtures/update_support.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

const char* const kP68 = "P.68 (Bar)";
const char* const kP66 = "P.66 (Bar)";
const std::string kDone = "เสร็จแล้วจ้า";
const std::string kCannotSave = "ไม่สามรถบันทึกได้";

std::string Text(const ado::Value& v) { return v.IsNull() ? "<null>" : v.IsEmpty() ? "<none>" : v.ToText(); }

std::vector<std::string> Changes(const std::vector<std::string>& from, const std::vector<std::string>& to);

// A brand-7 database of one of the newest labels, with its parts and model
// dictionary rows, and a price list of one table.
class NewestClick {
 public:
  NewestClick(const std::string& label, const std::string& brandName) {
    ParvexOptions o;
    o.label = label;
    o.brandId = 7;
    o.brandName = brandName;
    t = std::make_unique<TransferFixture>(o);
  }

  std::string Suffix() const { return BrandSuffix(t->options); }
  std::string Parts() const { return "Pta_" + Suffix(); }
  std::string Groups() const { return "Pta_AltG_" + Suffix(); }

  // Existing parts, with the name keys and name ids that the database keeps
  // beside their names.
  void AddParts(const std::vector<PartRow>& parts) {
    auto db = t->Parvex();
    fixtures::AddParts(*db, t->options, parts);
    fixtures::AddPartCopies(*db, t->options, parts);
    for (const PartRow& p : parts)
      db->Run("UPDATE " + Parts() + " SET FEName = ?, FTName = ?, ENameID = ?, TNameID = ? WHERE PartID = ?",
              {ado::Value(corrisel::MakeSearchKey(p.EName)), ado::Value(corrisel::MakeSearchKey(p.TName)),
               ado::Value(50), ado::Value(60), ado::Value(static_cast<int>(p.PartID))});
  }
  // A dictionary row as the database's own programs keep it: FBModel the
  // search key of brand name and model.
  void AddModel(std::int32_t brandId, std::int32_t modelId, const std::string& brand, const std::string& model) {
    t->Parvex()->Run("INSERT INTO Pta_ModelID VALUES (0, ?, ?, ?, ?, ?, '', 0)",
                     {brandId, modelId, brand + model, brand + model, model});
  }
  void SetCounter(const std::string& name, int last) { fixtures::SetCounter(*t->Parvex(), name, last); }
  void DropCounter(const std::string& name) { t->Parvex()->Exec("DELETE FROM LastID WHERE NameID = '" + name + "'"); }
  void PriceList(const std::vector<PriceRow>& rows) { BuildPriceList(t->priceListPath, {{1, rows}}); }

  void Click() {
    t->host.messages.clear();
    corrisel::cmdUpDate_Click(*t->form);
  }
  // The one message of the last click.
  const Message& Outcome() const {
    EXPECT_EQ(t->host.messages.size(), 1u);
    return t->host.messages.back();
  }

  // Every row of the part tables, the model tables and the counters, each
  // as one line, sorted: what a transfer changed shows as a difference.
  std::vector<std::string> Snapshot() const {
    auto db = t->Parvex();
    std::vector<std::string> lines;
    for (const std::string& table : {Parts(), "Pta_Alt_" + Suffix(), Groups(), std::string("Pta_BarCode"),
                                     std::string("Pta_ModelID"), std::string("Pta_BrandCar"),
                                     std::string("Pta_Model"), std::string("LastID")})
      for (const auto& row : db->Rows("SELECT * FROM " + table)) {
        std::string line = table;
        for (const auto& v : row) line += "|" + Text(v);
        lines.push_back(line);
      }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::vector<std::string> Column(const std::string& sql) const {
    std::vector<std::string> out;
    for (const auto& row : t->Parvex()->Rows(sql)) out.push_back(Text(row[0]));
    return out;
  }
  long Count(const std::string& table, const std::string& where = "") const {
    return t->Parvex()->Count(table, where);
  }
  long PartRows() const {
    return Count(Parts()) + Count("Pta_Alt_" + Suffix()) + Count(Groups()) + Count("Pta_BarCode");
  }

  // Transfers the same list again after a click that ended with `outcome`.
  // The next transfer writes no new part row. Where the update of that next
  // transfer completes the parts that the first one inserted (the model links
  // and model text of a "P.66 (Bar)" part, SUZUKI's part number as written),
  // a third transfer shows the rest; from then on a transfer changes nothing
  // in the part tables, the model tables or the counters.
  void ExpectLaterTransfersChangeNothing(const std::string& outcome, bool completedByTheNextUpdate) {
    const long rows = PartRows();
    std::vector<std::string> settled = Snapshot();
    Click();
    EXPECT_EQ(Outcome().text, outcome);
    EXPECT_EQ(PartRows(), rows);
    if (completedByTheNextUpdate) {
      settled = Snapshot();
      Click();
      EXPECT_EQ(Outcome().text, outcome);
    }
    EXPECT_EQ(Changes(settled, Snapshot()), std::vector<std::string>{});
  }

  std::unique_ptr<TransferFixture> t;
};

// What differs between two snapshots: "-" lines only in the first, "+"
// lines only in the second.
std::vector<std::string> Changes(const std::vector<std::string>& from, const std::vector<std::string>& to) {
  std::vector<std::string> out;
  std::set_difference(from.begin(), from.end(), to.begin(), to.end(), std::back_inserter(out));
  for (std::string& line : out) line = "- " + line;
  std::vector<std::string> added;
  std::set_difference(to.begin(), to.end(), from.begin(), from.end(), std::back_inserter(added));
  for (const std::string& line : added) out.push_back("+ " + line);
  return out;
}

// A price-list row with one model; every row and part carries the same
// names, which cleaning leaves as they are.
PriceRow ModelRow(const std::string& kind, const std::string& partNo, double price, const std::string& model) {
  PriceRow r = NamedPriceRow(kind, partNo, price, price);
  r.EName = "FILTER";
  r.TName = "ไส้กรอง";
  r.Model[0] = model;
  return r;
}

PartRow OldPart(std::int32_t id, const std::string& partNo, double price) {
  return PartRow{id, "", partNo, price, price, 0, "FILTER", "ไส้กรอง", ""};
}

// ---------------------------------------------------------------------------
// 1. The ModelID counter is shared by every brand. When it is behind the
// dictionary, the id it gives may be held already: that is an error naming
// the counter, its value and the table, the entry is rolled back, and no
// dictionary row is rewritten.

struct CounterCase {
  const char* name;
  const char* label;
  int counter;                  // LastID of "ModelID"; 0: no counter row at all
  std::vector<PartRow> parts;   // existing parts
  std::vector<PriceRow> rows;   // the price list
  std::string gave;             // the id the counter gives, when it is held; empty: no error
  std::vector<std::string> links;  // "PartNO|ModelID|Model" of every link afterwards (sound cases)
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class ModelCounterBehind : public ::testing::TestWithParam<CounterCase> {};

TEST_P(ModelCounterBehind, NeverRewritesAnotherModel) {
  const CounterCase& c = GetParam();
  NewestClick x(c.label, "SUBARU");
  x.AddParts(c.parts);
  // ModelIDs 1 and 3 to 7 are held, one of them by another brand's model.
  x.AddModel(7, 1, "SUBARU", "BRZ");
  x.AddModel(7, 3, "SUBARU", "IMPREZA");
  x.AddModel(7, 4, "SUBARU", "FORESTER");
  x.AddModel(9, 5, "TOYOTA", "VIOS");
  x.AddModel(7, 6, "SUBARU", "LEGACY");
  x.AddModel(7, 7, "SUBARU", "XV");
  if (c.counter > 0)
    x.SetCounter("ModelID", c.counter);
  else
    x.DropCounter("ModelID");
  x.PriceList(c.rows);
  const std::vector<std::string> before = x.Snapshot();

  x.Click();
  if (!c.gave.empty()) {
    const Message& m = x.Outcome();
    EXPECT_EQ(m.text, kCannotSave);
    for (const std::string& part : {std::string("Counter ModelID gave ") + c.gave, std::string("Pta_ModelID")})
      EXPECT_NE(m.details.find(part), std::string::npos) << m.details << " lacks " << part;
    // The entry is rolled back whole: no dictionary row added or rewritten,
    // no link, no part, no counter step.
    EXPECT_EQ(Changes(before, x.Snapshot()), std::vector<std::string>{});
  } else {
    EXPECT_EQ(x.Outcome().text, kDone);
    EXPECT_EQ(x.Column("SELECT b.PartNO || '|' || l.ModelID || '|' || l.Unnamed_Model FROM Pta_BrandCar l JOIN " +
                       x.Parts() + " b ON b.PartID = l.PartID ORDER BY l.ModelID, b.PartNO"),
              c.links);
  }
  // Every ModelID is held by one dictionary row.
  EXPECT_EQ(x.Count("Pta_ModelID"),
            x.t->Parvex()->Scalar("SELECT Count(Distinct ModelID) FROM Pta_ModelID").ToLong());

  x.ExpectLaterTransfersChangeNothing(c.gave.empty() ? kDone : kCannotSave, false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelCounterBehind,
    ::testing::Values(
        // A new part with a new model: its staged row's transaction rolls back.
        CounterCase{"P68NewPart", kP68, 2, {}, {ModelRow("", "11111", 10, "OUTBACK")}, "3", {}},
        // An existing part that takes a new model through the update.
        CounterCase{"P68MatchedPart", kP68, 2, {OldPart(40, "22222", 10)}, {ModelRow("", "22222", 10, "OUTBACK")},
                    "3", {}},
        CounterCase{"P66MatchedPart", kP66, 2, {OldPart(40, "22222", 10)}, {ModelRow("", "22222", 10, "OUTBACK")},
                    "3", {}},
        // No counter row: the counter starts again at 1, which is held.
        CounterCase{"P68NoCounterRow", kP68, 0, {}, {ModelRow("", "11111", 10, "OUTBACK")}, "1", {}},
        CounterCase{"P66NoCounterRow", kP66, 0, {OldPart(40, "22222", 10)}, {ModelRow("", "22222", 10, "OUTBACK")},
                    "1", {}},
        // A counter ahead of the dictionary numbers the new model; a model
        // the dictionary holds draws no number, however far behind the counter is.
        CounterCase{"P68CounterAhead",
                    kP68,
                    7,
                    {OldPart(40, "22222", 10)},
                    {ModelRow("", "11111", 10, "OUTBACK"), ModelRow("", "22222", 10, "OUTBACK")},
                    "",
                    {"11111|8|OUTBACK", "22222|8|OUTBACK"}},
        CounterCase{"P68KnownModel",
                    kP68,
                    2,
                    {OldPart(40, "22222", 10)},
                    {ModelRow("", "11111", 10, "IMPREZA"), ModelRow("", "22222", 10, "XV")},
                    "",
                    {"11111|3|IMPREZA", "22222|7|XV"}},
        CounterCase{"P66KnownModel",
                    kP66,
                    2,
                    {OldPart(40, "22222", 10)},
                    {ModelRow("", "22222", 10, "FORESTER")},
                    "",
                    {"22222|4|FORESTER"}}),
    CaseName{});

// ---------------------------------------------------------------------------
// 2. A dictionary row under ModelID 0 is a model like any other: parts are
// linked to it, once, and the model is never added again.

struct ZeroCase {
  const char* name;
  const char* label;
  std::vector<PartRow> parts;
  std::vector<PriceRow> rows;
  std::vector<std::string> links;  // "PartNO|ModelID|Model" of every link
  bool completedByTheNextUpdate = false;  // a new "P.66 (Bar)" part takes its links then
};

void PrintTo(const ZeroCase& c, std::ostream* os) { *os << c.name; }

class ModelUnderIdZero : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(ModelUnderIdZero, IsFoundAndLinkedOnce) {
  const ZeroCase& c = GetParam();
  NewestClick x(c.label, "SUBARU");
  x.AddParts(c.parts);
  x.AddModel(7, 0, "SUBARU", "ALL");
  x.SetCounter("ModelID", 300);
  x.PriceList(c.rows);

  x.Click();
  EXPECT_EQ(x.Outcome().text, kDone);
  EXPECT_EQ(x.Column("SELECT ModelID || '|' || FBModel FROM Pta_ModelID"), std::vector<std::string>{"0|SUBARUALL"});
  EXPECT_EQ(x.Column("SELECT LastID FROM LastID WHERE NameID = 'ModelID'"), std::vector<std::string>{"300"});
  EXPECT_EQ(x.Column("SELECT b.PartNO || '|' || l.ModelID || '|' || l.Unnamed_Model FROM Pta_BrandCar l JOIN " + x.Parts() +
                     " b ON b.PartID = l.PartID ORDER BY b.PartNO"),
            c.links);

  x.ExpectLaterTransfersChangeNothing(kDone, c.completedByTheNextUpdate);
}

PriceRow WithAlternate(PriceRow r, const std::string& altNo) {
  r.AltNO[0] = altNo;
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelUnderIdZero,
    ::testing::Values(
        ZeroCase{"P68ThreeNewParts",
                 kP68,
                 {},
                 {ModelRow("", "11111", 10, "ALL"), ModelRow("", "22222", 10, "ALL"), ModelRow("", "33333", 10, "ALL")},
                 {"11111|0|ALL", "22222|0|ALL", "33333|0|ALL"}},
        // A new part and its new alternate, under another spelling of the model.
        ZeroCase{"P68NewPartAndAlternate",
                 kP68,
                 {},
                 {WithAlternate(ModelRow("", "11111", 10, "A-L-L"), "11112")},
                 {"11111|0|A-L-L", "11112|0|A-L-L"}},
        ZeroCase{"P68MatchedParts",
                 kP68,
                 {OldPart(40, "22222", 10), OldPart(41, "33333", 10)},
                 {ModelRow("", "22222", 10, "ALL"), ModelRow("", "33333", 10, "ALL")},
                 {"22222|0|ALL", "33333|0|ALL"}},
        ZeroCase{"P66MatchedParts",
                 kP66,
                 {OldPart(40, "22222", 10), OldPart(41, "33333", 10)},
                 {ModelRow("", "22222", 10, "ALL"), ModelRow("", "33333", 10, "ALL"), ModelRow("", "44444", 10, "ALL")},
                 {"22222|0|ALL", "33333|0|ALL"},
                 true}),
    CaseName{});

// ---------------------------------------------------------------------------
// 3. A part number of separators only beside the part its key would find
// if the number were not looked at alone: with a blank kind, a part stored
// without a key; with a kind, the part numbered as that kind. The row is not
// taken for that part. It becomes a part of its own, kept under its number
// and kind as written without a search key, and its alternate is grouped
// with it.

struct KeylessCase {
  const char* name;
  const char* label;
  const char* brandName;
  std::string partNo;     // the price list's number, separators only
  std::string stored;     // the PartNO its part keeps
  std::string kind;       // the row's kind
  std::string neighbour;  // the number of the part already there
};

void PrintTo(const KeylessCase& c, std::ostream* os) { *os << c.name; }

class KeylessNumber : public ::testing::TestWithParam<KeylessCase> {};

TEST_P(KeylessNumber, BecomesAPartOfItsOwnOnce) {
  const KeylessCase& c = GetParam();
  NewestClick x(c.label, c.brandName);
  x.AddParts({OldPart(900, c.neighbour, 50)});
  x.SetCounter("PartID", 1000);
  x.PriceList({WithAlternate(ModelRow(c.kind, c.partNo, 10, "XV"), "AB-1")});

  x.Click();
  EXPECT_EQ(x.Outcome().text, kDone);
  // The part already there keeps its price and stays out of every group.
  EXPECT_EQ(x.Column("SELECT PartNO || '|' || Price FROM " + x.Parts() + " WHERE PartID = 900"),
            std::vector<std::string>{c.neighbour + "|50"});
  EXPECT_EQ(x.Count(x.Groups(), "PartID = 900 OR AltID = 900"), 0);
  // The row's own part, under its number as written, grouped with its alternate.
  EXPECT_EQ(x.Column("SELECT PartID || '|' || FPartNO || '|' || Price FROM " + x.Parts() +
                     " WHERE PartNO = '" + c.stored + "'"),
            std::vector<std::string>{"1001||10"});
  EXPECT_EQ(x.Column("SELECT PartID FROM " + x.Parts() + " WHERE FPartNO = 'AB1'"), std::vector<std::string>{"1002"});
  EXPECT_EQ(x.Count(x.Groups(), "PartID = 1001 AND AltID = 1002"), 1);
  EXPECT_EQ(x.Count(x.Parts()), 3);
  // The price check finds the row's own part, so nothing is left to differ.
  EXPECT_EQ(x.t->PriceList()->Count("PriceListAll"), 0);
  EXPECT_EQ(x.Count("PriceList", "BrandID = 7"), 0);

  x.ExpectLaterTransfersChangeNothing(kDone, std::string(c.label) == kP66 || std::string(c.brandName) == "SUZUKI");
}

INSTANTIATE_TEST_SUITE_P(Cases, KeylessNumber,
                         ::testing::Values(KeylessCase{"P68Dash", kP68, "SUBARU", "-", "-"},
                                           KeylessCase{"P68SlashAndDashes", kP68, "SUBARU", "-/-", "-/-"},
                                           // Cleaning leaves nothing of "*": kept as written.
                                           KeylessCase{"P68SuzukiStar", kP68, "SUZUKI", "*", "*"},
                                           KeylessCase{"P66Dash", kP66, "SUBARU", "-", "-"},
                                           KeylessCase{"P66SlashDash", kP66, "SUZUKI", "/ -", "/ -"},
                                           // With a kind: never the part numbered as the kind.
                                           KeylessCase{"P68DashOfKind", kP68, "SUBARU", "-", "--K", "K", "K"},
                                           KeylessCase{"P68SuzukiStarOfKind", kP68, "SUZUKI", "*", "*-K", "K", "K"},
                                           KeylessCase{"P66DashOfKind", kP66, "SUBARU", "-", "--K", "K", "K"},
                                           KeylessCase{"P66SlashOfKind", kP66, "SUBARU", " / ", "/-K", "K", "K"}),
                         CaseName{});

// ---------------------------------------------------------------------------
// 4. An alternate whose cleaned number still holds a "*" (cleaning passes
// over the character behind a removed "*") is found again by the search key
// its part row stores, so it becomes one part only.

struct AlternateCase {
  const char* name;
  const char* label;
  const char* brandName;
  std::vector<PriceRow> rows;
  std::string searchKey;  // FPartNO of the alternate's part
};

void PrintTo(const AlternateCase& c, std::ostream* os) { *os << c.name; }

class StarredAlternate : public ::testing::TestWithParam<AlternateCase> {};

TEST_P(StarredAlternate, IsWrittenOnce) {
  const AlternateCase& c = GetParam();
  NewestClick x(c.label, c.brandName);
  x.PriceList(c.rows);

  x.Click();
  EXPECT_EQ(x.Outcome().text, kDone);
  EXPECT_EQ(x.Count(x.Parts(), "FPartNO = '" + c.searchKey + "'"), 1);
  EXPECT_EQ(x.Count(x.Parts()), static_cast<long>(c.rows.size()) + 1);
  EXPECT_EQ(x.Count("PriceList", "BrandID = 7"), 0);

  x.ExpectLaterTransfersChangeNothing(kDone, std::string(c.label) == kP66 || std::string(c.brandName) == "SUZUKI");
}

PriceRow WithAlternate(PriceRow r, const std::string& kind, const std::string& altNo) {
  r.AKind[0] = kind;
  r.AltNO[0] = altNo;
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StarredAlternate,
    ::testing::Values(
        // Without a kind the alternate is also an entry of its own: its staged
        // row makes the part, which the main row's slot must find.
        AlternateCase{"P68SuzukiOwnEntry", kP68, "SUZUKI", {WithAlternate(ModelRow("", "X-1", 10, "XV"), "", "**12")},
                      "12"},
        // Of the main row's kind, it is reached only through the slots of
        // the two rows that list it.
        AlternateCase{"P68SuzukiTwoRows",
                      kP68,
                      "SUZUKI",
                      {WithAlternate(ModelRow("1", "X-1", 10, "XV"), "1", "**12"),
                       WithAlternate(ModelRow("1", "Y-1", 10, "XV"), "1", "**12")},
                      "121"},
        AlternateCase{"P68TwoRows",
                      kP68,
                      "SUBARU",
                      {WithAlternate(ModelRow("1", "X-1", 10, "XV"), "1", "****12"),
                       WithAlternate(ModelRow("1", "Y-1", 10, "XV"), "1", "****12")},
                      "121"},
        AlternateCase{"P66TwoRows",
                      kP66,
                      "SUBARU",
                      {WithAlternate(ModelRow("1", "X-1", 10, "XV"), "1", "****12"),
                       WithAlternate(ModelRow("1", "Y-1", 10, "XV"), "1", "****12")},
                      "121"}),
    CaseName{});

}  // namespace
