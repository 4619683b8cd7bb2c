// The staged-row loop of the earlier schema labels. Each pass takes the first
// staged row of the brand (ascending part number), writes its main part and
// its new alternates with their price rows, binds them into one alternate
// group, deletes the staged row and commits: one transaction per staged row.
#include "insert/earlier/insertion_loop.h"

#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "ado/ado.h"
#include "frame/frame.h"
#include "frame/groups/groups.h"
#include "helpers/helpers.h"

namespace corrisel {

namespace {

constexpr int kAlternates = 5;

// The values of the staged row of one pass, trimmed as they are read.
struct StagedRow {
  std::string kind;
  std::string partNo;
  std::string altKind[kAlternates];
  std::string altNo[kAlternates];
  std::string eName;
  std::string tName;
  std::string indTName;
  std::string modelText;
  std::string description;
  std::string import;
  ado::Currency price;
  ado::Currency sale;
};

std::string FieldText(frmBrisvale& f, const std::string& name) {
  return f.rsList->Fields(name).ToText();
}

// Reads the row rsList stands on, then closes rsList.
StagedRow ReadStagedRow(frmBrisvale& f) {
  StagedRow s;
  s.kind = Trim(FieldText(f, "Kind"));
  s.partNo = Trim(FieldText(f, "PartNO"));
  for (int k = 0; k < kAlternates; ++k) {
    const std::string n = std::to_string(k + 1);
    s.altKind[k] = Trim(FieldText(f, "AKind_" + n));
    s.altNo[k] = Trim(FieldText(f, "AltNO_" + n));
  }
  s.eName = Trim(FieldText(f, "EName"));
  s.tName = Trim(FieldText(f, "TName"));
  std::string m[12];
  for (int i = 0; i < 12; ++i) m[i] = FieldText(f, "Model_" + std::to_string(i + 1));
  s.modelText = MakeModelText(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  s.description = Trim(FieldText(f, "Description"));
  s.import = Trim(FieldText(f, "Import"));
  s.price = f.rsList->Fields("Price").ToCurrency();
  s.sale = f.rsList->Fields("Sale").ToCurrency();
  f.rsList->Close();
  return s;
}

std::string DisplayPartNo(const std::string& kind, const std::string& partNo) {
  return kind.empty() ? partNo : kind + "-" + partNo;
}

std::string KindAndNumberWhere(const std::string& kind, const std::string& partNo) {
  if (kind.empty()) return "Where PartNO = '" + ado::Quote(partNo) + "'";
  return "Where Kind = '" + ado::Quote(kind) + "' And PartNO = '" + ado::Quote(partNo) + "'";
}

// The PartID of the first part with that kind and number, if there is one.
std::optional<std::int32_t> FindPart(frmBrisvale& f, const std::string& suffix,
                                     const std::string& kind, const std::string& partNo) {
  f.strSQL = "Select PartID From Pta" + suffix + " " + KindAndNumberWhere(kind, partNo);
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return std::nullopt;
  }
  const std::int32_t id = f.rsFind->Fields("PartID").ToLong();
  f.rsFind->Close();
  return id;
}

// A new PartID from the brand's counter, not yet held by the part, price or
// group table. Without one the part could not be written, and deleting its staged
// row would lose it: the row's transaction must fail instead, so the row stays
// queued.
std::int32_t DrawPartId(frmBrisvale& f, const std::string& counter, const std::string& partNo,
                        const std::string& suffix) {
  return NewPartID(f, counter, partNo,
                   {{"Pta" + suffix, "PartID"}, {"Alt" + suffix, "AltID"}, {"AltG" + suffix, "PartID"}});
}

// The row of a new part with that kind and number: what every part row of
// the staged row shares.
NewPartRow PartRowOf(frmBrisvale& f, const StagedRow& s, const std::string& kind,
                     const std::string& partNo, std::int32_t partId) {
  NewPartRow r;
  r.partId = partId;
  r.kind = kind;
  r.fPartKey = MakeFPartKey(f, f.strBrandName, partNo);
  r.partNo = partNo;
  r.eName = s.eName;
  r.indTName = s.indTName;
  r.tName = s.tName;
  r.modelText = s.modelText;
  r.price = s.price;
  r.sale = s.sale;
  r.brandId = f.lngBrandID;
  r.displayPartNo = DisplayPartNo(kind, partNo);
  return r;
}

// The main part also carries the first alternate, the description and the
// import mark; an alternate's row leaves them empty.
NewPartRow MainPartRow(frmBrisvale& f, const StagedRow& s, std::int32_t partId) {
  NewPartRow r = PartRowOf(f, s, s.kind, s.partNo, partId);
  r.isMain = true;
  r.altKind1 = s.altKind[0];
  r.altNo1 = s.altNo[0];
  r.description = s.description;
  r.import = s.import;
  return r;
}

NewPartRow AlternatePartRow(frmBrisvale& f, const StagedRow& s, int k, std::int32_t partId) {
  NewPartRow r = PartRowOf(f, s, s.altKind[k], s.altNo[k], partId);
  r.isMain = false;
  return r;
}

// The part row and the part's own price row. Every price row carries the
// staged row's list price.
void WriteNewPart(frmBrisvale& f, const PartRowValues& partRow, const std::string& suffix,
                  const NewPartRow& r) {
  const std::vector<std::string> values = partRow(r);
  std::string joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += values[i];
  }
  f.strSQL = "Insert Into Pta" + suffix + " Values( " + joined + " )";
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "Insert Into Alt" + suffix + " Values( " + ado::SqlNumber(std::int64_t{r.partId}) +
             ", '" + ado::Quote(r.kind) + "', '" + ado::Quote(r.partNo) + "', " +
             ado::SqlNumber(r.price) + " )";
  f.cnADO2->Execute(f.strSQL);
}

// The existing part of that kind and number, or a new one written now.
std::int32_t FindOrWritePart(frmBrisvale& f, const PartRowValues& partRow, const std::string& suffix,
                             const StagedRow& s, int alternate) {
  const bool isMain = alternate < 0;
  const std::string& kind = isMain ? s.kind : s.altKind[alternate];
  const std::string& partNo = isMain ? s.partNo : s.altNo[alternate];
  if (const auto found = FindPart(f, suffix, kind, partNo)) return *found;
  const std::int32_t id = DrawPartId(f, "Pta" + suffix, partNo, suffix);
  WriteNewPart(f, partRow, suffix,
               isMain ? MainPartRow(f, s, id) : AlternatePartRow(f, s, alternate, id));
  return id;
}

void WriteStagedRow(frmBrisvale& f, const PartRowValues& partRow, const std::string& suffix,
                    const StagedRow& s) {
  const std::int32_t mainId = FindOrWritePart(f, partRow, suffix, s, -1);

  std::int32_t altIds[kAlternates] = {};
  bool anyAlternate = false;
  for (int k = 0; k < kAlternates; ++k) {
    // Only the number decides: an alternate equal to the part number is the
    // part itself, whatever its kind.
    if (s.altNo[k].empty() || s.altNo[k] == s.partNo) continue;
    altIds[k] = FindOrWritePart(f, partRow, suffix, s, k);
    if (altIds[k] != 0) anyAlternate = true;
  }

  if (anyAlternate) {
    SaveAltGroup(f, mainId, altIds[0], altIds[1], altIds[2], altIds[3], altIds[4]);
  } else {
    f.strSQL = "Insert Into AltG" + suffix + " Values( 0, " + ado::SqlNumber(std::int64_t{mainId}) +
               ", 0 )";
    f.cnADO2->Execute(f.strSQL);
  }

  // With a blank kind the delete takes every staged row of the brand with
  // that part number, whatever its kind.
  const std::string brand = ado::SqlNumber(std::int64_t{f.lngBrandID});
  if (s.kind.empty())
    f.strSQL = "Delete From PriceList Where BrandID = " + brand + " And PartNO = '" +
               ado::Quote(s.partNo) + "'";
  else
    f.strSQL = "Delete From PriceList Where BrandID = " + brand + " And Kind = '" +
               ado::Quote(s.kind) + "' And PartNO = '" + ado::Quote(s.partNo) + "'";
  f.cnADO2->Execute(f.strSQL);
}

}  // namespace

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

