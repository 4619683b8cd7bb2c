// Window load: installation profiles, captions and the result grid.
#include <gtest/gtest.h>

#include "frame/frame.h"

using corrisel::frmBrisvale;

namespace {

// One row of the profile table: the site and brand given to LoadWindow, then the value each
// control must hold afterwards. sql decides which of the two option buttons is set, and
// matchStripped is compared with intMatchStrippedPartNo.
struct ProfileCase {
  const char* site;
  const char* brand;
  bool sql;
  const char* dataParvex;
  const char* server;
  const char* dbq;
  const char* uid;
  const char* pwd;
  const char* priceList;  // "<folder>" stands for the program folder
  int matchStripped;
};

// Replaces only the first "<folder>" in s. Text without the tag comes back unchanged, so paths
// written out in full pass through as they are. For example, "<folder>/PriceList_TOYOTA.mdb" with
// "/opt/corrisel" becomes "/opt/corrisel/PriceList_TOYOTA.mdb".
std::string Expand(const std::string& s, const std::string& folder) {
  const std::string tag = "<folder>";
  auto p = s.find(tag);
  if (p == std::string::npos) return s;
  return s.substr(0, p) + folder + s.substr(p + tag.size());
}

class ProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileTest, AppliesTheSiteDefaults) {
  const ProfileCase& c = GetParam();
  frmBrisvale f;
  // ProgramFolder is set before LoadWindow because the SQL profiles build their price-list path
  // from it. The same folder is handed to Expand below, so the two must stay equal.
  f.ProgramFolder = "/opt/corrisel";
  corrisel::LoadWindow(f, c.brand, c.site);
  EXPECT_EQ(f.optSQL.Value, c.sql);
  // The two options are checked as exact opposites, so no profile may leave both set or both
  // clear.
  EXPECT_EQ(f.optAccess.Value, !c.sql);
  EXPECT_EQ(f.txtDataParvex.Text, c.dataParvex);
  EXPECT_EQ(f.txtServer.Text, c.server);
  EXPECT_EQ(f.txtdbq.Text, c.dbq);
  EXPECT_EQ(f.txtuid.Text, c.uid);
  EXPECT_EQ(f.txtpwd.Text, c.pwd);
  EXPECT_EQ(f.txtPriceList.Text, Expand(c.priceList, "/opt/corrisel"));
  EXPECT_EQ(f.intMatchStrippedPartNo, c.matchStripped);
  EXPECT_EQ(f.intUpdateNames, 1);
  // The caption is "Corrisel ", the brand, two blanks and the date text. The brand label must
  // equal it exactly.
  EXPECT_EQ(f.Caption, std::string("Corrisel ") + c.brand + "  1/7/2567");
  EXPECT_EQ(f.lblBrandName.Caption, f.Caption);
  EXPECT_EQ(f.chkLikelAt.Caption, std::string("จัดระเบียบเบอร์แทน  ") + c.brand);
}

// Site names are matched with their case: "qor_new" and the empty site get the Access defaults,
// while "QOR_New" gets the SQL ones. Among these rows, only DOKE with TOYOTA or NISSAN expects
// matchStripped 1.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileTest,
    ::testing::Values(
        ProfileCase{"", "SUBARU", false, "E:\\DataParvex\\Parvex.accdb", "", "", "", "",
                    "E:\\DataParvex\\PriceList_SUBARU.mdb", 0},
        ProfileCase{"", "ISUZU (ใหม่)", false, "E:\\DataParvex\\Parvex.accdb", "", "", "", "",
                    "E:\\DataParvex\\PriceList_ISUZU_New.mdb", 0},
        ProfileCase{"qor_new", "SUBARU", false, "E:\\DataParvex\\Parvex.accdb", "", "", "", "",
                    "E:\\DataParvex\\PriceList_SUBARU.mdb", 0},
        ProfileCase{"QOR_New", "SUBARU", true, "", "PARVEX-SQL", "QOR_New", "sa", "Tev6093",
                    "<folder>/PriceList_SUBARU.mdb", 0},
        ProfileCase{"QOR_New", "ISUZU (ใหม่)", true, "", "PARVEX-SQL", "QOR_New", "sa", "Tev6093",
                    "<folder>/PriceList_ISUZU_New.mdb", 0},
        ProfileCase{"QOR_New", "TOYOTA", true, "", "PARVEX-SQL", "QOR_New", "sa", "Tev6093",
                    "<folder>/PriceList_TOYOTA.mdb", 0},
        ProfileCase{"DOKE", "SUBARU", true, "", "PARVEX-SQL", "DOKE", "sa", "Tev6093",
                    "<folder>/PriceList_SUBARU.mdb", 0},
        ProfileCase{"DOKE", "TOYOTA", true, "", "PARVEX-SQL", "DOKE", "sa", "Tev6093",
                    "<folder>/PriceList_TOYOTA.mdb", 1},
        ProfileCase{"DOKE", "NISSAN", true, "", "PARVEX-SQL", "DOKE", "sa", "Tev6093",
                    "<folder>/PriceList_NISSAN.mdb", 1},
        ProfileCase{"DOKE", "ISUZU (ใหม่)", true, "", "PARVEX-SQL", "DOKE", "sa", "Tev6093",
                    "<folder>/PriceList_ISUZU_New.mdb", 0},
        ProfileCase{"FIRN", "NISSAN", true, "", "FIRN-SQL", "FIRN", "sa", "Murk2716",
                    "<folder>/PriceList_NISSAN.mdb", 0},
        ProfileCase{"FIRN", "ISUZU (ใหม่)", true, "", "FIRN-SQL", "FIRN", "sa", "Murk2716",
                    "<folder>/PriceList_ISUZU_New.mdb", 0}));

