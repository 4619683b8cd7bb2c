// Counting and listing the members of a part's group and its FacD links.
#include "frame/groups/group_lookups.h"

#include "frame/frame.h"
#include "frame/groups/groups.h"
#include "helpers/helpers.h"

namespace corrisel {

namespace groups {

// Serves both as the suffix of per-brand table names (brand 12 gives AltG12, Pta12, FacD12) and as
// the number compared in a Where clause.
std::string BrandText(std::int32_t brandId) { return ado::SqlNumber(std::int64_t{brandId}); }

std::string PtaCode(const frmBrisvale& f) {
  // Only a trimmed "P.68 (Bar)" takes Pad3. Every other label, "P.66 (Bar)" included, takes Pad2,
  // so the two labels name different tables for the same brand.
  return Trim(f.strSchemaLabel) == "P.68 (Bar)" ? Pad3(f.lngBrandID) : Pad2(f.lngBrandID);
}

namespace {

// Opens a count in rsFind; Null or no row counts 0. rsFind is closed after.
std::int32_t CountOf(frmBrisvale& f, const std::string& sql) {
  // The statement is kept in strSQL before the Open, so a failing Open leaves behind the statement
  // that failed.
  f.strSQL = sql;
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  std::int32_t count = 0;
  // A Count over no matching rows can give Null. Null is checked before ToLong so that case counts
  // 0 instead of raising.
  if (!f.rsFind->Eof() && !f.rsFind->Fields("Rec_Count").IsNull())
    count = f.rsFind->Fields("Rec_Count").ToLong();
  f.rsFind->Close();
  return count;
}

// Opens a list in rsFind; true leaves it open on the first row.
bool OpenList(frmBrisvale& f, const std::string& sql) {
  f.strSQL = sql;
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  // An empty list is closed here, so a caller closes rsFind only after a true result.
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return false;
  }
  return true;
}

// `what` is the select list. Example: brand 12, part 5 gives "Select … From AltG12 Inner Join
// Pta12 On AltG12.AltID = Pta12.PartID Where AltG12.PartID = 5". Because of the inner join, only
// alternates that exist as parts are returned.
std::string MembersDefault(const char* what, std::int32_t brandId, std::int32_t partId) {
  const std::string b = BrandText(brandId);
  return std::string("Select ") + what + " From AltG" + b + " Inner Join Pta" + b + " On AltG" + b +
         ".AltID = Pta" + b + ".PartID Where AltG" + b + ".PartID = " + BrandText(partId);
}

// Same shape on the Pta_ tables. The code comes from lngBrandID through PtaCode, not from a
// brandId argument.
std::string MembersP66(const char* what, const std::string& code, std::int32_t partId) {
  return std::string("Select ") + what + " From Pta_AltG_" + code + " Inner Join Pta_" + code +
         " On Pta_AltG_" + code + ".AltID = Pta_" + code + ".PartID Where Pta_AltG_" + code +
         ".PartID = " + BrandText(partId);
}

// The join with Fac keeps only the links whose FacID is present in Fac.
std::string Links(const char* what, std::int32_t brandId, std::int32_t partId) {
  return std::string("Select ") + what + " From FacD" + BrandText(brandId) + " Inner Join Fac On FacD" +
         BrandText(brandId) + ".FacID = Fac.FacID Where PartID = " + BrandText(partId);
}

std::int32_t CountMembersDefault(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  const std::string b = BrandText(brandId);
  // Counts the same joined rows that OpenMembersDefault lists, so the count and the listing agree
  // unless the tables change in between.
  return CountOf(f, MembersDefault(("Count(Pta" + b + ".PartID) As Rec_Count").c_str(), brandId, partId));
}

std::int32_t CountMembersP66(frmBrisvale& f, std::int32_t partId) {
  const std::string code = PtaCode(f);
  return CountOf(f, MembersP66(("Count(Pta_" + code + ".PartID) As Rec_Count").c_str(), code, partId));
}

bool OpenMembersDefault(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  // Brand 0 answers "no members" without running a query. CountMembersDefault has no such check
  // and still runs its query.
  if (brandId == 0) return false;
  const std::string b = BrandText(brandId);
  return OpenList(f, MembersDefault(("Pta" + b + ".PartID").c_str(), brandId, partId));
}

bool OpenMembersP66(frmBrisvale& f, std::int32_t partId) {
  const std::string code = PtaCode(f);
  return OpenList(f, MembersP66(("Pta_" + code + ".PartID").c_str(), code, partId));
}

}  // namespace

std::int32_t CountMembers(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  // The P66 path ignores brandId and takes the brand from f.lngBrandID.
  return IsPtaCodeLabel(f.strSchemaLabel) ? CountMembersP66(f, partId) : CountMembersDefault(f, brandId, partId);
}

bool OpenMembers(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  return IsPtaCodeLabel(f.strSchemaLabel) ? OpenMembersP66(f, partId) : OpenMembersDefault(f, brandId, partId);
}

std::int32_t CountLinks(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  return CountOf(f, Links("Count(Fac.FacID) As Rec_Count", brandId, partId));
}

bool OpenLinks(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  if (brandId == 0) return false;
  return OpenList(f, Links("Fac.FacID", brandId, partId));
}

}  // namespace groups

std::int32_t CountAltGroup(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  if (IsPtaCodeLabel(f.strSchemaLabel)) return CountAltGroup_P66Bar(f, partId);
  return CountAltGroup_Default(f, brandId, partId);
}

std::int32_t CountAltGroup_Default(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  // Fallback 0: a missing AltG table or a bad value counts as an empty group. A DatabaseFailure
  // still reaches the caller.
  return TrapLookupErrors<std::int32_t>(f, 0, [&] { return groups::CountMembersDefault(f, brandId, partId); });
}

std::int32_t CountAltGroup_P66Bar(frmBrisvale& f, std::int32_t partId) {
  return TrapLookupErrors<std::int32_t>(f, 0, [&] { return groups::CountMembersP66(f, partId); });
}

std::int16_t OpenAltGroup(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  if (IsPtaCodeLabel(f.strSchemaLabel)) return OpenAltGroup_P66Bar(f, partId);
  return OpenAltGroup_Default(f, brandId, partId);
}

std::int16_t OpenAltGroup_Default(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  // Gives 1 only when rsFind is left open on a first row; the caller must close it.
  return TrapLookupErrors<std::int16_t>(
      f, 0, [&]() -> std::int16_t { return groups::OpenMembersDefault(f, brandId, partId) ? 1 : 0; });
}

std::int16_t OpenAltGroup_P66Bar(frmBrisvale& f, std::int32_t partId) {
  return TrapLookupErrors<std::int16_t>(
      f, 0, [&]() -> std::int16_t { return groups::OpenMembersP66(f, partId) ? 1 : 0; });
}

std::int32_t CountFacLinks(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  return TrapLookupErrors<std::int32_t>(f, 0, [&] { return groups::CountLinks(f, brandId, partId); });
}

// Same contract as OpenAltGroup: with 1, rsFind is positioned on the first FacID.
std::int16_t OpenFacLinks(frmBrisvale& f, std::int32_t brandId, std::int32_t partId) {
  return TrapLookupErrors<std::int16_t>(
      f, 0, [&]() -> std::int16_t { return groups::OpenLinks(f, brandId, partId) ? 1 : 0; });
}

}  // namespace corrisel
