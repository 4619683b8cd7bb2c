// The exact text of every statement the transfer frame runs, in order, and
// the connection it runs on. The Parvex databases and their logs compare these
// texts, so blanks count.
#include <gtest/gtest.h>

#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "transfer/transfer.h"
#include "frame/groups/groups.h"

namespace {

using fixtures::TransferFixture;
using Statements = std::vector<std::string>;

// Records the statements of one connection string (the Parvex or the price
// list file), in order.
struct StatementLog {
  // Installs a hook that sees each statement with its connection string. An empty file records
  // every connection; otherwise only connection strings that contain the path are kept, so a log
  // made with fx.parvexPath drops the price-list connection's statements. The hook captures this,
  // so the log must stay where it is while statements run.
  StatementLog(corrisel::frmBrisvale& f, std::string onlyFile = {}) : file(std::move(onlyFile)) {
    f.connectionHooks->onStatement = [this](const std::string& cs, const std::string& sql) {
      if (file.empty() || cs.find(file) != std::string::npos) seen.push_back(sql);
    };
  }
  std::string file;
  Statements seen;
};

// The texts end in a blank, which the comparisons count. The order is the order the create
// functions issue them; entry 3 is the brand and part-number index that a click adds to an older
// staging table.
const char* const kIndexes[] = {"CREATE INDEX PriceList_BrandID ON PriceList (BrandID) ",
                                "CREATE INDEX PriceList_PartNO ON PriceList (PartNO) ",
                                "CREATE INDEX PriceList_Kind ON PriceList (Kind) ",
                                "CREATE INDEX PriceList_BrandID_PartNO ON PriceList (BrandID, PartNO) "};

// The click's first Parvex statements are the version read, the brand lookup by name, and the
// delete of that brand's staged rows; the brand ID 7 found by the lookup is the value in the
// delete.
TEST(StatementTexts, ClickOpensWithLabelBrandAndStagingDelete) {
  TransferFixture fx;
  StatementLog parvex(*fx.form, fx.parvexPath);
  corrisel::cmdUpDate_Click(*fx.form);
  ASSERT_GE(parvex.seen.size(), 3u);
  EXPECT_EQ(parvex.seen[0], "Select Ver From System ");
  EXPECT_EQ(parvex.seen[1], "Select BrandID From Brand Where BrandName = 'SUBARU'");
  EXPECT_EQ(parvex.seen[2], "Delete From PriceList Where BrandID = 7");
  // A staging table made before the brand and part-number index gets it
  // before the first pass.
  EXPECT_EQ(parvex.seen[3], kIndexes[3]);
}

TEST(StatementTexts, PriceListAllIsAskedOnThePriceListConnection) {
  TransferFixture fx;
  // Connections open before the log is made, so the log holds only what HasPriceListAll runs. It
  // answers 0 and leaves rsList closed (State 0).
  fx.OpenConnections();
  StatementLog priceList(*fx.form, fx.priceListPath);
  EXPECT_EQ(corrisel::HasPriceListAll(*fx.form), 0);
  EXPECT_EQ(priceList.seen, (Statements{"Select PartNO From PriceListAll"}));
  EXPECT_EQ(fx.form->rsList->State(), 0);
}

TEST(StatementTexts, BrandLookupTriesTheNameThenUThenUd) {
  fixtures::ParvexOptions o;
  // With no brand row, no name matches, so every fallback runs: the full name, then the name with
  // "_U" appended, then the part before the underscore ("UD_VOLVO" gives "UD").
  o.withBrandRow = false;
  TransferFixture fx(o);
  fx.OpenConnections();
  fx.form->strBrandName = "UD_VOLVO";
  StatementLog log(*fx.form);
  corrisel::GetBrandID(*fx.form);
  EXPECT_EQ(log.seen, (Statements{"Select BrandID From Brand Where BrandName = 'UD_VOLVO'",
                                  "Select BrandID From Brand Where BrandName = 'UD_VOLVO_U'",
                                  "Select BrandID From Brand Where BrandName = 'UD'"}));
}

TEST(StatementTexts, StagingTableInBothForms) {
  struct Case {
    bool access;
    std::string create;
  } cases[] = {
      {true,
       "Create Table PriceList (BrandID Long, PartNO Text(40), Kind Text(1), AltNO_1 Text(40), AKind_1 Text(1), "
       "AltNO_2 Text(40), AKind_2 Text(1), AltNO_3 Text(40), AKind_3 Text(1), AltNO_4 Text(40), AKind_4 Text(1), "
       "AltNO_5 Text(40), AKind_5 Text(1), EName Text(40), TName Text(60), Model_1 Text(30), Model_2 Text(30), "
       "Model_3 Text(30), Model_4 Text(30), Model_5 Text(30), Model_6 Text(30), Model_7 Text(30), "
       "Model_8 Text(30), Model_9 Text(30), Model_10 Text(30), Model_11 Text(30), Model_12 Text(30), "
       "Description Text(60), Import Text(20), Price Currency, DisPrice Text(30), Sale Currency, "
       "DisSale Text(30))"},
      {false,
       "Create Table PriceList (BrandID int, PartNO nvarchar(40), Kind nvarchar(1), AltNO_1 nvarchar(40), "
       "AKind_1 nvarchar(1), AltNO_2 nvarchar(40), AKind_2 nvarchar(1), AltNO_3 nvarchar(40), AKind_3 nvarchar(1), "
       "AltNO_4 nvarchar(40), AKind_4 nvarchar(1), AltNO_5 nvarchar(40), AKind_5 nvarchar(1), EName nvarchar(40), "
       "TName nvarchar(60), Model_1 nvarchar(30), Model_2 nvarchar(30), Model_3 nvarchar(30), "
       "Model_4 nvarchar(30), Model_5 nvarchar(30), Model_6 nvarchar(30), Model_7 nvarchar(30), "
       "Model_8 nvarchar(30), Model_9 nvarchar(30), Model_10 nvarchar(30), Model_11 nvarchar(30), "
       "Model_12 nvarchar(30), Description nvarchar(60), Import nvarchar(20), Price money, DisPrice nvarchar(30), "
       "Sale money, DisSale nvarchar(30))"},
  };
  // Each case uses a fresh fixture. Both forms drop first, then create, then issue the four
  // indexes in kIndexes order; only the column types differ (Long/Text/Currency against
  // int/nvarchar/money).
  for (const auto& c : cases) {
    TransferFixture fx;
    fx.OpenConnections();
    StatementLog log(*fx.form);
    if (c.access) corrisel::CreatePriceListTable_Access(*fx.form);
    else corrisel::CreatePriceListTable_SQL(*fx.form);
    EXPECT_EQ(log.seen, (Statements{"DROP TABLE PriceList", c.create, kIndexes[0], kIndexes[1], kIndexes[2],
                                    kIndexes[3]}))
        << (c.access ? "Access" : "SQL Server");
  }
}

TEST(StatementTexts, StagedRowsCountAndOpen) {
  TransferFixture fx;
  fx.OpenConnections();
  StatementLog log(*fx.form);
  corrisel::CountStagedRows(*fx.form);
  corrisel::OpenStagedRows(*fx.form);
  // Both statements filter on BrandID = 7; the open also orders by PartNO.
  EXPECT_EQ(log.seen,
            (Statements{"Select Count(PartNO) As Rec_Count From PriceList Where BrandID = 7",
                        "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, "
                        "AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, "
                        "Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, Import, Price, "
                        "DisPrice, Sale, DisSale From PriceList Where BrandID = 7 Order By PartNO"}));
}

// The statement path writes the counter with its own statements; the Access
// path stores it through the lookup recordset, so none of those texts runs.
TEST(StatementTexts, CounterPaths) {
  // The counter for Pta7 starts at 41, so the next ID is 42 and is stored back. ModelID has no
  // row, so it gets 1. The statement path reads, updates, reads, then inserts. The Access path
  // also runs four statements, with the same lookups at 0 and 2, but neither an update nor an
  // insert text.
  for (bool access : {false, true}) {
    TransferFixture fx;
    fixtures::SetCounter(*fx.Parvex(), "Pta7", 41);
    fx.OpenConnections();
    fx.form->optAccess.Value = access;
    StatementLog log(*fx.form);
    EXPECT_EQ(corrisel::GetNextID(*fx.form, "Pta7"), 42);
    EXPECT_EQ(corrisel::GetNextID(*fx.form, "ModelID"), 1);
    const std::string lookPta = "Select NameID, LastID From LastID Where NameID = 'Pta7'";
    const std::string lookModel = "Select NameID, LastID From LastID Where NameID = 'ModelID'";
    if (!access) {
      EXPECT_EQ(log.seen, (Statements{lookPta, "Update LastID Set LastID = 42 Where NameID = 'Pta7'", lookModel,
                                      "Insert Into LastID Values( 'ModelID', 1 )"}));
    } else {
      ASSERT_EQ(log.seen.size(), 4u);
      EXPECT_EQ(log.seen[0], lookPta);
      EXPECT_EQ(log.seen[2], lookModel);
      for (const auto& s : log.seen) {
        EXPECT_EQ(s.find("Update LastID Set"), std::string::npos) << s;
        EXPECT_EQ(s.find("Insert Into LastID Values"), std::string::npos) << s;
      }
    }
    // Both paths must leave the same stored values: 42 for Pta7 and 1 for ModelID.
    auto db = fx.Parvex();
    EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 42);
    EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'ModelID'").ToLong(), 1);
  }
}

