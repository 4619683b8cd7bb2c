// A transfer run again after one that stopped part-way (here an entry that
// failed; a crash or a lost batch leaves the same): the rerun stages afresh
// every row whose part is still missing and writes it whole, but a row whose
// part the stopped run wrote as another row's alternate is only updated. Its
// alternates of its own kind are then never written, and one of another
// kind becomes a part of its own, outside the row's group.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "transfer/transfer.h"

namespace {

using fixtures::TransferFixture;

const char* const kDone = "เสร็จแล้วจ้า";
const char* const kCannotSave = "ไม่สามรถบันทึกได้";

fixtures::PriceRow Row(const std::string& partNo, double price) {
  fixtures::PriceRow r;
  r.Kind = "G";
  r.PartNO = partNo;
  r.EName = "PART " + partNo;
  r.Price = price;
  r.Sale = price;
  return r;
}

// Row 10000 names 20000 as its alternate of the same kind; row 20000 names
// 30000 (its own kind) and H-40000 (another kind). The insertion takes
// 10000 first, so 20000 is written as its alternate before the row of
// 20000 is inserted.
void BuildList(TransferFixture& t) {
  {
    auto db = t.Parvex();
    fixtures::SetPartCounters(*db, t.options, 100);
  }
  fixtures::PriceRow first = Row("10000", 10);
  first.AKind[0] = "G";
  first.AltNO[0] = "20000";
  fixtures::PriceRow second = Row("20000", 20);
  second.AKind[0] = "G";
  second.AltNO[0] = "30000";
  second.AKind[1] = "H";
  second.AltNO[1] = "40000";
  fixtures::BuildPriceList(t.priceListPath, {{1, {first, second}}});
}

std::string Click(TransferFixture& t) {
  t.host.messages.clear();
  corrisel::cmdUpDate_Click(*t.form);
  return t.host.messages.empty() ? std::string() : t.host.messages.back().text;
}

std::vector<std::string> PartNumbers(TransferFixture& t) {
  std::vector<std::string> parts;
  for (const auto& r : t.Parvex()->Rows("SELECT Kind || '-' || PartNO FROM Pta7 ORDER BY PartNO"))
    parts.push_back(r[0].ToText());
  return parts;
}

// The part numbers the group rows pair with part `partNo`.
std::set<std::string> GroupOf(TransferFixture& t, const std::string& partNo) {
  std::set<std::string> members;
  for (const auto& r : t.Parvex()->Rows("SELECT m.PartNO FROM AltG7 g JOIN Pta7 p ON g.PartID = p.PartID "
                                        "JOIN Pta7 m ON g.AltID = m.PartID WHERE p.PartNO = '" + partNo + "'"))
    members.insert(r[0].ToText());
  return members;
}

TEST(TransferRunAgain, WritesTheRowsStillMissingButNotTheAlternatesOfARowWhosePartTheStoppedRunWrote) {
  // The same list in one transfer that runs through: every part, one group.
  TransferFixture whole;
  BuildList(whole);
  ASSERT_EQ(Click(whole), kDone);
  EXPECT_EQ(PartNumbers(whole), (std::vector<std::string>{"G-10000", "G-20000", "G-30000", "H-40000"}));
  EXPECT_EQ(GroupOf(whole, "20000"), (std::set<std::string>{"10000", "30000", "40000"}));

  // Stopped at the insertion of row 20000: row 10000 and its alternate
  // 20000 are written, the rest of row 20000 is not.
  TransferFixture t;
  BuildList(t);
  t.Parvex()->Exec(
      "CREATE TRIGGER stop_here BEFORE INSERT ON Pta7 WHEN NEW.PartNO = '30000' "
      "BEGIN SELECT RAISE(ABORT, 'stopped'); END");
  ASSERT_EQ(Click(t), kCannotSave);
  EXPECT_EQ(PartNumbers(t), (std::vector<std::string>{"G-10000", "G-20000"}));

  // Run again: part 20000 is there, so row 20000 is an update. Its alternate
  // of its own kind is not looked at, and the other one is written alone.
  t.Parvex()->Exec("DROP TRIGGER stop_here");
  ASSERT_EQ(Click(t), kDone);
  EXPECT_EQ(PartNumbers(t), (std::vector<std::string>{"G-10000", "G-20000", "H-40000"}));
  EXPECT_EQ(GroupOf(t, "20000"), std::set<std::string>{"10000"});
  EXPECT_EQ(GroupOf(t, "40000"), std::set<std::string>{});
  EXPECT_EQ(t.Parvex()->Scalar("SELECT Price FROM Pta7 WHERE PartNO = '20000'").ToCurrency(),
            ado::Currency::FromLong(20));

  // A third run changes nothing more: the alternate 30000 stays missing.
  ASSERT_EQ(Click(t), kDone);
  EXPECT_EQ(PartNumbers(t), (std::vector<std::string>{"G-10000", "G-20000", "H-40000"}));
}

}  // namespace
