// The staged-row loop of the new-part routines. Each pass takes the first
// staged row of the brand (ascending part number), writes its main part and
// its new alternates with their price rows, binds them into one alternate
// group, deletes the staged row and commits: one transaction per staged row.
#include "insert/insertion_loop.h"

#include <cmath>
#include <optional>

#include "ado/ado.h"
#include "frame/frame.h"
#include "frame/groups/groups.h"
#include "helpers/helpers.h"

namespace corrisel {

namespace {

std::string FieldText(frmBrisvale& f, const std::string& name) {
  return f.rsList->Fields(name).ToText();
}

// The PartID of the first part that the where clause finds, if there is one.
// An empty clause finds nothing and runs no statement.
std::optional<std::int32_t> FindPart(frmBrisvale& f, const std::string& suffix,
                                     const std::string& where) {
  if (where.empty()) return std::nullopt;
  f.strSQL = "Select PartID From Pta" + suffix + " " + where;
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return std::nullopt;
  }
  const std::int32_t id = f.rsFind->Fields("PartID").ToLong();
  f.rsFind->Close();
  return id;
}

// The row of a new part of the staged row: slot 0 is the main part, which
// also carries the first alternate, the description and the import mark;
// an alternate's row leaves them empty.
NewPartRow PartRowOf(frmBrisvale& f, const InsertionMember& member, const StagedRow& s, int slot,
                     std::int32_t partId) {
  NewPartRow r;
  r.isMain = slot == 0;
  r.slot = slot;
  r.partId = partId;
  r.kind = r.isMain ? s.kind : s.altKind[slot - 1];
  r.partNo = r.isMain ? s.partNo : s.altNo[slot - 1];
  r.fPartKey = member.partKey(f, r.partNo);
  if (r.isMain) {
    r.altKind1 = s.altKind[0];
    r.altNo1 = s.altNo[0];
    r.description = s.description;
    r.import = s.import;
  }
  r.eName = s.eName;
  r.indTName = s.indTName;
  r.tName = s.tName;
  r.eFindText = s.eFindText;
  r.tFindText = s.tFindText;
  r.modelText = s.modelText;
  r.price = s.price;
  r.disPrice = s.disPrice;
  r.sale = s.sale;
  r.disSale = s.disSale;
  r.brandId = f.lngBrandID;
  r.displayPartNo = DisplayPartNo(r.kind, r.partNo);
  return r;
}

std::string Joined(const std::vector<std::string>& values) {
  std::string joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += values[i];
  }
  return joined;
}

// The part row and the part's own price row.
void WriteNewPart(frmBrisvale& f, const InsertionMember& member, const std::string& suffix,
                  const NewPartRow& r) {
  f.strSQL = "Insert Into Pta" + suffix + " Values( " + Joined(member.partRow(r)) + " )";
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "Insert Into Alt" + suffix + " Values( " + Joined(member.altRow(r)) + " )";
  f.cnADO2->Execute(f.strSQL);
}

// The existing part of slot `slot` (0 the main part), or a new one written now.
std::int32_t FindOrWritePart(frmBrisvale& f, const InsertionMember& member, const std::string& suffix,
                             const StagedRow& s, int slot) {
  const bool isMain = slot == 0;
  const std::string& kind = isMain ? s.kind : s.altKind[slot - 1];
  const std::string& partNo = isMain ? s.partNo : s.altNo[slot - 1];
  const LookupWhere where = isMain ? member.mainLookup : member.alternateLookup;
  if (const auto found = FindPart(f, suffix, where(kind, partNo))) return *found;
  // The id must be free in the part, price and group tables: a counter behind
  // the tables would otherwise give a new part the id of an existing one.
  const std::int32_t id = NewPartID(f, "Pta" + suffix, partNo,
                                    {{"Pta" + suffix, "PartID"}, {"Alt" + suffix, "AltID"}, {"AltG" + suffix, "PartID"}});
  WriteNewPart(f, member, suffix, PartRowOf(f, member, s, slot, id));
  return id;
}