// The expected count and open texts for one database label.
struct GroupTexts {
  std::string label;
  std::string count;  // CountAltGroup of part 10
  std::string open;   // OpenAltGroup of part 10
};

TEST(StatementTexts, GroupLookupsPerFamily) {
  // The label picks the table family. V.31 uses AltG7 and Pta7, P.66 adds the suffix _07, and P.68
  // adds _007; brand 7 and part 10 are passed explicitly.
  const GroupTexts cases[] = {
      {"V.31",
       "Select Count(Pta7.PartID) As Rec_Count From AltG7 Inner Join Pta7 On AltG7.AltID = Pta7.PartID "
       "Where AltG7.PartID = 10",
       "Select Pta7.PartID From AltG7 Inner Join Pta7 On AltG7.AltID = Pta7.PartID Where AltG7.PartID = 10"},
      {"P.66 (Bar)",
       "Select Count(Pta_07.PartID) As Rec_Count From Pta_AltG_07 Inner Join Pta_07 On Pta_AltG_07.AltID = "
       "Pta_07.PartID Where Pta_AltG_07.PartID = 10",
       "Select Pta_07.PartID From Pta_AltG_07 Inner Join Pta_07 On Pta_AltG_07.AltID = Pta_07.PartID "
       "Where Pta_AltG_07.PartID = 10"},
      {"P.68 (Bar)",
       "Select Count(Pta_007.PartID) As Rec_Count From Pta_AltG_007 Inner Join Pta_007 On Pta_AltG_007.AltID = "
       "Pta_007.PartID Where Pta_AltG_007.PartID = 10",
       "Select Pta_007.PartID From Pta_AltG_007 Inner Join Pta_007 On Pta_AltG_007.AltID = Pta_007.PartID "
       "Where Pta_AltG_007.PartID = 10"},
  };
  for (const auto& c : cases) {
    fixtures::ParvexOptions o;
    o.label = c.label;
    TransferFixture fx(o);
    fx.OpenConnections();
    StatementLog log(*fx.form);
    corrisel::CountAltGroup(*fx.form, 7, 10);
    corrisel::OpenAltGroup(*fx.form, 7, 10);
    EXPECT_EQ(log.seen, (Statements{c.count, c.open})) << c.label;
  }
}

