// Window load and unload, the installation profiles and the result grid.
#include <filesystem>

#include "frame/frame.h"

#ifndef CORRISEL_BRAND
// The brand Form_Load uses when the build defines none.
#define CORRISEL_BRAND "SUBARU"
#endif
#ifndef CORRISEL_SITE_CODE
// An empty site code falls to the last branch of ApplyInstallationProfile.
#define CORRISEL_SITE_CODE ""
#endif

namespace corrisel {

namespace {

const char* const kSiteCode = CORRISEL_SITE_CODE;
const char* const kReleaseDate = "1/7/2567";

// The server of the QOR_New and DOKE sites, and that of the FIRN site.
const char* const kSiteServer = "PARVEX-SQL";
const char* const kFirnServer = "FIRN-SQL";

// For example "TOYOTA" gives "PriceList_TOYOTA.mdb"; one brand label has its own fixed name.
std::string PriceListFileName(const std::string& brand) {
  if (brand == "ISUZU (ใหม่)") return "PriceList_ISUZU_New.mdb";
  return "PriceList_" + brand + ".mdb";
}

// An empty ProgramFolder gives the bare file name.
std::string InProgramFolder(const frmBrisvale& f, const std::string& name) {
  return (std::filesystem::path(f.ProgramFolder) / name).string();
}

// Reads strBrandName for the price-list file, so the brand must be set first; the Access path is
// cleared and the login is always "sa".
void ApplySiteProfile(frmBrisvale& f, const std::string& dbq, const std::string& server,
                      const std::string& pwd) {
  f.optAccess.Value = false;
  f.optSQL.Value = true;
  f.txtDataParvex.Text.clear();
  f.txtServer.Text = server;
  f.txtdbq.Text = dbq;
  f.txtuid.Text = "sa";
  f.txtpwd.Text = pwd;
  f.txtPriceList.Text = InProgramFolder(f, PriceListFileName(f.strBrandName));
}

}  // namespace

// Any unknown code, the empty one included, keeps the Access file on drive E and clears the server
// fields. Only DOKE sets intMatchStrippedPartNo, and only for two brands; the other profiles leave
// it as the caller had it.
void ApplyInstallationProfile(frmBrisvale& f, const std::string& siteCode) {
  if (siteCode == "QOR_New") {
    ApplySiteProfile(f, "QOR_New", kSiteServer, "Tev6093");
  } else if (siteCode == "DOKE") {
    ApplySiteProfile(f, "DOKE", kSiteServer, "Tev6093");
    if (f.strBrandName == "TOYOTA") f.intMatchStrippedPartNo = 1;
    else if (f.strBrandName == "NISSAN") f.intMatchStrippedPartNo = 1;
  } else if (siteCode == "FIRN") {
    ApplySiteProfile(f, "FIRN", kFirnServer, "Murk2716");
  } else {
    f.txtDataParvex.Text = "E:\\DataParvex\\Parvex.accdb";
    f.txtServer.Text.clear();
    f.txtdbq.Text.clear();
    f.txtuid.Text.clear();
    f.txtpwd.Text.clear();
    f.txtPriceList.Text = "E:\\DataParvex\\" + PriceListFileName(f.strBrandName);
  }
}

// The order matters: intMatchStrippedPartNo is reset before the profile so that DOKE can turn it
// on, and the brand is set before the profile names the price-list file.
void LoadWindow(frmBrisvale& f, const std::string& brand, const std::string& siteCode) {
  f.intUpdateNames = 1;
  f.intMatchStrippedPartNo = 0;
  f.strBrandName = brand;
  f.Caption = "Corrisel " + f.strBrandName + "  " + kReleaseDate;
  f.lblBrandName.Caption = f.Caption;
  f.chkLikelAt.Caption = "จัดระเบียบเบอร์แทน  " + f.strBrandName;
  ApplyInstallationProfile(f, siteCode);
  SetupDetailGrid(f);
}

void Form_Load(frmBrisvale& f) { LoadWindow(f, CORRISEL_BRAND, kSiteCode); }

void Form_Unload(frmBrisvale& f) { f.host->EndProgram(f); }

// Column 0 is one twip wide, which hides the fixed column, and its header stays empty; columns 1
// to 5 get alignment 1.
void SetupDetailGrid(frmBrisvale& f) {
  FlexGrid& g = f.msgDetail;
  g.Clear();
  g.SetCols(8);
  g.SetRows(kDetailGridRows);
  g.FixedCols = 1;
  g.FixedRows = 1;
  for (int c = 1; c <= 5; ++c) g.ColAlignment(c) = 1;
  g.ColWidth(0) = 1;
  g.ColWidth(1) = 1200;
  g.ColWidth(2) = 1200;
  g.ColWidth(3) = 2700;
  g.ColWidth(5) = 1800;
  g.ColWidth(6) = 1300;
  g.ColWidth(7) = 1300;
  // Column 4 takes what is left: with the default Width of 14895 it gets 14895 - 9890 = 5005
  // twips.
  g.ColWidth(4) = static_cast<int>(static_cast<float>(g.Width) - 9890.0f);
  static const char* const headers[] = {
      "",
      "     ลำดับ",
      "  สินค้าใหม่",
      "               รหัสสินค้า",
      "                                      รายการ",
      "             รุ่น",
      "     ราคาเก่า",
      "    ราคาใหม่"};
  for (int c = 1; c <= 7; ++c) g.TextMatrix(0, c) = headers[c];
}

// Starts below the fixed rows, so the header row keeps its texts.
void ClearDetailGridBody(frmBrisvale& f) {
  FlexGrid& g = f.msgDetail;
  for (int r = g.FixedRows; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) g.TextMatrix(r, c).clear();
  // Rows added for a longer list go; the listing adds them again as it needs them.
  if (g.Rows() > kDetailGridRows) g.SetRows(kDetailGridRows);
}

// Switches the connection and option inputs together; cmdUpDate and txtPartNO are left as they
// are.
void EnableTransferInputs(frmBrisvale& f, bool enabled) {
  for (TextBox* box : {&f.txtPriceList, &f.txtDataParvex, &f.txtServer, &f.txtdbq, &f.txtuid, &f.txtpwd})
    box->Enabled = enabled;
  f.optAccess.Enabled = enabled;
  f.optSQL.Enabled = enabled;
  f.chkCreateTable.Enabled = enabled;
  f.chkLikelAt.Enabled = enabled;
}

}  // namespace corrisel