void WriteStagedRow(frmBrisvale& f, const InsertionMember& member, const std::string& suffix,
                    const StagedRow& s) {
  const std::int32_t mainId = FindOrWritePart(f, member, suffix, s, 0);

  std::int32_t altIds[kStagedAlternates] = {};
  bool anyAlternate = false;
  for (int k = 0; k < kStagedAlternates; ++k) {
    // Only the number decides: an alternate equal to the part number is the
    // part itself, whatever its kind.
    if (s.altNo[k].empty() || s.altNo[k] == s.partNo) continue;
    altIds[k] = FindOrWritePart(f, member, suffix, s, k + 1);
    if (altIds[k] != 0) anyAlternate = true;
  }

  if (anyAlternate) {
    SaveAltGroup(f, mainId, altIds[0], altIds[1], altIds[2], altIds[3], altIds[4]);
  } else {
    f.strSQL = "Insert Into AltG" + suffix + " Values( 0, " + ado::SqlNumber(std::int64_t{mainId}) +
               ", 0 )";
    f.cnADO2->Execute(f.strSQL);
  }
  DeleteStagedRow(f, s.kind, s.partNo);
}

std::string Quoted(const std::string& text) { return "'" + ado::Quote(text) + "'"; }

}  // namespace

// ---- Lookups, keys, name steps, price row ----

std::string PartNOLookup(const std::string& kind, const std::string& number) {
  if (kind.empty()) return "Where PartNO = " + Quoted(number);
  return "Where Kind = " + Quoted(kind) + " And PartNO = " + Quoted(number);
}

// A number of separators only has an empty key, which would find every part
// stored without a key. Such a number is looked up as it is written instead:
// the first transfer writes it as a part of its own, and the next one finds
// that part again rather than writing it once more.
std::string FPartNOLookup(const std::string& kind, const std::string& number) {
  if (kind.empty()) return FPartNOOnlyLookup(kind, number);
  const std::string key = StripSeparators(number);
  if (key.empty()) return PartNOLookup(kind, number);
  return "Where Kind = " + Quoted(kind) + " And FPartNO = " + Quoted(key);
}

std::string FPartNOOnlyLookup(const std::string&, const std::string& number) {
  const std::string key = StripSeparators(number);
  if (key.empty()) return "Where PartNO = " + Quoted(number);
  return "Where FPartNO = " + Quoted(key);
}

std::string FPartKeyOfBrand(frmBrisvale& f, const std::string& number) {
  return MakeFPartKey(f, f.strBrandName, number);
}

std::string FPartKeyStripped(frmBrisvale&, const std::string& number) {
  return StripSeparators(number);
}

void ThaiSortKeyStep(StagedRow& s) {
  if (s.tName.empty()) s.tName = s.eName;
  s.indTName = MakeThaiSortKey(ado::Value(s.tName));
}

void SearchTextsStep(StagedRow& s) {
  if (s.tName.empty()) s.tName = s.eName;
  s.eFindText = Trim(Trim(s.eName) + "  " + Trim(s.modelText));
  s.tFindText = Trim(Trim(s.tName) + "  " + Trim(s.modelText));
}

std::vector<std::string> FourValueAltRow(const NewPartRow& r) {
  return {ado::SqlNumber(std::int64_t{r.partId}), Quoted(r.kind), Quoted(r.partNo),
          ado::SqlNumber(r.price)};
}

// ---- The loop ----

void RunInsertionLoop(frmBrisvale& f, const std::int16_t& chunkNumber, const InsertionMember& member) {
  InsertionCall call = BeginInsertionCall(f, chunkNumber, member.atCallStart);
  const std::string suffix = std::to_string(f.lngBrandID);
  while (OpenNextStagedRow(f)) {
    StagedRow s = ReadStagedRow(f, member.readsDisplayPrices);
    CheckNotTakenBefore(call, s.kind, s.partNo);
    member.nameStep(s);
    ShowInsertionProgress(f, call, DisplayPartNo(s.kind, s.partNo) + " - " + s.tName + "   " + s.modelText);

    RunEntryTransaction(f, [&] { WriteStagedRow(f, member, suffix, s); });
  }
}

void RunInsertionLoop(frmBrisvale& f, const std::int16_t& chunkNumber, const PartRowValues& partRow,
                      const std::function<void()>& atCallStart) {
  InsertionMember member;
  member.partRow = partRow;
  member.atCallStart = atCallStart;
  RunInsertionLoop(f, chunkNumber, member);
}

