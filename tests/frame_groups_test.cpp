// Alternate groups: saving a part's group and rebuilding every group.
#include <gtest/gtest.h>

#include <set>

#include "fixtures/sqlite_file.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "frame/groups/groups.h"

namespace {

using Pair = std::pair<long, long>;
using Pairs = std::multiset<Pair>;

// The two families of group tables, with the names a test needs.
struct Family {
  std::string label;
  std::string parts;  // part table
  std::string group;  // group table
  std::string work;   // work table of the rebuild
  bool threeColumns;  // leading 0 in every group row
};

const Family kFamilies[] = {
    {"V.31", "Pta7", "AltG7", "AltGX", true},
    {"P.66 (Bar)", "Pta_07", "Pta_AltG_07", "Pta_AltGX", false},
    {"P.68 (Bar)", "Pta_007", "Pta_AltG_007", "Pta_AltGX", false},
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.label; }

class GroupTest : public ::testing::TestWithParam<Family> {
 protected:
  void SetUp() override {
    fixtures::ParvexOptions o;
    o.label = GetParam().label;
    fx = std::make_unique<fixtures::TransferFixture>(o);
  }
  corrisel::frmBrisvale& f() { return *fx->form; }
  const Family& fam() const { return GetParam(); }

  void Parts(std::initializer_list<long> ids) {
    auto db = fx->Parvex();
    for (long id : ids) db->Run("INSERT INTO " + fam().parts + " (PartID, PartNO) VALUES (?, ?)", {id, "N" + std::to_string(id)});
  }
  void Rows(std::initializer_list<Pair> rows) {
    auto db = fx->Parvex();
    for (auto [p, a] : rows) {
      if (fam().threeColumns) db->Run("INSERT INTO " + fam().group + " VALUES (0, ?, ?)", {p, a});
      else db->Run("INSERT INTO " + fam().group + " VALUES (?, ?)", {p, a});
    }
  }
  Pairs Group() {
    Pairs out;
    for (auto& r : fx->Parvex()->Rows("SELECT PartID, AltID FROM " + fam().group))
      out.insert({r[0].ToLong(), r[1].ToLong()});
    return out;
  }
  void Open() { fx->OpenConnections(); }