TEST(StatementTexts, FacLinkLookups) {
  TransferFixture fx;
  fx.OpenConnections();
  StatementLog log(*fx.form);
  corrisel::CountFacLinks(*fx.form, 7, 10);
  corrisel::OpenFacLinks(*fx.form, 7, 10);
  // The Where names PartID without a table, so it refers to FacD7's column.
  EXPECT_EQ(log.seen, (Statements{"Select Count(Fac.FacID) As Rec_Count From FacD7 Inner Join Fac On FacD7.FacID = "
                                  "Fac.FacID Where PartID = 10",
                                  "Select Fac.FacID From FacD7 Inner Join Fac On FacD7.FacID = Fac.FacID "
                                  "Where PartID = 10"}));
}

TEST(StatementTexts, SaveAltGroupWithALink) {
  TransferFixture fx;
  {
    // Parts 10 and 11, with part 10 linked to factory 3.
    auto db = fx.Parvex();
    db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (10, 'A'), (11, 'B')");
    db->Exec("INSERT INTO Fac VALUES (3, 'three')");
    db->Exec("INSERT INTO FacD7 VALUES (0, 10, 3)");
  }
  fx.OpenConnections();
  StatementLog log(*fx.form);
  // Saving 10 with 11 as its only other member returns 0. Each member's group rows and factory
  // links are cleared and rewritten: 10 points to 11 and 11 to 10, and part 10's link to factory 3
  // is written for part 11 too, as "Insert Into FacD7 Values( 0, 11, 3 )".
  EXPECT_EQ(corrisel::SaveAltGroup(*fx.form, 10, 11, 0, 0, 0, 0), 0);
  const Statements writes(log.seen.begin() + 4, log.seen.end());  // after the four lookups
  EXPECT_EQ(writes, (Statements{"Delete From AltG7 Where PartID = 10", "Delete From FacD7 Where PartID = 10",
                                "Insert Into AltG7 Values( 0, 10, 11 )", "Insert Into FacD7 Values( 0, 10, 3 )",
                                "Delete From AltG7 Where PartID = 11", "Delete From FacD7 Where PartID = 11",
                                "Insert Into AltG7 Values( 0, 11, 10 )", "Insert Into FacD7 Values( 0, 11, 3 )"}));
}

