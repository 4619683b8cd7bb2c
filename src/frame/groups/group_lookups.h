#pragma once
// The group and link lookups with their errors let through, for callers that
// must not mistake a failing lookup for an empty group.
#include <cstdint>

#include "frame/form.h"

namespace corrisel::groups {

std::int32_t CountMembers(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
bool OpenMembers(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
std::int32_t CountLinks(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
bool OpenLinks(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);

// The per-brand names of the group tables.
std::string BrandText(std::int32_t brandId);
std::string PtaCode(const frmBrisvale& f);  // Pad2 or Pad3 of lngBrandID

}  // namespace corrisel::groups