  std::unique_ptr<fixtures::TransferFixture> fx;
};

TEST_P(GroupTest, LonePartIsPairedWithZero) {
  Parts({10});
  Open();
  EXPECT_EQ(corrisel::SaveAltGroup(f(), 10, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(Group(), (Pairs{{10, 0}}));
  if (fam().threeColumns) {
    EXPECT_EQ(fx->Parvex()->Count(fam().group, "Unnamed_RecID = 0"), 1);
  }
}

TEST_P(GroupTest, EveryOrderedPairInArrayOrder) {
  Parts({10, 11, 12});
  Open();
  std::vector<std::string> inserts;
  f().connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    if (sql.rfind("Insert Into " + fam().group, 0) == 0) inserts.push_back(sql);
  };
  corrisel::SaveAltGroup(f(), 10, 11, 12, 0, 0, 0);
  EXPECT_EQ(Group(), (Pairs{{10, 11}, {10, 12}, {11, 10}, {11, 12}, {12, 10}, {12, 11}}));
  ASSERT_EQ(inserts.size(), 6u);
  const std::string lead = fam().threeColumns ? "0, " : "";
  EXPECT_EQ(inserts[0], "Insert Into " + fam().group + " Values( " + lead + "10, 11 )");
  EXPECT_EQ(inserts[5], "Insert Into " + fam().group + " Values( " + lead + "12, 11 )");
}

TEST_P(GroupTest, RepeatedMembersAreWrittenOnce) {
  Parts({10, 11, 12});
  Rows({{10, 12}, {12, 10}});
  Open();
  corrisel::SaveAltGroup(f(), 10, 11, 11, 10, 12, 0);
  EXPECT_EQ(Group(), (Pairs{{10, 11}, {10, 12}, {11, 10}, {11, 12}, {12, 10}, {12, 11}}));
}

TEST_P(GroupTest, ExistingMembersJoinTheNewAlternate) {
  Parts({10, 11, 12, 13});
  Rows({{10, 11}, {10, 13}, {11, 10}, {13, 10}});
  Open();
  corrisel::SaveAltGroup(f(), 10, 12, 0, 0, 0, 0);
  Pairs expected;
  for (long a : {10, 11, 12, 13})
    for (long b : {10, 11, 12, 13})
      if (a != b) expected.insert({a, b});
  EXPECT_EQ(Group(), expected);
}

TEST_P(GroupTest, AnAlternatesOtherGroupKeepsItsOwnRows) {
  Parts({10, 11, 14});
  Rows({{11, 14}, {14, 11}});
  Open();
  corrisel::SaveAltGroup(f(), 10, 11, 0, 0, 0, 0);
  EXPECT_EQ(Group(), (Pairs{{10, 11}, {11, 10}, {14, 11}}));
}

TEST_P(GroupTest, RowsNamingNoPartAddNoMember) {
  Parts({10});
  Rows({{10, 99}, {10, 0}});
  Open();
  EXPECT_EQ(corrisel::CountAltGroup(f(), 7, 10), 0);
  EXPECT_EQ(corrisel::OpenAltGroup(f(), 7, 10), 0);
  EXPECT_EQ(f().rsFind->State(), 0);
  corrisel::SaveAltGroup(f(), 10, 0, 0, 0, 0, 0);
  EXPECT_EQ(Group(), (Pairs{{10, 0}}));
}

TEST_P(GroupTest, OpenLeavesTheLookupOpenOnTheMembers) {
  Parts({10, 11});
  Rows({{10, 11}});
  Open();
  EXPECT_EQ(corrisel::CountAltGroup(f(), 7, 10), 1);
  ASSERT_EQ(corrisel::OpenAltGroup(f(), 7, 10), 1);
  EXPECT_EQ(f().rsFind->State(), 1);
  EXPECT_EQ(f().rsFind->Fields("PartID").ToLong(), 11);
  f().rsFind->Close();
}

TEST_P(GroupTest, FailingLookupsGiveZero) {
  Open();
  fx->Parvex()->Exec("DROP TABLE " + fam().group);
  EXPECT_EQ(corrisel::CountAltGroup(f(), 7, 10), 0);
  EXPECT_EQ(corrisel::OpenAltGroup(f(), 7, 10), 0);
  EXPECT_EQ(f().rsFind->State(), 0);
}

TEST_P(GroupTest, FailingLookupInsideASaveReachesTheCaller) {
  Parts({10, 11});
  Rows({{10, 11}, {11, 10}});
  Open();
  fx->Parvex()->Exec("ALTER TABLE " + fam().parts + " RENAME TO Gone");
  EXPECT_THROW(corrisel::SaveAltGroup(f(), 10, 0, 0, 0, 0, 0), ado::Error);
  fx->Parvex()->Exec("ALTER TABLE Gone RENAME TO " + fam().parts);
  EXPECT_EQ(Group(), (Pairs{{10, 11}, {11, 10}})) << "nothing may be rewritten after a failed lookup";
}

// Rebuild -----------------------------------------------------------------

TEST_P(GroupTest, RebuildCompletesEveryGroupInItsOwnTransaction) {
  Parts({10, 11, 12, 20, 21});
  // 10's group lacks the reverse rows; 20 points at a missing part; rows with PartID 0 go.
  Rows({{10, 11}, {10, 12}, {20, 99}, {20, 21}, {0, 10}});
  Open();
  corrisel::ReorganizeAltGroups(f());
  EXPECT_EQ(Group(), (Pairs{{10, 11}, {10, 12}, {11, 10}, {11, 12}, {12, 10}, {12, 11}, {20, 21}, {21, 20}}));
  EXPECT_EQ(fx->Parvex()->Count(fam().work), 0);
  EXPECT_EQ(f().rsList->State(), 0);
  EXPECT_FALSE(f().cnADO2->InTransaction());
  ASSERT_FALSE(fx->host.progress.empty());
  EXPECT_EQ(fx->host.progress.front().qty, "จัดระเบียบเบอร์แทนใหม่  SUBARU");
  EXPECT_EQ(fx->host.progress.size(), 3u);  // once at the start, once per group
}

TEST_P(GroupTest, RebuildOfAnEmptyGroupTableRunsOnlyTheSetUp) {
  Open();
  std::vector<std::string> seen;
  f().connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { seen.push_back(sql); };
  corrisel::ReorganizeAltGroups(f());
  EXPECT_EQ(seen.size(), 4u);  // empty, delete zeros, fill, one empty lookup
  EXPECT_EQ(seen[0], "Delete From " + fam().work);
  EXPECT_EQ(seen[3], "Select PartID From " + fam().work);
}

TEST_P(GroupTest, RebuildEndsWithANegativePartId) {
  Parts({10, 11});
  Rows({{-5, 10}, {10, 11}, {11, 10}});
  Open();
  corrisel::ReorganizeAltGroups(f());
  EXPECT_EQ(fx->Parvex()->Count(fam().work), 0);
}

TEST_P(GroupTest, RebuildFailureRollsBackOnlyItsGroup) {
  Parts({10, 11, 20, 21});
  Rows({{10, 11}, {20, 21}});
  {
    auto db = fx->Parvex();
    // The work table gives 10 before 20; the rewrite of 20's group fails.
    db->Exec("CREATE TRIGGER refuse BEFORE INSERT ON " + fam().group +
             " WHEN NEW.PartID = 21 BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  Open();
  EXPECT_THROW(corrisel::ReorganizeAltGroups(f()), ado::Error);
  // The failing group's transaction is rolled back before the error leaves,
  // and the groups before it are committed.
  EXPECT_FALSE(f().cnADO2->InTransaction());
  EXPECT_FALSE(fixtures::WriteLockHeld(*f().cnADO2));
  EXPECT_EQ(Group(), (Pairs{{10, 11}, {11, 10}, {20, 21}}));
  auto rest = fx->Parvex()->Rows("SELECT PartID FROM " + fam().work);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0][0].ToLong(), 20);
}

// Two groups that share a member x, whose other members do not know each
// other: rows (A, x), (x, A), (x, C), (C, x). Whichever part the work table
// gives first, the three become one group.
TEST_P(GroupTest, RebuildJoinsGroupsThatShareAMemberInAnyOrder) {
  struct Order {
    const char* name;
    long a, x, c;  // the work table gives the lowest PartID first
  };
  for (const Order& o : {Order{"A first", 1, 2, 3}, Order{"x first", 2, 1, 3}, Order{"C first", 3, 2, 1}}) {
    SCOPED_TRACE(o.name);
    SetUp();
    Parts({o.a, o.x, o.c});
    Rows({{o.a, o.x}, {o.x, o.a}, {o.x, o.c}, {o.c, o.x}});
    Open();
    std::vector<std::string> taken;
    f().connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
      if (sql.rfind("Delete From " + fam().work + " Where PartID = ", 0) == 0) taken.push_back(sql);
    };
    corrisel::ReorganizeAltGroups(f());
    EXPECT_EQ(Group(), (Pairs{{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}}));
    EXPECT_EQ(taken.size(), 3u);  // one group: its three parts leave the work table together
    EXPECT_EQ(fx->Parvex()->Count(fam().work), 0);
    EXPECT_EQ(fx->host.progress.size(), 2u);  // the start, and one group
  }
}

// A chain longer than one save takes (more than five further parts): every
// part of it ends up paired with every other.
TEST_P(GroupTest, RebuildJoinsALongChainIntoOneGroup) {
  Parts({1, 2, 3, 4, 5, 6, 7, 8, 9});
  Rows({{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}});
  Open();
  corrisel::ReorganizeAltGroups(f());
  Pairs all;
  for (long p = 1; p <= 9; ++p)
    for (long a = 1; a <= 9; ++a)
      if (p != a) all.insert({p, a});
  EXPECT_EQ(Group(), all);
  EXPECT_EQ(fx->Parvex()->Count(fam().work), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, GroupTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.threeColumns ? "Default" : info.param.parts); });