TEST(StatementTexts, SaveAltGroupOfALonePartPerFamily) {
  const std::pair<std::string, Statements> cases[] = {
      {"V.31", {"Delete From AltG7 Where PartID = 10", "Delete From FacD7 Where PartID = 10",
                "Insert Into AltG7 Values( 0, 10, 0 )"}},
      {"P.66 (Bar)", {"Delete From Pta_AltG_07 Where PartID = 10", "Insert Into Pta_AltG_07 Values( 10, 0 )"}},
      {"P.68 (Bar)", {"Delete From Pta_AltG_007 Where PartID = 10", "Insert Into Pta_AltG_007 Values( 10, 0 )"}},
  };
  for (const auto& [label, expected] : cases) {
    fixtures::ParvexOptions o;
    o.label = label;
    TransferFixture fx(o);
    fx.OpenConnections();
    StatementLog log(*fx.form);
    // A part with every other member 0 still gets one group row pointing to 0. V.31 rows have
    // three values and its save also clears FacD7. The Bar families write two values and do not
    // touch factory links.
    corrisel::SaveAltGroup(*fx.form, 10, 0, 0, 0, 0, 0);
    Statements writes;
    // Keeps the writes: rfind at position 0 tests for a "Select" prefix, so every lookup is
    // dropped whatever its count.
    for (const auto& s : log.seen)
      if (s.rfind("Select", 0) != 0) writes.push_back(s);
    EXPECT_EQ(writes, expected) << label;
  }
}

TEST(StatementTexts, RebuildSetUpAndWorkTablePerFamily) {
  struct Case {
    std::string label, parts, group, work;
  } cases[] = {
      {"V.31", "Pta7", "AltG7", "AltGX"},
      {"P.66 (Bar)", "Pta_07", "Pta_AltG_07", "Pta_AltGX"},
      {"P.68 (Bar)", "Pta_007", "Pta_AltG_007", "Pta_AltGX"},
  };
  for (const auto& c : cases) {
    fixtures::ParvexOptions o;
    o.label = c.label;
    TransferFixture fx(o);
    {
      // Seeds one part, 10, in its group with alternate 0, so the rebuild has exactly one part to
      // handle.
      auto db = fx.Parvex();
      db->Exec("INSERT INTO " + c.parts + " (PartID, PartNO) VALUES (10, 'A')");
      // V.31 group rows carry a leading 0 and three values; the Bar families' rows have two.
      db->Exec(c.label == "V.31" ? "INSERT INTO AltG7 VALUES (0, 10, 0)"
                                 : "INSERT INTO " + c.group + " VALUES (10, 0)");
    }
    fx.OpenConnections();
    StatementLog log(*fx.form);
    corrisel::ReorganizeAltGroups(*fx.form);
    ASSERT_GE(log.seen.size(), 4u) << c.label;
    // The set-up clears the work table, removes group rows whose PartID is 0, copies the group's
    // PartIDs into the work table, and reads them back.
    EXPECT_EQ(Statements(log.seen.begin(), log.seen.begin() + 4),
              (Statements{"Delete From " + c.work, "Delete From " + c.group + " Where PartID = 0",
                          "Insert Into " + c.work + "(PartID) Select PartID From " + c.group,
                          "Select PartID From " + c.work}))
        << c.label;
    // After part 10 is handled it is removed from the work table and the table is read again. With
    // one seeded part, that read is the last statement of the run.
    EXPECT_EQ(log.seen[log.seen.size() - 2], "Delete From " + c.work + " Where PartID = 10") << c.label;
    EXPECT_EQ(log.seen.back(), "Select PartID From " + c.work) << c.label;
  }
}

}  // namespace
