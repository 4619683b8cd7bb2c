// Clean-ups of the names, models and kind codes of the raw table PriceNew_1.
// The statement tools run a fixed list of statements; the row tools read
// their rows first and then correct them one by one.
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

void Run(frmBrisvale& f, const std::string& sql) {
  StopIfRequested();
  f.strSQL = sql;
  f.cnADO1->Execute(f.strSQL);
}

const char* const kKindColumns[] = {"Kind", "AKind_1", "AKind_2", "AKind_3", "AKind_4", "AKind_5"};

// Reads the rows of `sql` into arrPriceRows with the given fields, showing
// `step` and each row's item; false (the array left as it was) without rows.
template <class Item>
bool LoadRows(frmBrisvale& f, const std::string& table, const std::string& sql,
              const std::vector<std::string>& fields, const std::string& step, Item item) {
  f.strSQL = sql;
  f.rsList->Open(f.strSQL, *f.cnADO1);
  if (f.rsList->Eof()) {
    f.rsList->Close();
    return false;
  }
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  f.lngPriceRowCount = total;
  f.arrPriceRows.assign(static_cast<std::size_t>(total) + 1, PriceRow{});
  std::int32_t done = 0;
  for (std::size_t i = 0; !f.rsList->Eof(); ++i) {
    ReadPriceRowFields(f, f.arrPriceRows[i], fields, table);
    ProgressLineFrom(f, step, total, done, item(f.arrPriceRows[i]));
    f.rsList->MoveNext();
  }
  f.rsList->Close();
  return true;
}

// The name check: whether a PriceNew_1 row of part number P carries name N.
std::string NameCheck(const std::string& p, const std::string& n) {
  return "Select PartNO, EName From PriceNew_1 Where PartNO = '" + ado::Quote(p) + "' And EName = '" +
         ado::Quote(n) + "' ";
}

// Writes name N into every PriceNew_1 row of part number P unless one of
// them carries it already. False when the name never read back.
bool WriteNameOfPart(frmBrisvale& f, const std::string& p, const std::string& n) {
  const std::string update =
      "Update PriceNew_1 Set EName = '" + ado::Quote(n) + "' Where PartNO = '" + ado::Quote(p) + "' ";
  return CheckedWrite(f, NameCheck(p, n), update) != CheckedWriteResult::kNotFound;
}

bool PriceNew1HasPart(frmBrisvale& f, const std::string& p) {
  return FindsRow(f, f.rsCheck, *f.cnADO1, "Select PartNO From PriceNew_1 Where PartNO = '" + ado::Quote(p) + "' ");
}

// The items joined by ", ", each once, in the order met; part numbers
// (`quote`) each between single quotes exactly as the entry holds it (blanks
// at its ends included).
std::string PartList(const std::vector<std::string>& items, bool quote = true) {
  std::vector<std::string> seen;
  std::string text;
  for (const std::string& p : items) {
    if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
    seen.push_back(p);
    text += (text.empty() ? "" : ", ") + (quote ? "'" + p + "'" : p);
  }
  return text;
}

// How a name tool finds the rows of an entry's part number in PriceNew_1.
enum class PartLookup {
  // By the number as the entry holds it (strip-ename-stars, whose entries
  // come from PriceNew_1 itself).
  kAsWritten,
  // copy-pad-enames: PriceNew_O keeps the supplier's written forms
  // ("AB12 3456 CD", "AB12-3456-CD") while fix-partno-ford gives PriceNew_1
  // the form without blanks, "/" and "-" ("AB123456CD"). A number that
  // PriceNew_1 lacks as written is looked up again in that form; a number
  // that is blank, or nothing but blanks, "/" and "-", has no such form and
  // matches nothing. PriceNew_O itself is only read.
  kAlsoWithoutSeparators,
};

// The part numbers of the entries that `prepare` takes, as they are written:
// a part that PriceNew_1 holds under one of them is found by that entry's
// own written form.
template <class Prepare>
std::set<std::string> TakenPartNumbers(const frmBrisvale& f, Prepare prepare) {
  std::set<std::string> parts;
  for (std::int32_t i = 0; i < f.lngPriceRowCount; ++i) {
    const PriceRow& r = f.arrPriceRows[static_cast<std::size_t>(i)];
    bool taken = false;
    (void)prepare(Trim(r.EName), taken);
    if (taken && !Trim(r.PartNO).empty()) parts.insert(r.PartNO);
  }
  return parts;
}

// A part number and PAD name for a message: 'AB12-3456-CD' (PAD X).
std::string PartAndName(const PriceRow& r) { return "'" + r.PartNO + "' (" + Trim(r.EName) + ")"; }

