#pragma once
// The procedures of the transfer frame: window load, the click and its
// passes, connections, schema label and dispatch, brand, staging table,
// counters and part keys.
#include <cstdint>
#include <string>

#include "frame/form.h"
#include "frame/update_row.h"

namespace corrisel {

// Window and installation profiles
void Form_Load(frmBrisvale& f);
// Form_Load with the brand and site code given (the build fixes them for Form_Load).
void LoadWindow(frmBrisvale& f, const std::string& brand, const std::string& siteCode);
void ApplyInstallationProfile(frmBrisvale& f, const std::string& siteCode);
void Form_Unload(frmBrisvale& f);
void SetupDetailGrid(frmBrisvale& f);

// Transfer driver
void cmdUpDate_Click(frmBrisvale& f);
void RunTransfer(frmBrisvale& f);
std::int16_t HasPriceListAll(frmBrisvale& f);

// Connections
std::string AccessDriverText(frmBrisvale& f);
void OpenPriceListConnection(frmBrisvale& f);
void OpenParvexConnection(frmBrisvale& f);
void OpenParvexConnection_Access(frmBrisvale& f);
// Closes and releases cnADO2 when it is open, then opens it afresh.
void ReopenParvexConnection(frmBrisvale& f);

// Schema label and dispatch
std::int16_t CheckSchemaLabel(frmBrisvale& f);
bool IsKnownSchemaLabel(const std::string& label);  // one of the 28, exactly
std::int16_t InsertNewParts(frmBrisvale& f, std::int16_t& chunkNumber);
// The step InsertNewParts runs after the label's routine: the per-brand group
// table loses its PartID 0 rows and the alternate table keeps exactly one
// AltID 0 row (six values under P.49 (Bar); nothing under P.66/P.68 (Bar)).
void WriteAltPlaceholderRows(frmBrisvale& f);
std::int16_t UpdateExistingPart(frmBrisvale& f, UpdateRow& row);

// Brand lookup
void GetBrandID(frmBrisvale& f);
void GetBrandID_Default(frmBrisvale& f);
void GetBrandID_P66Bar(frmBrisvale& f);

// Staging table PriceList
void CreatePriceListTable_Access(frmBrisvale& f);
void CreatePriceListTable_SQL(frmBrisvale& f);
std::int32_t CountStagedRows(frmBrisvale& f);
std::int16_t OpenStagedRows(frmBrisvale& f);
// Creates the (BrandID, PartNO) index of an existing staging table that
// lacks it; nothing when it is there.
void AddStagingBrandPartIndex(frmBrisvale& f);

// Id counters
std::int32_t GetNextID(frmBrisvale& f, const std::string& name);
std::int32_t GetNextID_Access(frmBrisvale& f, const std::string& name);
std::int32_t GetNextID_SQL(frmBrisvale& f, const std::string& name);

// Part key of a new part row (reads strSchemaLabel)
std::string MakeFPartKey(frmBrisvale& f, const std::string& brandName, const std::string& partNo);

}  // namespace corrisel
