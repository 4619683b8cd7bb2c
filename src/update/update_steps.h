#pragma once
// What the existing-part update routines share, for the routines of this
// folder only. Every routine finds the parts of a row, queues the row when
// none matches, and otherwise writes texts and prices into each part and reads
// the prices back; the routines differ only in the pieces they pass.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/form.h"
#include "frame/update_row.h"

namespace corrisel::update_steps {

// Queueing, and the writes and read-backs of one part, try this many times
// before the transfer is ended with an error.
inline constexpr int kUpdateAttempts = kReadBackAttempts;

// Writes one part's texts and prices, once per attempt.
using PartWriter = void (*)(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
                            const std::string& modelText);
// Writes a name into the part's own row (the Pta statement of the English or
// the Thai name), before the name's copies in the shared tables.
using PtaNameWriter = void (*)(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                               const std::string& modelText);

// "Pta<BrandID>" and the brand number as spliced into statements.
std::string PartsTable(const frmBrisvale& f);
std::string BrandIdText(const frmBrisvale& f);
// A part's id as spliced into statements.
std::string PartIdText(std::int32_t partId);
// A text between single quotes, every quote inside it doubled.
std::string Quoted(std::string_view text);
// Builds the statement in strSQL and runs it on cnADO2.
void RunStatement(frmBrisvale& f, std::string sql);
// Empty after trimming blanks.
bool IsBlank(std::string_view s);

// The Where clause that finds a row's parts: by kind and key column, or by the
// key column alone when the kind is blank. The kind is trimmed; both are quoted.
std::string PartMatchWhere(const std::string& kind, std::string_view keyColumn,
                           const std::string& key);

// Whether any part of the brand answers the Where clause (in Pta<BrandID>, or
// in the given parts table).
bool PartExists(frmBrisvale& f, const std::string& where);
bool PartExistsIn(frmBrisvale& f, const std::string& table, const std::string& where);
// Queues the row in PriceList and reads it back.
void QueueUpdateRow(frmBrisvale& f, const UpdateRow& row);
// Counts and collects the matching parts into arrMatchedParts; false
// when there is none to work on.
bool CollectMatchedParts(frmBrisvale& f, const std::string& where);
bool CollectMatchedPartsIn(frmBrisvale& f, const std::string& table, const std::string& where);
// Writes every collected part and reads its prices back, again while they
// do not show in the given columns of the parts table.
void UpdateCollectedParts(frmBrisvale& f, const UpdateRow& row, PartWriter write,
                          std::string_view priceColumn, std::string_view saleColumn);
// Finds the row's parts by the Where clause and updates them, or queues the
// row when there is none.
void MatchAndUpdate(frmBrisvale& f, const UpdateRow& row, const std::string& where,
                    PartWriter write, std::string_view priceColumn, std::string_view saleColumn);
// Finds the row's parts by kind and FPartNO, the part number without blanks,
// "/" and "-", and updates them, or queues the row when there is none. A part
// number without a key finds no part and is queued.
void MatchByFPartNoAndUpdate(frmBrisvale& f, const UpdateRow& row, PartWriter write,
                             std::string_view priceColumn, std::string_view saleColumn);
// When intMatchStrippedPartNo is 1, the parts whose PartNO is the
// search key of the row's part number get the row too. True when it applied
// the row to any part.
bool MatchStrippedPartNo(frmBrisvale& f, const UpdateRow& row, PartWriter write);
// The update by PartNO with the search-key step after it: the parts with the
// row's part number get the row, then (intMatchStrippedPartNo 1) those whose
// PartNO is its search key. A row that neither finds is queued as new; one
// that only the key finds is applied to those parts and not queued.
void MatchByPartNoOrSearchKey(frmBrisvale& f, const UpdateRow& row, PartWriter write);

// The texts of a part whose UpRec is 0.
void WritePartTexts(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
                    const std::string& modelText, PtaNameWriter writeEnglishName,
                    PtaNameWriter writeThaiName);
void WritePtaEName(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                   const std::string& modelText);
void WritePtaTNameAndSortKey(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                             const std::string& modelText);
// The names with their search texts, for the parts tables that keep them:
// EFind beside EName, TFind beside TName.
void WritePtaENameAndEFind(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                           const std::string& modelText);
void WritePtaTNameAndTFind(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                           const std::string& modelText);
// A name, two blanks and the model text, trimmed; the name alone when there
// is no model text.
std::string SearchText(const std::string& name, const std::string& modelText);
// The statement that writes the Thai name and its sort key into the part's row.
std::string PtaTNameAndSortKeyStatement(const frmBrisvale& f, const UpdateRow& row,
                                        std::int32_t partId);
// The same write under "P.48 (Bar)": with the statement built, a connection
// that is not open is reported before the statement runs (and fails).
void WritePtaTNameAndSortKey_Checked(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                                     const std::string& modelText);

// List and sale price into the given columns of the parts table (with
// their copies in Alt<BrandID> and SPG), and the display prices when asked.
void WritePartPrices(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                     std::string_view priceColumn, std::string_view saleColumn,
                     bool withDisplayPrices);
// The labels whose parts carry display prices under UpdateExistingPart_Default.
bool IsDisplayPriceLabel(const std::string& label);

// The update of the newest schemas, "P.66 (Bar)" and "P.68 (Bar)": the parts
// of the brand's Pta_<code> whose FPartNO is the row's key, in the parts
// table of every brand their alternate group lists. The label names the
// tables' suffix; `brandBodyStart`, when given, runs first in every run of a
// listed brand's writes.
using TableSuffixOf = std::string (*)(std::int32_t brandId);
using BrandBodyStart = void (*)(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                                const std::string& brandSuffix);
void UpdateNewestSchemaPart(frmBrisvale& f, const UpdateRow& row, const std::string& label,
                            TableSuffixOf suffixOf, BrandBodyStart brandBodyStart);

}  // namespace corrisel::update_steps