// The read and correction pass of the two name tools. `prepare` gives the
// name to write, or the empty text for an entry it does not take. An entry
// whose part number PriceNew_1 lacks (after the second lookup, where the tool
// makes one) is passed over, and the rest go on; such parts are shown in one
// message at the end, by their numbers as the entries hold them. A name that
// PriceNew_1 holds the part of but never reads back is listed at the end
// too, as the entries the tool left (EntriesLeft).
//
// Where an entry reaches its part only without blanks, "/" and "-" while
// another entry holds that very number as written, the written form's name
// is the part's: the entry found by the second lookup gives way (it is named
// in a message at the end), whatever their order. Otherwise entries are
// handled in the read's order, and of several names for one part the last
// one handled decides; where two forms that the second lookup found name one
// part, the one that was replaced is named at the end too, so that no name of
// another written form goes unsaid.
template <class Prepare>
void CorrectNames(frmBrisvale& f, const std::string& table, const std::string& read, PartLookup lookup,
                  Prepare prepare) {
  if (!LoadRows(f, table, read, {"PartNO", "EName"}, "กำลังเตรียมรายการ EName นำมาแก้ไข  (",
                [](const PriceRow& r) { return r.PartNO + " - " + r.EName; }))
    return;
  // Every entry is checked and written by its part number.
  EnsureIndex(f, "PriceNew_1", "PartNO");
  const bool secondLookup = lookup == PartLookup::kAlsoWithoutSeparators;
  const std::set<std::string> written = secondLookup ? TakenPartNumbers(f, prepare) : std::set<std::string>{};
  std::vector<std::string> absent;
  std::vector<std::string> notReadBack;
  std::vector<std::string> gaveWay;
  std::vector<std::string> replaced;
  std::map<std::string, PriceRow> foundWithoutSeparators;  // part -> the entry whose name it has
  std::int32_t done = 0;
  for (std::int32_t i = 0; i < f.lngPriceRowCount; ++i) {
    const PriceRow& r = f.arrPriceRows[static_cast<std::size_t>(i)];
    ProgressLineFrom(f, "กำลังแก้ไขรายการ EName (", f.lngPriceRowCount, done, r.EName);
    if (Trim(r.EName).empty()) continue;
    bool taken = false;
    const std::string name = prepare(Trim(r.EName), taken);
    if (!taken) continue;
    const bool blank = Trim(r.PartNO).empty();
    if (!secondLookup) {
      if (blank || WriteNameOfPart(f, r.PartNO, name)) continue;
      (PriceNew1HasPart(f, r.PartNO) ? notReadBack : absent).push_back(r.PartNO);
      continue;
    }
    std::string part = r.PartNO;
    if (blank || !PriceNew1HasPart(f, part)) {
      const std::string stripped = StripSeparators(part);
      if (stripped.empty() || stripped == part || !PriceNew1HasPart(f, stripped)) {
        absent.push_back(r.PartNO);
        continue;
      }
      if (written.count(stripped) != 0) {
        gaveWay.push_back(PartAndName(r));
        continue;
      }
      part = stripped;
      auto [earlier, first] = foundWithoutSeparators.try_emplace(part, r);
      if (!first) {
        if (Trim(earlier->second.EName) != Trim(r.EName)) replaced.push_back(PartAndName(earlier->second));
        earlier->second = r;
      }
    }
    if (!WriteNameOfPart(f, part, name)) notReadBack.push_back(r.PartNO);
  }
  if (!absent.empty())
    MsgBox(f, "PriceNew_1 has no row of these part numbers of " + table +
                  (secondLookup ? " (each as " + table + " writes it between the quotes, looked up as written and "
                                  "without blanks, / and -)"
                                : std::string(" (each looked up as written between the quotes)")) +
                  "; their names were not written: " + PartList(absent),
           48);
  if (!gaveWay.empty())
    MsgBox(f, "These names of " + table + " were not written: " + table +
                  " also holds their part number as PriceNew_1 writes it, and the name given there is the part's: " +
                  PartList(gaveWay, false),
           48);
  if (!replaced.empty())
    MsgBox(f, "These names of " + table + " were replaced: a later entry of " + table +
                  " names the same part in another written form, and its name is the part's: " +
                  PartList(replaced, false),
           48);
  if (!notReadBack.empty())
    throw EntriesLeft("PriceNew_1: the names of these part numbers were not read back after " +
                     std::to_string(kConfirmAttempts) + " attempts: " + PartList(notReadBack));
}

const char* const kStarNamesRead =
    "Select PartNO, EName From PriceNew_1 Where EName <> '' Order By PartNO, EName";

// A trimmed English name that strip-ename-stars takes, and the name it writes.
bool EndsInStar(const std::string& trimmedName) { return Right(trimmedName, 1) == "*"; }
std::string WithoutLastStar(const std::string& trimmedName) {
  return Trim(Left(trimmedName, Len(trimmedName) - 1));
}

std::string Names(std::size_t n) { return std::to_string(n) + (n == 1 ? " English name" : " English names"); }

