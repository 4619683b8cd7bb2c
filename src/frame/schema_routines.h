#pragma once
// The routines of one schema label: a row of the dispatch table. The table
// itself lives above update/ and insert/ (transfer/), which set the window's
// row when the label is checked; the frame and the passes reach the chosen
// routines through the window, without knowing the table.
#include <cstdint>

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

struct SchemaRoutines {
  const char* label;               // nullptr for the row of labels outside the table
  UpdateRoutine update;            // an existing part, first pass
  UpdateRoutine secondPassUpdate;  // an existing part, second pass over PriceListAll
  InsertRoutine insert;            // the staged rows, after each table and the second pass;
                                   // nullptr: none
  AltPlaceholder altPlaceholder;
};

}  // namespace corrisel
