// Rebuilding every alternate group of the brand, one transaction per group,
// driven by a work table of the parts still to be handled.
#include "frame/groups/group_lookups.h"
#include "frame/groups/groups.h"
#include "frame/frame.h"

#include <set>
#include <vector>

namespace corrisel {

namespace {

struct ReorgTables {
  std::string work;   // AltGX or Pta_AltGX
  std::string group;  // AltG<id> or Pta_AltG_<code>
};

std::string Id(std::int32_t v) { return ado::SqlNumber(std::int64_t{v}); }

// The members of `partId` (rows whose AltID is a part), appended to `into`
// when not in `seen` yet.
void AddMembersOf(frmBrisvale& f, std::int32_t partId, std::vector<std::int32_t>& into,
                  std::set<std::int32_t>& seen) {
  if (OpenAltGroup(f, f.lngBrandID, partId) != 1) return;
  while (!f.rsFind->Eof()) {
    const std::int32_t m = f.rsFind->Fields("PartID").ToLong();
    if (m > 0 && seen.insert(m).second) into.push_back(m);
    f.rsFind->MoveNext();
  }
  f.rsFind->Close();
}

// Fills arrReorgParts with id and every part reachable from it through the
// group rows, not only its own members: two groups that share a member are
// one group, whichever of their parts the work table gives first.
// lngReorgPartCount is the number of entries. Returns how many of them
// (after id) are id's own members.
std::int32_t GatherReachableMembers(frmBrisvale& f, std::int32_t id) {
  (void)CountAltGroup(f, f.lngBrandID, id);
  std::vector<std::int32_t> parts{id};
  std::set<std::int32_t> seen{id};
  AddMembersOf(f, id, parts, seen);
  const auto directMembers = static_cast<std::int32_t>(parts.size()) - 1;
  for (std::size_t k = 1; k < parts.size(); ++k) AddMembersOf(f, parts[k], parts, seen);
  f.lngReorgPartCount = static_cast<std::int32_t>(parts.size());
  f.arrReorgParts = parts;
  f.arrReorgParts.push_back(0);  // the entry at lngReorgPartCount, never read
  return directMembers;
}

// Rewrites the group of id with every gathered part. SaveAltGroup takes the
// part's own members and five more at a time; each call makes those members
// of id, so the next call finds them among its members.
void SaveWholeGroup(frmBrisvale& f, std::int32_t id, std::int32_t directMembers) {
  const auto begin = f.arrReorgParts.begin() + 1 + directMembers;
  const auto end = f.arrReorgParts.begin() + f.lngReorgPartCount;
  const std::vector<std::int32_t> further(begin, end);
  if (further.empty()) {
    SaveAltGroup(f, id, 0, 0, 0, 0, 0);
    return;
  }
  for (std::size_t k = 0; k < further.size(); k += 5) {
    std::int32_t a[5] = {};
    for (std::size_t m = 0; m < 5 && k + m < further.size(); ++m) a[m] = further[k + m];
    SaveAltGroup(f, id, a[0], a[1], a[2], a[3], a[4]);
  }
}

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

    RunEntryTransaction(f, [&] {
      DoEvents(f);
      f.txtPartNO.Text = Id(id);

      const std::int32_t directMembers = GatherReachableMembers(f, id);
      SaveWholeGroup(f, id, directMembers);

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
    });
  }
  f.rsList->Close();
}

}  // namespace

void ReorganizeAltGroups(frmBrisvale& f) {
  if (IsPtaCodeLabel(f.strSchemaLabel))
    ReorganizeAltGroups_P66Bar(f);
  else
    ReorganizeAltGroups_Default(f);
  CommitBatches(f);
}

void ReorganizeAltGroups_Default(frmBrisvale& f) {
  Reorganize(f, {"AltGX", "AltG" + groups::BrandText(f.lngBrandID)});
}

void ReorganizeAltGroups_P66Bar(frmBrisvale& f) {
  Reorganize(f, {"Pta_AltGX", "Pta_AltG_" + groups::PtaCode(f)});
}

}  // namespace corrisel
