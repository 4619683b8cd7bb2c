#pragma once
// The staged-row loop shared by the insertion routines of the earlier schema
// labels. Each routine hands it the builder of its own part rows; everything
// else (lookups, counters, price rows, groups, deletes, progress) is common.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ado/value.h"
#include "frame/form.h"

namespace corrisel {

// The values of one new part row of Pta<BrandID>: the main part of a staged
// row, or one of its new alternates. An alternate's row has no alternate
// number, description or import mark of its own (those fields are empty).
struct NewPartRow {
  bool isMain = true;
  std::int32_t partId = 0;
  std::string kind;
  std::string fPartKey;
  std::string partNo;
  std::string altKind1;  // main row: AKind_1 of the staged row
  std::string altNo1;    // main row: AltNO_1 of the staged row
  std::string eName;
  std::string indTName;
  std::string tName;
  std::string description;  // main row only
  std::string modelText;
  std::string import;  // main row only
  ado::Currency price;
  ado::Currency sale;
  std::int32_t brandId = 0;
  std::string displayPartNo;
};

// The values of one part row of a schema label in table order, each written
// as it stands in the statement (texts already quoted).
using PartRowValues = std::function<std::vector<std::string>(const NewPartRow&)>;

// Turns every staged row of the brand into new parts, one transaction per
// staged row, with the part rows that `partRow` builds. `atCallStart`, when
// given, runs once after the Parvex connection is renewed and before the
// staged rows are counted.
void RunInsertionLoop(frmBrisvale& f, const std::int16_t& chunkNumber, const PartRowValues& partRow,
                      const std::function<void()>& atCallStart = {});

// The progress line of txtQTY for `taken` rows out of `total`.
std::string InsertionProgressLine(const std::string& brandName, std::int16_t chunkNumber,
                                  std::int32_t total, std::int32_t taken);

}  // namespace corrisel
