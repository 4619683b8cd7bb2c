// Rebuilding every alternate group of the brand, one transaction per group,
// driven by a work table of the parts still to be handled.
#include "frame/groups/group_lookups.h"
#include "frame/groups/groups.h"

namespace corrisel {

namespace {

struct ReorgTables {
  std::string work;   // AltGX or Pta_AltGX
  std::string group;  // AltG<id> or Pta_AltG_<code>
};

std::string Id(std::int32_t v) { return ado::SqlNumber(std::int64_t{v}); }

void Reorganize(frmBrisvale& f, const ReorgTables& t) {
  f.txtQTY.Text = "จัดระเบียบเบอร์แทนใหม่  " + f.strBrandName;
  DoEvents(f);

  f.strSQL = "Delete From " + t.work;
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "Delete From " + t.group + " Where PartID = 0";
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "Insert Into " + t.work + "(PartID) Select PartID From " + t.group;
  f.cnADO2->Execute(f.strSQL);

  for (;;) {
    f.strSQL = "Select PartID From " + t.work;
    f.rsList->Open(f.strSQL, *f.cnADO2);
    if (f.rsList->Eof()) break;
    const std::int32_t id = f.rsList->Fields("PartID").ToLong();
    f.rsList->Close();

    f.cnADO2->BeginTrans();
    DoEvents(f);
    f.txtPartNO.Text = Id(id);

    f.lngReorgPartCount = CountAltGroup(f, f.lngBrandID, id) + 1;
    if (OpenAltGroup(f, f.lngBrandID, id) == 1) {
      f.arrReorgParts.assign(static_cast<std::size_t>(f.lngReorgPartCount) + 1, 0);
      f.arrReorgParts[0] = id;
      std::int32_t i = 1;
      while (!f.rsFind->Eof()) {
        if (i >= static_cast<std::int32_t>(f.arrReorgParts.size())) throw ado::Error("Subscript out of range");
        f.arrReorgParts[static_cast<std::size_t>(i++)] = f.rsFind->Fields("PartID").ToLong();
        f.rsFind->MoveNext();
      }
      f.rsFind->Close();
    } else {
      f.lngReorgPartCount = 1;
      f.arrReorgParts.assign(2, 0);
      f.arrReorgParts[0] = id;
    }

    SaveAltGroup(f, id, 0, 0, 0, 0, 0);

    for (std::int32_t i = 0; i < f.lngReorgPartCount; ++i) {
      const std::int32_t e = f.arrReorgParts[static_cast<std::size_t>(i)];
      if (e <= 0) continue;
      f.strSQL = "Delete From " + t.work + " Where PartID = " + Id(e);
      f.cnADO2->Execute(f.strSQL);
    }
    // An id at or below 0 is never a member, so it would stay listed and be
    // taken again for ever: remove it too.
    if (id <= 0) {
      f.strSQL = "Delete From " + t.work + " Where PartID = " + Id(id);
      f.cnADO2->Execute(f.strSQL);
    }
    f.cnADO2->CommitTrans();
  }
  f.rsList->Close();
}

}  // namespace

void ReorganizeAltGroups(frmBrisvale& f) {
  if (groups::IsPta66Label(f))
    ReorganizeAltGroups_P66Bar(f);
  else
    ReorganizeAltGroups_Default(f);
}

void ReorganizeAltGroups_Default(frmBrisvale& f) {
  Reorganize(f, {"AltGX", "AltG" + groups::BrandText(f.lngBrandID)});
}

void ReorganizeAltGroups_P66Bar(frmBrisvale& f) {
  Reorganize(f, {"Pta_AltGX", "Pta_AltG_" + groups::PtaCode(f)});
}

}  // namespace corrisel