// ---- Steps of the loop ----

InsertionCall BeginInsertionCall(frmBrisvale& f, std::int16_t chunkNumber,
                                 const std::function<void()>& atCallStart) {
  ReopenParvexConnection(f);
  if (atCallStart) atCallStart();
  InsertionCall call;
  call.chunkNumber = chunkNumber;
  call.total = CountStagedRows(f);
  return call;
}

bool OpenNextStagedRow(frmBrisvale& f) {
  if (OpenStagedRows(f) != 0) return true;
  // The loop is over: what its batch holds goes to the database now.
  CommitBatches(f);
  return false;
}

StagedRow ReadStagedRow(frmBrisvale& f, bool withDisplayPrices) {
  StagedRow s;
  s.kind = Trim(FieldText(f, "Kind"));
  s.partNo = Trim(FieldText(f, "PartNO"));
  for (int k = 0; k < kStagedAlternates; ++k) {
    const std::string n = std::to_string(k + 1);
    s.altKind[k] = Trim(FieldText(f, "AKind_" + n));
    s.altNo[k] = Trim(FieldText(f, "AltNO_" + n));
  }
  s.eName = Trim(FieldText(f, "EName"));
  s.tName = Trim(FieldText(f, "TName"));
  for (int i = 0; i < 12; ++i) s.model[i] = FieldText(f, "Model_" + std::to_string(i + 1));
  const auto& m = s.model;
  s.modelText = MakeModelText(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  s.description = Trim(FieldText(f, "Description"));
  s.import = Trim(FieldText(f, "Import"));
  s.price = f.rsList->Fields("Price").ToCurrency();
  if (withDisplayPrices) s.disPrice = Trim(FieldText(f, "DisPrice"));
  s.sale = f.rsList->Fields("Sale").ToCurrency();
  if (withDisplayPrices) s.disSale = Trim(FieldText(f, "DisSale"));
  f.rsList->Close();
  return s;
}

void CheckNotTakenBefore(InsertionCall& call, const std::string& kind, const std::string& partNo) {
  // Each pass deletes its row by the trimmed kind and number; a row stored
  // otherwise (blanks around them) survives its delete and would come back.
  if (!call.takenKeys.emplace(kind, partNo).second)
    throw ado::Error("Staged row " + DisplayPartNo(kind, partNo) +
                     " was not removed from PriceList by its delete");
}

void ShowInsertionProgress(frmBrisvale& f, InsertionCall& call, const std::string& currentItem) {
  DoEvents(f);
  ++call.taken;
  f.txtQTY.Text = InsertionProgressLine(f.strBrandName, call.chunkNumber, call.total, call.taken);
  f.txtPartNO.Text = currentItem;
}

void DeleteStagedRow(frmBrisvale& f, const std::string& kind, const std::string& partNo) {
  const std::string brand = ado::SqlNumber(std::int64_t{f.lngBrandID});
  if (kind.empty())
    f.strSQL = "Delete From PriceList Where BrandID = " + brand + " And PartNO = " + Quoted(partNo);
  else
    f.strSQL = "Delete From PriceList Where BrandID = " + brand + " And Kind = " + Quoted(kind) +
               " And PartNO = " + Quoted(partNo);
  f.cnADO2->Execute(f.strSQL);
}

std::int32_t DrawNewId(frmBrisvale& f, const std::string& counter, const std::string& partNo) {
  return NewPartID(f, counter, partNo, {});
}

std::string DisplayPartNo(const std::string& kind, const std::string& partNo) {
  return kind.empty() ? partNo : kind + "-" + partNo;
}

std::string InsertionProgressLine(const std::string& brandName, std::int16_t chunkNumber,
                                  std::int32_t total, std::int32_t taken) {
  // Nothing was counted when the loop started (a row staged after the count):
  // there is no share to show, and no division by zero.
  long long percent = 0;
  if (total != 0)
    percent = static_cast<long long>(
        std::trunc(static_cast<double>(static_cast<long long>(taken) * 100) / total));
  return "กำลังเพิ่มข้อมูลใหม่  " + brandName + "_" + std::to_string(chunkNumber) + "  (" +
         std::to_string(static_cast<long long>(total) - taken) + ")  " + std::to_string(percent) +
         " %";
}

}  // namespace corrisel