void RunInsertionLoop(frmBrisvale& f, const std::int16_t& chunkNumber, const PartRowValues& partRow,
                      const std::function<void()>& atCallStart) {
  ReopenParvexConnection(f);
  if (atCallStart) atCallStart();

  std::int32_t taken = 0;
  const std::int32_t total = CountStagedRows(f);
  const std::string suffix = std::to_string(f.lngBrandID);

  // The kind and number of every row taken so far. Each pass deletes its row
  // by the trimmed kind and number; a row stored otherwise (blanks around
  // them) survives its delete and would be taken again and again.
  std::set<std::pair<std::string, std::string>> takenKeys;
  while (OpenStagedRows(f) != 0) {
    StagedRow s = ReadStagedRow(f);

    if (!takenKeys.emplace(s.kind, s.partNo).second)
      throw ado::Error("Staged row " + DisplayPartNo(s.kind, s.partNo) +
                       " was not removed from PriceList by its delete");

    if (s.tName.empty()) s.tName = s.eName;
    s.indTName = MakeThaiSortKey(ado::Value(s.tName));

    DoEvents(f);
    ++taken;
    f.txtQTY.Text = InsertionProgressLine(f.strBrandName, chunkNumber, total, taken);
    f.txtPartNO.Text = DisplayPartNo(s.kind, s.partNo) + " - " + s.tName + "   " + s.modelText;

    f.cnADO2->BeginTrans();
    WriteStagedRow(f, partRow, suffix, s);
    f.cnADO2->CommitTrans();
  }
}

}  // namespace corrisel