// Form_Load with no site must give the state of the first profile row. It must also give brand ID
// 0, both check boxes at 0 and an enabled "UpDate" button.
TEST(WindowLoad, DefaultBuildShowsSubaruWithAccess) {
  frmBrisvale f;
  corrisel::Form_Load(f);
  EXPECT_EQ(f.Caption, "Corrisel SUBARU  1/7/2567");
  EXPECT_EQ(f.strBrandName, "SUBARU");
  EXPECT_TRUE(f.optAccess.Value);
  EXPECT_FALSE(f.optSQL.Value);
  EXPECT_EQ(f.txtDataParvex.Text, "E:\\DataParvex\\Parvex.accdb");
  EXPECT_EQ(f.txtPriceList.Text, "E:\\DataParvex\\PriceList_SUBARU.mdb");
  EXPECT_EQ(f.lngBrandID, 0);
  EXPECT_EQ(f.chkCreateTable.Value, 0);
  EXPECT_EQ(f.chkLikelAt.Value, 0);
  EXPECT_TRUE(f.cmdUpDate.Enabled);
  EXPECT_EQ(f.cmdUpDate.Caption, "UpDate");
}

TEST(WindowLoad, GridLayout) {
  frmBrisvale f;
  corrisel::Form_Load(f);
  const auto& g = f.msgDetail;
  EXPECT_EQ(g.Cols(), 8);
  EXPECT_EQ(g.Rows(), 30);
  EXPECT_EQ(g.FixedCols, 1);
  EXPECT_EQ(g.FixedRows, 1);
  const int widths[] = {1, 1200, 1200, 2700, 5005, 1800, 1300, 1300};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(g.ColWidth(c), widths[c]) << "column " << c;
  // Columns 1 to 5 get alignment 1, while columns 0 and 6 keep the grid's default.
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(g.ColAlignment(c), 1) << "column " << c;
  EXPECT_EQ(g.ColAlignment(0), corrisel::FlexGrid::kDefaultAlignment);
  EXPECT_EQ(g.ColAlignment(6), corrisel::FlexGrid::kDefaultAlignment);
  // The headers are padded with leading blanks, and the comparison is exact, so every blank
  // counts.
  const char* headers[] = {"",
                           "     ลำดับ",
                           "  สินค้าใหม่",
                           "               รหัสสินค้า",
                           "                                      รายการ",
                           "             รุ่น",
                           "     ราคาเก่า",
                           "    ราคาใหม่"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(g.TextMatrix(0, c), headers[c]);
  // Every cell below the header row must start empty.
  for (int r = 1; r < 30; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_EQ(g.TextMatrix(r, c), "");
}

// Column 4 takes what the grid width leaves: with Width 20000, the expected width is 20000 - 9890
// = 10110.
TEST(WindowLoad, ColumnFourFollowsTheGridWidth) {
  frmBrisvale f;
  f.msgDetail.Width = 20000;
  corrisel::Form_Load(f);
  EXPECT_EQ(f.msgDetail.ColWidth(4), 20000 - 9890);
}

// Calling SetupDetailGrid again after Form_Load must wipe a result already written into the grid,
// here at row 3, column 2.
TEST(WindowLoad, ReloadClearsEarlierResults) {
  frmBrisvale f;
  corrisel::Form_Load(f);
  f.msgDetail.TextMatrix(3, 2) = "x";
  corrisel::SetupDetailGrid(f);
  EXPECT_EQ(f.msgDetail.TextMatrix(3, 2), "");
}

// Form_Unload must end the program through the host the form was built with. The SilentHost
// subclass only records that EndProgram was called.
TEST(WindowUnload, EndsTheProgramThroughTheHost) {
  struct Host : corrisel::SilentHost {
    bool ended = false;
    void EndProgram(frmBrisvale&) override { ended = true; }
  } host;
  frmBrisvale f(host);
  corrisel::Form_Unload(f);
  EXPECT_TRUE(host.ended);
}

}  // namespace
