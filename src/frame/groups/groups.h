/*
 * Declares the alternate-group operations. Each one dispatches on IsPtaCodeLabel(strSchemaLabel)
 * to a Default form, which uses the tables AltG<id>, Pta<id> and FacD<id>, or to a P66Bar form,
 * which uses Pta_AltG_<code> and Pta_<code> and has no FacD links. The Count and Open lookups turn
 * a statement error into 0; when Open returns 1, rsFind is left open on the first row.
 * SaveAltGroup rewrites one part's group from the arrGroupParts and arrGroupFacs arrays, which the
 * two ClearDuplicate calls prune. ReorganizeAltGroups rebuilds every group of lngBrandID through
 * SaveAltGroup.
 */
#pragma once
// Alternate part-number groups and their reorganization.
#include <cstdint>

#include "frame/form.h"

namespace corrisel {

std::int32_t CountAltGroup(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
std::int32_t CountAltGroup_Default(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
std::int32_t CountAltGroup_P66Bar(frmBrisvale& f, std::int32_t partId);
std::int16_t OpenAltGroup(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
std::int16_t OpenAltGroup_Default(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
std::int16_t OpenAltGroup_P66Bar(frmBrisvale& f, std::int32_t partId);
std::int32_t CountFacLinks(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
std::int16_t OpenFacLinks(frmBrisvale& f, std::int32_t brandId, std::int32_t partId);
void ClearDuplicateParts(frmBrisvale& f);
void ClearDuplicateFacs(frmBrisvale& f);
// Always returns 0. A failure comes out as an error, not as a return code.
std::int16_t SaveAltGroup(frmBrisvale& f, std::int32_t partId, std::int32_t alt1, std::int32_t alt2,
                          std::int32_t alt3, std::int32_t alt4, std::int32_t alt5);
std::int16_t SaveAltGroup_Default(frmBrisvale& f, std::int32_t partId, std::int32_t alt1,
                                  std::int32_t alt2, std::int32_t alt3, std::int32_t alt4,
                                  std::int32_t alt5);
std::int16_t SaveAltGroup_P66Bar(frmBrisvale& f, std::int32_t partId, std::int32_t alt1,
                                 std::int32_t alt2, std::int32_t alt3, std::int32_t alt4,
                                 std::int32_t alt5);

void ReorganizeAltGroups(frmBrisvale& f);
void ReorganizeAltGroups_Default(frmBrisvale& f);
void ReorganizeAltGroups_P66Bar(frmBrisvale& f);

}  // namespace corrisel
