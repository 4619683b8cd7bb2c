// New-part insertion of the newest schemas "P.66 (Bar)" and "P.68 (Bar)".
// Parts are known by their part-and-kind key; every new part takes the ids
// of its names in the brand's name dictionary, a part row in Pta_<code> and a
// price row in Pta_Alt_<code>, and under "P.68 (Bar)" also a barcode row and
// its vehicle-model links. The loop's counting, progress, transaction,
// staged-row delete and id drawing are those of every insertion routine.
#include <optional>

#include "ado/error.h"
#include "frame/frame.h"
#include "frame/groups/groups.h"
#include "helpers/helpers.h"
#include "insert/insertion_loop.h"
#include "insert/later/insert_later.h"

namespace corrisel {

namespace {

constexpr int kSlots = kStagedAlternates;

// The keys a part of these tables is kept under: PartNO holds `key`, FPartNO
// `search`, its search key. A number without a search key has an empty
// `search` and is found by PartNO alone.
struct PartKeys {
  std::string key;
  std::string search;
};

// One staged row as the newest schemas read it: names and models cleaned,
// the other texts trimmed, the keys built.
struct NewestRow {
  std::string kind;    // staged Kind and PartNO, trimmed: they delete the row
  std::string partNo;
  PartKeys key;        // the main part's keys
  PartKeys slotKey[kSlots];
  bool slotTaken[kSlots] = {};
  std::string eName;
  std::string tName;
  ModelTexts models;
  std::string description;
  std::string import;
  std::string disPrice;
  std::string disSale;
  ado::Currency price;
  ado::Currency sale;
};

// The ids of the row's names, drawn at most once per staged row.
struct NameIds {
  bool determined = false;
  std::int32_t eNameId = 0;
  std::int32_t tNameId = 0;
  std::string chrEName;
  std::string chrTName;
};

// What the rows of one new part take besides the staged row.
struct NewPart {
  std::int32_t id = 0;
  PartKeys keys;
};

struct NewestCall;
using NewPartWriter = void (*)(frmBrisvale& f, const NewestCall& c, const NewestRow& r,
                               const NameIds& names, const NewPart& part);
using KeyPiece = std::string (*)(frmBrisvale& f, const std::string& text);

// The differences between the two labels.
struct NewestMember {
  const char* label;
  std::string (*suffixOf)(std::int32_t brandId);
  KeyPiece keyPiece;
  NewPartWriter writeNewPart;
};

struct NewestCall {
  const NewestMember& member;
  std::string suffix;
  std::string brand;  // lngBrandID as decimal text
  std::int32_t thaiDate = 0;
};

std::string Q(std::string_view text) { return "'" + ado::Quote(text) + "'"; }
std::string Num(std::int64_t n) { return ado::SqlNumber(n); }

void Run(frmBrisvale& f, std::string sql) {
  f.strSQL = std::move(sql);
  f.cnADO2->Execute(f.strSQL);
}

// The key pieces: cleaned and stripped of blanks, "/" and "-"; SUZUKI's
// pieces under "P.68 (Bar)" are only cleaned.
std::string PlainKeyPiece(frmBrisvale&, const std::string& text) { return MakeSearchKey(CleanText(text)); }
std::string BrandRuledKeyPiece(frmBrisvale& f, const std::string& text) {
  if (f.strBrandName == "SUZUKI") return CleanText(text);
  return PlainKeyPiece(f, text);
}

PartKeys PartKindKeys(frmBrisvale& f, const NewestMember& m, const std::string& number,
                      const std::string& kind) {
  const std::string numberPiece = m.keyPiece(f, number);
  // A number of separators only has no key, whatever its kind: a key made of
  // the kind alone would be taken for the part numbered as that kind. It
  // keeps its number and kind as written, with no search key, and is looked
  // up and found again by them.
  if (MakeSearchKey(numberPiece).empty()) return {MakeKeylessPartKindKey(number, kind), {}};
  std::string key = numberPiece;
  if (!Trim(kind).empty()) key += "-" + m.keyPiece(f, kind);
  return {key, MakeSearchKey(key)};
}

// The staged row as the loop reads it, with the keys built and the names and
// models cleaned (CleanText also trims, so the trimmed texts clean alike).
NewestRow NewestRowOf(frmBrisvale& f, const NewestMember& m, const StagedRow& s) {
  NewestRow r;
  r.kind = s.kind;
  r.partNo = s.partNo;
  r.key = PartKindKeys(f, m, s.partNo, s.kind);
  for (int k = 0; k < kSlots; ++k) {
    r.slotKey[k] = PartKindKeys(f, m, s.altNo[k], s.altKind[k]);
    // A slot without a number is empty whatever its kind; one that repeats
    // the main key is the main part itself.
    r.slotTaken[k] = !Trim(m.keyPiece(f, s.altNo[k])).empty() && Trim(r.slotKey[k].key) != Trim(r.key.key);
  }
  r.eName = CleanText(s.eName);
  r.tName = CleanText(s.tName);
  if (Trim(r.tName).empty()) r.tName = Trim(r.eName);
  for (int i = 0; i < 12; ++i) r.models[i] = Left(CleanText(s.model[i]), 30);
  r.description = s.description;
  r.import = s.import;
  r.disPrice = s.disPrice;
  r.disSale = s.disSale;
  r.price = s.price;
  r.sale = s.sale;
  return r;
}

// The PartID of the part whose FPartNO is the search key, if there is one.
// A key without a search key (a number blank or of separators only) would
// find every part stored without one: it is looked up by PartNO, which holds
// the key as written, so the part it becomes is found again by the next
// transfer.
std::optional<std::int32_t> FindPartByKey(frmBrisvale& f, const NewestCall& c, const PartKeys& keys) {
  f.strSQL = "Select PartID From Pta_" + c.suffix +
             (keys.search.empty() ? " Where PartNO = " + Q(keys.key) : " Where FPartNO = " + Q(keys.search));
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return std::nullopt;
  }
  std::int32_t id = 0;
  try {
    id = f.rsFind->Fields("PartID").ToLong();
  } catch (...) {
    f.rsFind->Close();
    throw;
  }
  f.rsFind->Close();
  return id;
}

// The dictionary id of a name: that of a part with the same name key, or a new one.
void NameIdOf(frmBrisvale& f, const NewestCall& c, const NewestRow& r, const std::string& name,
              const char* idColumn, const char* keyColumn, const char* counter, std::int32_t& id,
              std::string& chr) {
  id = 0;
  chr.clear();
  if (Trim(name).empty()) return;
  chr = Left(MakeThaiSortKeyByVowel(ado::Value(Trim(name))), 1);
  id = NameDictionaryId(f, c.suffix, name, idColumn, keyColumn, counter, r.partNo);
}

void DetermineNames(frmBrisvale& f, const NewestCall& c, const NewestRow& r, NameIds& names) {
  if (names.determined) return;
  NameIdOf(f, c, r, r.eName, "ENameID", "FEName", "ENameID", names.eNameId, names.chrEName);
  NameIdOf(f, c, r, r.tName, "TNameID", "FTName", "TNameID", names.tNameId, names.chrTName);
  names.determined = true;
}

// The existing part of `keys`, or a new one written now.
std::int32_t FindOrWritePart(frmBrisvale& f, const NewestCall& c, const NewestRow& r, NameIds& names,
                             const PartKeys& keys) {
  if (const auto found = FindPartByKey(f, c, keys)) return *found;
  const NewPart part{NewPartID(f, "PartID", r.partNo,
                               {{"Pta_" + c.suffix, "PartID"},
                                {"Pta_Alt_" + c.suffix, "AltID"},
                                {"Pta_AltG_" + c.suffix, "PartID"}}),
                     keys};
  DetermineNames(f, c, r, names);
  c.member.writeNewPart(f, c, r, names, part);
  return part.id;
}

void WriteStagedRow(frmBrisvale& f, const NewestCall& c, const NewestRow& r) {
  NameIds names;
  const std::int32_t partId = FindOrWritePart(f, c, r, names, r.key);
  std::int32_t altIds[kSlots] = {};
  bool anyAlternate = false;
  for (int k = 0; k < kSlots; ++k) {
    if (!r.slotTaken[k]) continue;
    // Looked up by the same key that a new part stores.
    altIds[k] = FindOrWritePart(f, c, r, names, r.slotKey[k]);
    anyAlternate = anyAlternate || altIds[k] != 0;
  }
  if (anyAlternate)
    SaveAltGroup(f, partId, altIds[0], altIds[1], altIds[2], altIds[3], altIds[4]);
  else
    Run(f, "Insert Into Pta_AltG_" + c.suffix + " Values( " + Num(partId) + ", 0 )");
  DeleteStagedRow(f, r.kind, r.partNo);
}

// ---- "P.68 (Bar)": barcode row, 62-value part row, 11-value price row, model links ----

void WriteP68BarPart(frmBrisvale& f, const NewestCall& c, const NewestRow& r, const NameIds& n,
                     const NewPart& p) {
  const std::string id = Num(p.id);
  Run(f, "Insert Into Pta_BarCode Values( " + id + ", " + c.brand + ", " + Q(p.keys.key) + " )");
  Run(f, "Insert Into Pta_" + c.suffix + " Values( 0, 0, 0, 0, 0, 0, 1, 0, 0, " + c.brand + ", 0, 0, 0, " + id +
             ", 0, " + Num(n.eNameId) + ", " + Num(n.tNameId) + ", 0, " + Q(f.strBrandName) + ", 'แท้', '', " +
             Q(p.keys.key) + ", " + Q(p.keys.search) + ", " + Q(p.keys.key) + ", " + Q(n.chrEName) + ", " +
             Q(MakeSearchKey(r.eName)) + ", " + Q(r.eName) + ", " + Q(n.chrTName) + ", " +
             Q(MakeSearchKey(r.tName)) + ", " + Q(r.tName) + ", " + Q(r.description) + ", '', '', " +
             Q(r.models[0]) + ", " + Q(r.import) + ", 1, " + ado::SqlNumber(r.price) + ", " + Q(r.disPrice) +
             ", 0, " + ado::SqlNumber(r.sale) + ", " + Q(r.disSale) +
             ", 0, '', '', 0, '', 0, '', 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, 0, 0, " + Num(c.thaiDate) + " )");
  Run(f, "Insert Into Pta_Alt_" + c.suffix + " Values( " + id + ", 0, " + c.brand + ", 0, " + Q(p.keys.key) + ", " +
             Q(p.keys.key) + ", 'แท้', " + ado::SqlNumber(r.price) + ", " + ado::SqlNumber(r.sale) + ", 0, 0 )");
  LinkPartToModels(f, p.id, r.models, r.partNo);
}

// ---- "P.66 (Bar)": 47-value part row and 10-value price row only ----

void WriteP66BarPart(frmBrisvale& f, const NewestCall& c, const NewestRow& r, const NameIds& n,
                     const NewPart& p) {
  const std::string id = Num(p.id);
  Run(f, "Insert Into Pta_" + c.suffix + " Values( 1, 0, 0, 0, 0, " + c.brand + ", 0, 0, 0, 0, " + id + ", 0, " +
             Num(n.eNameId) + ", " + Num(n.tNameId) + ", 1, 'แท้เบิกห้าง', '', '', " + Q(p.keys.search) +
             ", " + Q(p.keys.key) + ", " + Q(n.chrEName) + ", " + Q(MakeSearchKey(r.eName)) + ", " + Q(r.eName) +
             ", " + Q(n.chrTName) + ", " + Q(MakeSearchKey(r.tName)) + ", " + Q(r.tName) + ", '', " +
             Q(f.strBrandName) + ", '', '', " + ado::SqlNumber(r.price) + ", " + Q(r.disPrice) + ", " +
             ado::SqlNumber(r.sale) + ", " + Q(r.disSale) + ", '', '', 0, 0, 0, 0, 0, '', 0, 0, 0, 0, " +
             Num(c.thaiDate) + " )");
  Run(f, "Insert Into Pta_Alt_" + c.suffix + " Values( " + id + ", 0, " + c.brand + ", 'แท้เบิกห้าง', '', " +
             Q(p.keys.key) + ", " + ado::SqlNumber(r.price) + ", " + ado::SqlNumber(r.sale) + ", 0, 0 )");
}

const NewestMember kP68Bar{"P.68 (Bar)", Pad3, BrandRuledKeyPiece, WriteP68BarPart};
const NewestMember kP66Bar{"P.66 (Bar)", Pad2, PlainKeyPiece, WriteP66BarPart};

void RunNewestInsertion(frmBrisvale& f, std::int16_t chunkNumber, const NewestMember& m) {
  NewestCall c{m, m.suffixOf(f.lngBrandID), Num(f.lngBrandID), TodayThaiDateNumber()};
  // Tables named Pta_, Pta_Alt_ and Pta_AltG_ without a number are no
  // brand's: stop before anything is written.
  if (c.suffix.empty())
    throw ado::Error("Schema label " + std::string(m.label) + ": brand number " + c.brand +
                     " has no table suffix; no new part can be written");
  InsertionCall call = BeginInsertionCall(f, chunkNumber);
  while (OpenNextStagedRow(f)) {
    const NewestRow r = NewestRowOf(f, m, ReadStagedRow(f, true));
    CheckNotTakenBefore(call, r.kind, r.partNo);
    ShowInsertionProgress(f, call, r.key.key + " - " + r.tName + "   " + r.models[0]);
    RunEntryTransaction(f, [&] { WriteStagedRow(f, c, r); });
  }
}

}  // namespace

void InsertNewParts_P68Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunNewestInsertion(f, chunkNumber, kP68Bar);
}

void InsertNewParts_P66Bar(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunNewestInsertion(f, chunkNumber, kP66Bar);
}

}  // namespace corrisel