// Tells how many names of PriceNew_1 still end in "*" after the run, so
// that staff know whether a further run (one "*" each) is worth it. A name
// stays as it is, however often the tool runs, when its row has no part
// number or when the tool's own name check finds the name without the "*"
// on a row of its part number already; those are counted apart.
void ReportStarsLeft(frmBrisvale& f) {
  std::vector<std::pair<std::string, std::string>> starred;  // part number and trimmed name
  f.strSQL = kStarNamesRead;
  f.rsList->Open(f.strSQL, *f.cnADO1);
  for (; !f.rsList->Eof(); f.rsList->MoveNext()) {
    const ado::Value part = f.rsList->Fields("PartNO").value();
    const std::string name = Trim(f.rsList->Fields("EName").ToText());
    if (EndsInStar(name)) starred.emplace_back(part.IsNull() ? std::string() : part.ToText(), name);
  }
  f.rsList->Close();
  if (starred.empty()) {
    MsgBox(f, "PriceNew_1: no English name ends in * now", 0);
    return;
  }
  std::size_t stays = 0;
  for (const auto& [part, name] : starred)
    if (Trim(part).empty() || FindsRow(f, f.rsCheck, *f.cnADO1, NameCheck(part, WithoutLastStar(name)))) ++stays;
  const std::size_t further = starred.size() - stays;
  std::string text = "PriceNew_1: " + Names(starred.size()) + (starred.size() == 1 ? " still ends" : " still end") +
                     " in *";
  if (further > 0)
    text += "; a further run of strip-ename-stars takes one more * from " + Names(further);
  if (stays > 0)
    text += "; " + Names(stays) + (stays == 1 ? " stays as it is" : " stay as they are") +
            " however often it runs (no part number, or a row of the part number already has the name without "
            "the *)";
  MsgBox(f, text, 48);
}

}  // namespace

void ClearQuestionMarkTNames(frmBrisvale& f) {
  Run(f, "Update PriceNew_1 Set TName = '' Where TName = '?\?\?\?' ");
}

void ClearDotModels(frmBrisvale& f) {
  for (int k = 1; k <= 12; ++k) {
    const std::string m = "Model_" + std::to_string(k);
    Run(f, "Update PriceNew_1 Set " + m + " = '' Where " + m + " = '.' ");
  }
}

void NormalizeKindCodes(frmBrisvale& f) {
  for (const char* column : kKindColumns)
    Run(f, std::string("Update PriceNew_1 Set ") + column + " = 0 Where " + column + " Is Null ");
  for (const char* code : {"0", "1"})
    for (const char* column : kKindColumns)
      Run(f, std::string("Update PriceNew_1 Set ") + column + " = '" + code + "' Where " + column + " = '" + code +
                 ".00' ");
}

void ClearLatinTNames(frmBrisvale& f) {
  for (const char* start : {"2018", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
                            "R", "S", "T", "U", "V", "W", "Y"})
    Run(f, std::string("Update PriceNew_1 Set TName = '' Where TName Like '") + start + "%' ");
}

void FinishPriceNew1(frmBrisvale& f) {
  Run(f, "Update PriceNew_1 Set EName = '' Where EName Is Null ");
  Run(f, "Update PriceNew_1 Set TName = '' Where TName Is Null ");
  Run(f, "Update PriceNew_1 Set TName = EName Where TName = '' ");
  Run(f, "Update PriceNew_1 Set PartNO = '' Where PartNO Is Null ");
  Run(f, "Delete From PriceNew_1 Where PartNO = '' And TName = '' ");
}

void EmptyStep(frmBrisvale& f) { (void)f; }

void ClearGarbledENames(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  Run(f, "Update PriceNew_1 Set EName = '' Where EName Is Null ");
  auto item = [](const PriceRow& r) { return std::to_string(r.ID) + " - " + r.EName; };
  if (LoadRows(f, "PriceNew_1", "Select ID, EName From PriceNew_1 Where EName <> '' Order By ID", {"ID", "EName"},
               "กำลังดึงข้อมูลมาแก้ไข (", item)) {
    std::int32_t done = 0;
    for (std::int32_t i = 0; i < f.lngPriceRowCount; ++i) {
      const PriceRow& r = f.arrPriceRows[static_cast<std::size_t>(i)];
      if (r.ID <= 0 || Trim(r.EName).empty()) continue;
      ProgressLineFrom(f, "กำลังแก้ไข (", f.lngPriceRowCount, done, item(r));
      // Names read in the wrong code page begin with these two characters.
      if (Left(r.EName, 2) == "เธ") Run(f, "Update PriceNew_1 Set EName = '' Where ID = " + std::to_string(r.ID));
    }
  }
  Run(f, "Update PriceNew_1 Set TName = EName ");
}

void CopyPadENames(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  CorrectNames(f, "PriceNew_O", "Select PartNO, EName From PriceNew_O Where EName Like 'PAD%' Order By PartNO, EName",
               PartLookup::kAlsoWithoutSeparators, [](const std::string& name, bool& taken) {
                 taken = Left(name, 3) == "PAD";
                 return name;
               });
}

void StripENameStars(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  CorrectNames(f, "PriceNew_1", kStarNamesRead, PartLookup::kAsWritten, [](const std::string& name, bool& taken) {
    taken = EndsInStar(name);
    return WithoutLastStar(name);
  });
  ReportStarsLeft(f);
}

}  // namespace corrisel
