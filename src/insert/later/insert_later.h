#pragma once
// New-part insertion for the later schema labels: every staged row of the
// brand becomes new parts with their alternates and group, one transaction
// per row.
#include <cstdint>

#include "frame/form.h"

namespace corrisel {

void InsertNewParts_P43(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P44Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P45Bar(frmBrisvale& f, std::int16_t& chunkNumber);
// "P.46 (Bar)", "P.47001 (Bar)", "P.62 (Bar)", "D.47 (Bar)"
void InsertNewParts_P46Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P61Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P48Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P49Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P52(frmBrisvale& f, std::int16_t& chunkNumber);
// "P.64 (Bar)", "P.65 (Bar)"
void InsertNewParts_P64Bar(frmBrisvale& f, std::int16_t& chunkNumber);

}  // namespace corrisel
