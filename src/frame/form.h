#pragma once
// The window frmBrisvale: its controls and every piece of run state of a
// transfer. Every procedure of the window takes it by reference.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "frame/controls.h"
#include "frame/form_host.h"
#include "frame/tool_arrays.h"

namespace corrisel {

struct SchemaRoutines;

// One Parvex part that matches a price-list row.
struct MatchedPartRow {
  std::int16_t UpRec = 0;   // 0: the part's texts follow the price list
  std::int32_t PartID = 0;
  std::string Spare;        // not used
};

// One brand of a part's alternate group whose tables an update reaches.
struct GroupBrand {
  std::int32_t BrandID = 0;  // 0 marks a free entry
  std::string Suffix;        // BrandTableSuffix
};

struct frmBrisvale {
  frmBrisvale();
  explicit frmBrisvale(FormHost& host);
  frmBrisvale(const frmBrisvale&) = delete;
  frmBrisvale& operator=(const frmBrisvale&) = delete;

  // The screen; never null (a silent host when none is given).
  FormHost* host;

  // Window
  std::string Caption = "Corrisel UD";
  int MousePointer = 0;

  // Controls, in the window's own order
  CheckBox chkCreateTable{"สร้างฐานข้อมูล PriceList ใหม่", 0, true};
  CheckBox chkLikelAt{"จัดระเบียบเบอร์แทน  UD", 0, true};
  CommandButton cmdUpDate{"UpDate", true};
  TextBox txtPartNO;
  TextBox txtQTY;
  TextBox txtPriceList{"E:\\DataParvex\\PriceList_UD.mdb"};
  TextBox txtpwd{"Tev6093", true, true};
  TextBox txtuid{"sa"};
  TextBox txtdbq{"QOR_New"};
  TextBox txtServer{"PARVEX-SQL"};
  OptionButton optSQL{"ข้อมูล SQL", false, true};
  TextBox txtDataParvex{"E:\\DataParvex\\Parvex.accdb"};
  OptionButton optAccess{"ข้อมูล Access ที่จัดเก็บ Parvex", true, true};
  FlexGrid msgDetail;
  Label Label3{"เบอร์อะไหล่"};
  Label Label2{"ลำดับการทำงาน"};
  Label Label5{"ที่จัดเก็บข้อมูลPriceList"};
  Label Label7{"Password"};
  Label Label8{"Login"};
  Label Label1{"Autherntication"};
  Label Label4{"Server Name"};
  Label lblBrandName{"Corrisel UD"};

  // Connections and the shared recordsets; created on first use.
  std::shared_ptr<ado::ConnectionHooks> connectionHooks = std::make_shared<ado::ConnectionHooks>();
  ado::AutoNew<ado::Connection> cnADO1;
  ado::AutoNew<ado::Connection> cnADO2;
  ado::AutoNew<ado::Recordset> rsList;
  ado::AutoNew<ado::Recordset> rsFind;
  ado::AutoNew<ado::Recordset> rsCheck;

  std::string strSQL;
  std::int32_t lngBrandID = 0;
  std::string strBrandName;
  std::int16_t intUpdateNames = 0;
  std::int16_t intMatchStrippedPartNo = 0;
  std::string strSchemaLabel;
  // The routines of strSchemaLabel, chosen when the label is checked, and
  // the trimmed label they were chosen for.
  const SchemaRoutines* routines = nullptr;
  std::string routinesLabel;

  // Scratch arrays of the alternate groups and the passes
  std::vector<std::int32_t> arrGroupParts;
  std::int32_t lngGroupPartCount = 0;
  std::vector<std::int32_t> arrReorgParts;
  std::int32_t lngReorgPartCount = 0;
  std::vector<std::int32_t> arrGroupFacs;
  std::int32_t lngGroupFacCount = 0;
  std::vector<std::int16_t> arrTableNumbers;
  std::int32_t lngTableNumberCount = 0;
  std::vector<GroupBrand> arrGroupBrands;
  std::int32_t lngGroupBrandCount = 0;
  std::vector<MatchedPartRow> arrMatchedParts;
  std::int32_t lngMatchedPartCount = 0;

  // Arrays of the price-list preparation tools (arrTableNumbers above is
  // shared with the transfer)
  std::vector<std::int16_t> arrPriceNewNumbers;
  std::int32_t lngPriceNewNumberCount = 0;
  std::vector<std::int16_t> arrPriceLastNumbers;
  std::int32_t lngPriceLastNumberCount = 0;
  std::vector<PriceRow> arrPriceRows;
  std::int32_t lngPriceRowCount = 0;
  std::vector<KindPartKey> arrDistinctKeys;
  std::int32_t lngDistinctKeyCount = 0;
  std::vector<DuplicateRow> arrDuplicateRows;
  std::int32_t lngDuplicateRowCount = 0;

  // The program's folder (the installation profiles put the price list there).
  std::string ProgramFolder;

 private:
  SilentHost silent_;
};

// How many times a write that must be read back (a queued row, a price, a
// confirmed insert) is made before it counts as failed.
inline constexpr int kReadBackAttempts = 3;

// The status text while a statement waits for another program that is
// writing `file`, for at most `seconds`.
std::string WaitForWriterText(const std::string& file, int seconds);
// The status text when `file`, which the transfer switched to WAL to write
// it, stays in WAL at its close: `error` is empty when another program keeps
// the file open, else the engine's message. It says what comes next: the
// next transfer or preparation tool that writes the file puts it back.
std::string LeftInWalText(const std::string& file, const std::string& error);

// Window services used by every procedure.
void MsgBox(frmBrisvale& f, const std::string& text, int style);
// A message box whose details (hidden until the user opens them) hold `details`.
void MsgBoxWithDetails(frmBrisvale& f, const std::string& text, int style, const std::string& details);
void DoEvents(frmBrisvale& f);
void SetMousePointer(frmBrisvale& f, int pointer);

// Commits what the batches of the window's open connections hold, so that no
// other program waits for the database while nothing is being written (the
// end of a pass, a message box). A transaction still open is left alone.
void CommitBatches(frmBrisvale& f);

}  // namespace corrisel
