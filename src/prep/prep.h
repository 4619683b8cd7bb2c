#pragma once
// The price-list preparation tools: procedures of the window that clean,
// correct, merge and split the raw price tables of a brand price-list
// database, and the brand part-number shapers the build uses.
#include <cstdint>
#include <string>

#include "ado/value.h"
#include "frame/form.h"

namespace corrisel {

// ---- Brand part-number shapers (pure: no window state, no database) ----

// NISSAN, TOYOTA and UD: five characters, "-", five characters, a blank, the
// rest, after every blank is removed. A number with "-" as its sixth
// character only gets the blank after its eleventh; one with "." or "(" is
// left as it is. Null or a blank value gives the empty text.
std::string FormatPartNoDashed(const ado::Value& partNo);
// UD_VOLVO: "V" before what FormatPartNoDashed gives; never a lone "V".
std::string FormatPartNoDashedV(const ado::Value& partNo);
// The new ISUZU list: the search key of the number without its blanks.
std::string FormatPartNoPlain(const ado::Value& partNo);

}  // namespace corrisel
