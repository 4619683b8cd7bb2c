#pragma once
// The existing-part update routines: apply one price-list row to the parts
// that match it, or queue it in PriceList.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/form.h"
#include "frame/update_row.h"

namespace corrisel {

std::int16_t UpdateExistingPart_Default(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P45Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P48Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P49Bar(frmBrisvale& f, UpdateRow& row);
std::int16_t UpdateExistingPart_P61Bar(frmBrisvale& f, UpdateRow& row);

// ---------------------------------------------------------------------------
// Steps the routines share. Every routine finds the parts of a row, queues the
// row when none matches, and otherwise writes texts and prices into each part
// and reads the prices back; the routines differ only in the pieces they pass.

// Queueing, and the writes and read-backs of one part, try this many times
// before the transfer is ended with an error.
inline constexpr int kUpdateAttempts = 3;

// Writes one part's texts and prices (steps 4 and 5 of one attempt).
using PartWriter = void (*)(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
                            const std::string& modelText);
// Writes a name into the part's own row (the Pta statement of the English or
// the Thai name), before the name's copies in the shared tables.
using PtaNameWriter = void (*)(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                               const std::string& modelText);

// "Pta<BrandID>" and the brand number as spliced into statements.
std::string PartsTable(const frmBrisvale& f);
std::string BrandIdText(const frmBrisvale& f);
// Empty after trimming blanks.
bool IsBlank(std::string_view s);

// The Where clause that finds a row's parts: by kind and key column, or by the
// key column alone when the kind is blank. The kind is trimmed; both are quoted.
std::string PartMatchWhere(const std::string& kind, std::string_view keyColumn,
                           const std::string& key);

// Step 1: whether any part of the brand answers the Where clause.
bool PartExists(frmBrisvale& f, const std::string& where);
// Step 2: queues the row in PriceList and reads it back.
void QueueUpdateRow(frmBrisvale& f, const UpdateRow& row);
// Step 3: counts and collects the matching parts into arrMatchedParts; false
// when there is none to work on.
bool CollectMatchedParts(frmBrisvale& f, const std::string& where);
// Steps 4 to 6 for every collected part, each repeated until its prices read
// back from the given columns of the parts table.
void UpdateCollectedParts(frmBrisvale& f, const UpdateRow& row, PartWriter write,
                          std::string_view priceColumn, std::string_view saleColumn);
// Steps 1 to 6 with one Where clause.
void MatchAndUpdate(frmBrisvale& f, const UpdateRow& row, const std::string& where,
                    PartWriter write, std::string_view priceColumn, std::string_view saleColumn);
// Step 7: when intMatchStrippedPartNo is 1, the parts whose PartNO is the
// search key of the row's part number get the row too.
void MatchStrippedPartNo(frmBrisvale& f, const UpdateRow& row, PartWriter write);

// Step 4: the texts of a part whose UpRec is 0.
void WritePartTexts(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
                    const std::string& modelText, PtaNameWriter writeEnglishName,
                    PtaNameWriter writeThaiName);
void WritePtaEName(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                   const std::string& modelText);
void WritePtaTNameAndSortKey(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                             const std::string& modelText);

// Step 5: list and sale price into the given columns of the parts table (with
// their copies in Alt<BrandID> and SPG), and the display prices when asked.
void WritePartPrices(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                     std::string_view priceColumn, std::string_view saleColumn,
                     bool withDisplayPrices);
// The labels whose parts carry display prices under UpdateExistingPart_Default.
bool IsDisplayPriceLabel(const std::string& label);

}  // namespace corrisel
