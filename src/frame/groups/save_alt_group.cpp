// Rewriting a part's alternate group: every ordered pair of its distinct
// members, a lone member paired with 0, and (with FacD tables) the part's
// FacD links copied to every member.
#include "frame/frame.h"
#include "frame/groups/group_lookups.h"
#include "frame/groups/groups.h"

namespace corrisel {

namespace {

// Indexes `a` with a bounds check and raises ado::Error for an index outside it. The database can
// list more rows than the count that sized the array, for example when rows are added between the
// Count and the Open.
std::int32_t& Entry(std::vector<std::int32_t>& a, std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= a.size()) throw ado::Error("Subscript out of range");
  return a[static_cast<std::size_t>(i)];
}

// Zeroes every later copy of each positive value among the first `count` entries, keeping the
// first one. Example: [5,7,5,0] becomes [5,7,0,0]. Entries at or below 0 are left alone.
void ClearDuplicates(std::vector<std::int32_t>& a, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t x = Entry(a, i);
    if (x <= 0) continue;
    for (std::int32_t j = 0; j < count; ++j)
      if (j != i && Entry(a, j) > 0 && Entry(a, j) == x) Entry(a, j) = 0;
  }
}

// Fills arrGroupParts with the part, its five alternates and its current
// members. The lookups' errors reach the caller: a lookup that fails must not
// pass for an empty group, or the rewrite would drop the group's rows.
void CollectGroup(frmBrisvale& f, std::int32_t p, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                  std::int32_t a4, std::int32_t a5) {
  // Slots 0–5 hold the part and its five alternates, and the members follow. Three members give 9
  // entries.
  f.lngGroupPartCount = groups::CountMembers(f, f.lngBrandID, p) + 6;
  const bool hasMembers = groups::OpenMembers(f, f.lngBrandID, p);
  if (!hasMembers) f.lngGroupPartCount = 6;
  // One zero entry beyond lngGroupPartCount. Indexes 0 to count-1 are the ones read.
  f.arrGroupParts.assign(static_cast<std::size_t>(f.lngGroupPartCount) + 1, 0);
  f.arrGroupParts[0] = p;
  f.arrGroupParts[1] = a1;
  f.arrGroupParts[2] = a2;
  f.arrGroupParts[3] = a3;
  f.arrGroupParts[4] = a4;
  f.arrGroupParts[5] = a5;
  if (hasMembers) {
    std::int32_t i = 6;
    while (!f.rsFind->Eof()) {
      // Entry raises an error when the listing yields more rows than the Count reported, instead
      // of writing past the array.
      Entry(f.arrGroupParts, i++) = f.rsFind->Fields("PartID").ToLong();
      f.rsFind->MoveNext();
    }
    f.rsFind->Close();
  }
}

std::string Id(std::int32_t v) { return ado::SqlNumber(std::int64_t{v}); }

// Writes member i's rows: one for every other member, or its pair with 0.
// `row` gives the values of one group row of (x, y).
template <class RowValues>
void WritePairs(frmBrisvale& f, const std::string& table, std::int32_t i, RowValues&& row) {
  // Example: members 5, 7, 9 with i at 5 write the rows (5,7) and (5,9). Zeroed duplicates and
  // empty alternates are skipped, and a member with no partner writes (5,0).
  const std::int32_t x = f.arrGroupParts[i];
  bool paired = false;
  for (std::int32_t j = 0; j < f.lngGroupPartCount; ++j) {
    const std::int32_t y = f.arrGroupParts[j];
    if (j == i || y <= 0) continue;
    f.strSQL = "Insert Into " + table + " Values( " + row(x, y) + " )";
    f.cnADO2->Execute(f.strSQL);
    paired = true;
  }
  if (!paired) {
    f.strSQL = "Insert Into " + table + " Values( " + row(x, 0) + " )";
    f.cnADO2->Execute(f.strSQL);
  }
}

}  // namespace

void ClearDuplicateParts(frmBrisvale& f) { ClearDuplicates(f.arrGroupParts, f.lngGroupPartCount); }

