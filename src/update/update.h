#pragma once
// The existing-part update routines: apply one price-list row to the parts
// that match it, or queue it in PriceList.
#include <cstdint>

#include "frame/form.h"
#include "frame/update_row.h"

namespace corrisel {

std::int16_t UpdateExistingPart_Default(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P45Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P48Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P49Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P61Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P64Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P65Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P66Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P68Bar(frmBrisvale& f, UpdateRow& row);

}  // namespace corrisel
