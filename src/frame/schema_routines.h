#pragma once
// The routines of one schema label: a row of the dispatch table. The table
// itself lives above update/ and insert/ (transfer/), which set the window's
// row when the label is checked; the frame and the passes reach the chosen
// routines through the window, without knowing the table.
#include <cstdint>
#include <span>

#include "frame/update_row.h"

namespace corrisel {

struct frmBrisvale;

using InsertRoutine = void (*)(frmBrisvale&, std::int16_t&);
using UpdateRoutine = std::int16_t (*)(frmBrisvale&, UpdateRow&);

// The price row that InsertNewParts leaves with AltID 0 in Alt<id>.
enum class AltPlaceholder {
  None,        // Pta_Alt_<code> tables: no placeholder row
  FourValues,  // ( 0, '', '', 0 )
  SixValues,   // ( 0, 0, '', '', 0, 0 )
};

// A set of columns that the label's per-row lookups filter on, in one table;
// the transfer makes sure an index covers it (EnsureLookupIndexes). In the
// table's name "#" stands for the brand number and "@" for the brand number
// written with `codeDigits` digits (the Pta_<code> tables).
struct LookupColumns {
  const char* table;
  const char* columns;       // as the index takes them; an index must begin with the first
  bool inPriceList = false;  // a table of the brand price list, not of Parvex
};

struct LookupTables {
  std::span<const LookupColumns> parts;   // in the brand's parts table
  std::span<const LookupColumns> others;  // in the other tables
  int codeDigits = 0;
  // In the tables of every brand the database has ("@" any code of
  // `codeDigits` digits): the updates of a part also write the tables of the
  // other brands whose parts share its alternate group.
  std::span<const LookupColumns> everyBrand = {};
};

struct SchemaRoutines {
  const char* label;               // nullptr for the row of labels outside the table
  UpdateRoutine update;            // an existing part, first pass
  UpdateRoutine secondPassUpdate;  // an existing part, second pass over PriceListAll
  InsertRoutine insert;            // the staged rows, after each table and the second pass;
                                   // nullptr: none
  AltPlaceholder altPlaceholder;
  LookupTables lookups;            // what the per-row lookups of the routines filter on
};

}  // namespace corrisel