void ClearDuplicateFacs(frmBrisvale& f) { ClearDuplicates(f.arrGroupFacs, f.lngGroupFacCount); }

std::int16_t SaveAltGroup(frmBrisvale& f, std::int32_t partId, std::int32_t alt1, std::int32_t alt2,
                          std::int32_t alt3, std::int32_t alt4, std::int32_t alt5) {
  if (IsPtaCodeLabel(f.strSchemaLabel)) return SaveAltGroup_P66Bar(f, partId, alt1, alt2, alt3, alt4, alt5);
  return SaveAltGroup_Default(f, partId, alt1, alt2, alt3, alt4, alt5);
}

std::int16_t SaveAltGroup_Default(frmBrisvale& f, std::int32_t partId, std::int32_t alt1,
                                  std::int32_t alt2, std::int32_t alt3, std::int32_t alt4,
                                  std::int32_t alt5) {
  CollectGroup(f, partId, alt1, alt2, alt3, alt4, alt5);

  // Links are read only from partId, not from its members. Every member later receives this list.
  f.lngGroupFacCount = groups::CountLinks(f, f.lngBrandID, partId);
  if (groups::OpenLinks(f, f.lngBrandID, partId)) {
    // Sized from the count plus one zero entry. Entry raises an error when the listing is longer.
    f.arrGroupFacs.assign(static_cast<std::size_t>(f.lngGroupFacCount) + 1, 0);
    std::int32_t k = 0;
    while (!f.rsFind->Eof()) {
      Entry(f.arrGroupFacs, k++) = f.rsFind->Fields("FacID").ToLong();
      f.rsFind->MoveNext();
    }
    f.rsFind->Close();
  } else {
    f.lngGroupFacCount = 0;
  }

  ClearDuplicateParts(f);
  if (f.lngGroupFacCount > 0) ClearDuplicateFacs(f);

  const std::string b = groups::BrandText(f.lngBrandID);
  for (std::int32_t i = 0; i < f.lngGroupPartCount; ++i) {
    const std::int32_t x = f.arrGroupParts[i];
    if (x <= 0) continue;
    // Each member's old AltG and FacD rows are deleted before its new ones are written. The group
    // is therefore replaced, not appended to, and a member's own links that partId lacks are lost.
    f.strSQL = "Delete From AltG" + b + " Where PartID = " + Id(x);
    f.cnADO2->Execute(f.strSQL);
    f.strSQL = "Delete From FacD" + b + " Where PartID = " + Id(x);
    f.cnADO2->Execute(f.strSQL);
    WritePairs(f, "AltG" + b, i, [](std::int32_t p, std::int32_t a) { return "0, " + Id(p) + ", " + Id(a); });
    for (std::int32_t k = 0; k < f.lngGroupFacCount; ++k) {
      const std::int32_t fac = f.arrGroupFacs[k];
      if (fac <= 0) continue;
      // Copies partId's links to every member, partId included, so the whole group ends up with
      // the same FacD links.
      f.strSQL = "Insert Into FacD" + b + " Values( 0, " + Id(x) + ", " + Id(fac) + " )";
      f.cnADO2->Execute(f.strSQL);
    }
  }
  return 0;
}

std::int16_t SaveAltGroup_P66Bar(frmBrisvale& f, std::int32_t partId, std::int32_t alt1,
                                 std::int32_t alt2, std::int32_t alt3, std::int32_t alt4,
                                 std::int32_t alt5) {
  CollectGroup(f, partId, alt1, alt2, alt3, alt4, alt5);
  ClearDuplicateParts(f);

  const std::string code = groups::PtaCode(f);
  for (std::int32_t i = 0; i < f.lngGroupPartCount; ++i) {
    const std::int32_t x = f.arrGroupParts[i];
    if (x <= 0) continue;
    f.strSQL = "Delete From Pta_AltG_" + code + " Where PartID = " + Id(x);
    f.cnADO2->Execute(f.strSQL);
    WritePairs(f, "Pta_AltG_" + code, i, [](std::int32_t p, std::int32_t a) { return Id(p) + ", " + Id(a); });
  }
  return 0;
}

}  // namespace corrisel