// FacD links (labels with FacD tables) -------------------------------------

TEST(GroupLinks, EveryMemberGetsThePartsExistingLinks) {
  fixtures::TransferFixture fx;
  {
    auto db = fx.Parvex();
    db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (10, 'A'), (11, 'B'), (12, 'C')");
    db->Exec("INSERT INTO Fac VALUES (1, 'one'), (2, 'two')");
    db->Exec("INSERT INTO FacD7 VALUES (0, 10, 1), (0, 10, 2), (0, 10, 3), (0, 10, 1), (0, 11, 2), (0, 12, 2)");
  }
  fx.OpenConnections();
  corrisel::SaveAltGroup(*fx.form, 10, 11, 0, 0, 0, 0);
  auto db = fx.Parvex();
  std::multiset<Pair> links;
  for (auto& r : db->Rows("SELECT PartID, FacID FROM FacD7")) links.insert({r[0].ToLong(), r[1].ToLong()});
  // 3 names no Fac row; the repeated 1 is written once; 12 is no member and keeps its row.
  EXPECT_EQ(links, (std::multiset<Pair>{{10, 1}, {10, 2}, {11, 1}, {11, 2}, {12, 2}}));
}

TEST(GroupLinks, WithoutLinksTheMembersLoseTheirOwn) {
  fixtures::TransferFixture fx;
  {
    auto db = fx.Parvex();
    db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (10, 'A'), (11, 'B')");
    db->Exec("INSERT INTO Fac VALUES (2, 'two')");
    db->Exec("INSERT INTO FacD7 VALUES (0, 11, 2)");
  }
  fx.OpenConnections();
  corrisel::SaveAltGroup(*fx.form, 10, 11, 0, 0, 0, 0);
  EXPECT_EQ(fx.Parvex()->Count("FacD7"), 0);
}

TEST(GroupLinks, BrandZeroOpensNothing) {
  fixtures::TransferFixture fx;
  fx.OpenConnections();
  int statements = 0;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string&) { ++statements; };
  EXPECT_EQ(corrisel::OpenAltGroup_Default(*fx.form, 0, 10), 0);
  EXPECT_EQ(corrisel::OpenFacLinks(*fx.form, 0, 10), 0);
  EXPECT_EQ(statements, 0);
}

TEST(GroupArrays, ClearDuplicatesKeepsFirstOccurrences) {
  corrisel::frmBrisvale f;
  f.arrGroupParts = {5, 0, 5, -1, -1, 7, 7, 9};
  f.lngGroupPartCount = 7;  // the last entry is outside the used range
  corrisel::ClearDuplicateParts(f);
  EXPECT_EQ(f.arrGroupParts, (std::vector<std::int32_t>{5, 0, 0, -1, -1, 7, 0, 9}));
}

}  // namespace
