#pragma once
// The staged-row insertion loop that every new-part routine of the Pta<id>
// schemas runs, and its steps that the routines of the Pta_<code> schemas run
// in their own loop.
//
// A routine (a member) differs from the others only in what its
// InsertionMember states: the where clauses of its two lookups, the key
// function of a new part, its Thai-name step, whether it reads the display
// prices, and the builders of its part row and price row. Lookups, counters,
// groups, the staged-row delete, the transaction and the progress texts are
// the loop's.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ado/value.h"
#include "frame/form.h"

namespace corrisel {

constexpr int kStagedAlternates = 5;

// One staged row of PriceList as the loop reads it: texts trimmed, models as
// stored, prices as currency.
struct StagedRow {
  std::string kind;
  std::string partNo;
  std::string altKind[kStagedAlternates];
  std::string altNo[kStagedAlternates];
  std::string eName;
  std::string tName;
  std::string model[12];
  std::string modelText;
  std::string description;
  std::string import;
  ado::Currency price;
  ado::Currency sale;
  std::string disPrice;  // read only for members that ask for the display prices
  std::string disSale;
  // Worked out by the member's Thai-name step.
  std::string indTName;   // the Thai sort key of the Thai name
  std::string eFindText;  // search texts: a name, two blanks, the model text
  std::string tFindText;
};

// The values of one new part row of Pta<BrandID>: the main part of a staged
// row, or one of its new alternates. An alternate's row has no alternate
// number, description or import mark of its own (those fields are empty).
struct NewPartRow {
  bool isMain = true;
  int slot = 0;  // 0 for the main part, 1 to 5 for the alternate's slot
  std::int32_t partId = 0;
  std::string kind;
  std::string fPartKey;
  std::string partNo;
  std::string altKind1;  // main row: AKind_1 of the staged row
  std::string altNo1;    // main row: AltNO_1 of the staged row
  std::string eName;
  std::string indTName;
  std::string tName;
  std::string eFindText;
  std::string tFindText;
  std::string description;  // main row only
  std::string modelText;
  std::string import;  // main row only
  ado::Currency price;
  std::string disPrice;
  ado::Currency sale;
  std::string disSale;
  std::int32_t brandId = 0;
  std::string displayPartNo;
};

// The values of one row in table order, each written as it stands in the
// statement (texts already quoted).
using PartRowValues = std::function<std::vector<std::string>(const NewPartRow&)>;

// The where clause that follows "Select PartID From Pta<id> ", for a kind and
// a number (both trimmed). An empty clause means that no part can match: the
// loop then looks nothing up and writes a new part.
using LookupWhere = std::string (*)(const std::string& kind, const std::string& number);
// By kind and part number; the number alone when the kind is blank.
std::string PartNOLookup(const std::string& kind, const std::string& number);
// By kind and the number without separators; that alone when the kind is
// blank. Empty (no match) when the number has nothing but separators.
std::string FPartNOLookup(const std::string& kind, const std::string& number);
// By the number without separators, whatever the kind; empty (no match) when
// the number has nothing but separators.
std::string FPartNOOnlyLookup(const std::string& kind, const std::string& number);

// The key value (FPartNO) of a new part with that number.
using PartKeyOf = std::string (*)(frmBrisvale& f, const std::string& number);
// MakeFPartKey of the build's brand (the label and the brand decide).
std::string FPartKeyOfBrand(frmBrisvale& f, const std::string& number);
// The number without blanks, "/" and "-", whatever the brand.
std::string FPartKeyStripped(frmBrisvale& f, const std::string& number);

// What a member works out from the names before the row's transaction.
using NameStep = void (*)(StagedRow& s);
// A blank Thai name takes the English one; then its Thai sort key.
void ThaiSortKeyStep(StagedRow& s);
// A blank Thai name takes the English one; then the two search texts.
void SearchTextsStep(StagedRow& s);

// The price row of a new part: id, kind, number, list price.
std::vector<std::string> FourValueAltRow(const NewPartRow& r);

struct InsertionMember {
  LookupWhere mainLookup = PartNOLookup;
  LookupWhere alternateLookup = PartNOLookup;
  PartKeyOf partKey = FPartKeyOfBrand;
  NameStep nameStep = ThaiSortKeyStep;
  bool readsDisplayPrices = false;
  PartRowValues partRow;  // the part row of Pta<id>, main or alternate
  PartRowValues altRow = FourValueAltRow;
  // Runs once after the Parvex connection is renewed and before the staged
  // rows are counted.
  std::function<void()> atCallStart;
};

// Turns every staged row of the brand into new parts, one transaction per
// staged row, as the member states.
void RunInsertionLoop(frmBrisvale& f, const std::int16_t& chunkNumber, const InsertionMember& member);
// The same with the usual profile (kind-and-number lookups, the brand's key,
// the Thai sort key, four-value price rows) and the given part row.
void RunInsertionLoop(frmBrisvale& f, const std::int16_t& chunkNumber, const PartRowValues& partRow,
                      const std::function<void()>& atCallStart = {});

// ---- Steps that a loop of its own reuses ----

// The counters of one call of a member.
struct InsertionCall {
  std::int16_t chunkNumber = 0;
  std::int32_t total = 0;
  std::int32_t taken = 0;
  // The kind and number of every row taken so far: a row that its delete did
  // not remove would otherwise be taken again and again.
  std::set<std::pair<std::string, std::string>> takenKeys;
};

// Renews cnADO2 and counts the brand's staged rows.
InsertionCall BeginInsertionCall(frmBrisvale& f, std::int16_t chunkNumber,
                                 const std::function<void()>& atCallStart = {});
// Opens the staged rows on rsList: false (and rsList closed) when none is left.
bool OpenNextStagedRow(frmBrisvale& f);
// Reads the staged row rsList stands on by column name (texts trimmed, models
// as stored with their model text, prices as currency; the display prices
// only when asked), then closes rsList.
StagedRow ReadStagedRow(frmBrisvale& f, bool withDisplayPrices);
// An error when the trimmed kind and number were taken before in this call.
void CheckNotTakenBefore(InsertionCall& call, const std::string& kind, const std::string& partNo);
// Pending window events, one more row taken, the progress line in txtQTY and
// `currentItem` in txtPartNO.
void ShowInsertionProgress(frmBrisvale& f, InsertionCall& call, const std::string& currentItem);
// Deletes the consumed staged row: every staged row of the brand with that
// trimmed kind and number, or with that number whatever its kind when the
// kind is blank.
void DeleteStagedRow(frmBrisvale& f, const std::string& kind, const std::string& partNo);
// A new id from `counter` for part `partNo`. A counter that gives 0 or less
// is an error: the row's transaction rolls back and the row stays staged,
// where deleting it without its part would lose it.
std::int32_t DrawNewId(frmBrisvale& f, const std::string& counter, const std::string& partNo);

// Kind, "-" and number, or the number alone when the kind is blank.
std::string DisplayPartNo(const std::string& kind, const std::string& partNo);
// The progress line of txtQTY for `taken` rows out of `total`.
std::string InsertionProgressLine(const std::string& brandName, std::int16_t chunkNumber,
                                  std::int32_t total, std::int32_t taken);

}  // namespace corrisel
