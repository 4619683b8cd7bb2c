#pragma once
// New-part insertion for the earlier schema labels: every staged row of the
// brand becomes new parts with their alternates and group, one transaction
// per row.
#include <cstdint>

#include "frame/form.h"

namespace corrisel {

void InsertNewParts_Ver31SQL(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_V31(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_V33(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_V34(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_V42(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_V43(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_V45(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_V46Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P43(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P44Bar(frmBrisvale& f, std::int16_t& chunkNumber);

}  // namespace corrisel
