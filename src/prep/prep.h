#pragma once
// The price-list preparation tools: procedures of the window that clean,
// correct, merge and split the raw price tables of a brand price-list
// database, and the brand part-number shapers the build uses.
#include <array>
#include <cstdint>
#include <vector>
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

// ---- Merges and corrections ----------------------------------------------------

// Reads the named columns of the current row of rsList into a price row:
// texts as read (untrimmed), Price and Sale as currency, ID as a whole
// number. A Null in any of them stops the tool ("Invalid use of Null").
void ReadPriceRowFields(frmBrisvale& f, PriceRow& row, const std::vector<std::string>& columns);
// The models of a row joined as MakeModelText does.
std::string RowModelText(const PriceRow& row);

// PriceList_New into PriceNew_1: new parts copied whole, changed prices set.
void MergePriceListNewToPriceNew(frmBrisvale& f);
// PriceList_New into the tables PriceList_Count lists: the prices of the
// first table that holds a part (by kind and FPartNew) are set; a part none
// holds is added to the highest-numbered table.
void MergePriceListNewToChunkTables(frmBrisvale& f);
// FORD: each PriceLast_<n> cleaned, then merged into PriceNew_1 by its part
// number without blanks, "/" and "-".
void MergePriceLastToPriceNew_Ford(frmBrisvale& f);

// Corrections of every PriceNew_<n> that PriceNew_Count lists.
void FixKindFirstChar(frmBrisvale& f);
void FixPartNo_Honda(frmBrisvale& f);
void FixPartNo_Ford(frmBrisvale& f);
void SplitAlternateList(frmBrisvale& f);
void NormalizeFirstAlternate(frmBrisvale& f);
// The five alternate numbers of a comma-separated list: each item trimmed,
// empty items passed over, the fifth column taking the fifth item and
// everything after it as written, so no item is lost.
std::array<std::string, 5> SplitAlternateItems(const std::string& list);

// ISUZU corrections of every PriceNew_<n> that PriceNew_Count lists.
void NormalizeKindCodes_Isuzu(frmBrisvale& f);
void DropShortPartNos_Isuzu(frmBrisvale& f);
void FillKindsFromParts_Isuzu(frmBrisvale& f);

// Clean-ups of PriceNew_1.
void ClearQuestionMarkTNames(frmBrisvale& f);
void ClearGarbledENames(frmBrisvale& f);
void ClearDotModels(frmBrisvale& f);
void NormalizeKindCodes(frmBrisvale& f);
void ClearLatinTNames(frmBrisvale& f);
void CopyPadENames(frmBrisvale& f);
void StripENameStars(frmBrisvale& f);
void FinishPriceNew1(frmBrisvale& f);
void EmptyStep(frmBrisvale& f);

}  // namespace corrisel
