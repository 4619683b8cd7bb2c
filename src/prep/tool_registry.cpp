// The tools corrisel-prep runs by name. One line per tool.
#include <stdexcept>

#include "prep/prep.h"
#include "prep/tools.h"

namespace corrisel {

namespace {

// A tool without options.
std::function<void(frmBrisvale&, const ToolOptions&)> Plain(void (*tool)(frmBrisvale&)) {
  // Only the function pointer is captured, so the lambda stays valid after Plain returns; the
  // options map a plain tool is given is never looked at.
  return [tool](frmBrisvale& f, const ToolOptions&) { tool(f); };
}

// A PartID: a whole number from 1 to 2147483647, written in decimal digits alone.
std::string CheckPartId(const std::string& text) {
  // Gives the error text for a bad value and "" for a good one, which is how ToolOption::check
  // reports. Examples: "42" passes; "0" and "2147483648" fail on the range; "-5", "4x" and "" fail
  // before any conversion.
  long long v = 0;
  // At most 10 characters keeps the largest accepted text, 9999999999, well inside long long. The
  // emptiness test makes "" fail, since the digit loop below would pass it.
  bool digits = !text.empty() && text.size() <= 10;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  // std::stoll only ever sees 1 to 10 decimal digits, so it cannot throw here. Leading zeros are
  // accepted: "0000000007" gives 7.
  if (digits) v = std::stoll(text);
  if (!digits || v <= 0 || v > 2147483647LL)
    return "--part-id must be a whole number from 1 to 2147483647, not \"" + text + "\"";
  return "";
}

// Relies on CheckPartId having passed part-id with the rest of the command line. That is why
// std::stoll cannot throw and why the value, at most 2147483647, fits the narrowing cast to int32.
// std::map::at throws std::out_of_range if an option is missing.
void RunLinkPartToModel(frmBrisvale& f, const ToolOptions& o) {
  const std::int32_t partId = static_cast<std::int32_t>(std::stoll(o.at("part-id")));
  // A blank model is passed on as it is; the tool's help calls that case placeholder links.
  std::string model = o.at("model");
  LinkPartToModel(f, partId, model);
}

using P = PrepTool;

}  // namespace

// The function-local static is built once, on the first call, and lives until the program ends.
// That lifetime is what lets FindPrepTool hand out pointers into it. --help lists the tools in the
// order of this vector.
const std::vector<PrepTool>& PrepTools() {
  // Entries that end in {}, true have no options and set partsInPtaBrandID. OpenToolConnections
  // refuses them before the run when the Parvex label keeps its parts in Pta_<code>.
  static const std::vector<PrepTool> tools = {
      // name, help, connections opened, databases written, run, options,
      // parts in Pta<BrandID> only. A tool that also opens Parvex for the
      // tools on the price list only looks parts up.

      // Merges and corrections of the raw tables
      {"merge-pricelist-new", "Merge PriceList_New into PriceNew_1 (new parts copied, changed prices set); lists the entries it could not merge and exits 1", P::kPriceList, P::kPriceList, Plain(MergePriceListNewToPriceNew)},
      {"merge-pricelist-new-chunks", "Merge PriceList_New into the numbered tables PriceList_<n> that PriceList_Count lists", P::kPriceList, P::kPriceList, Plain(MergePriceListNewToChunkTables)},
      {"merge-pricelast-ford", "For a FORD list (FORD's rule, whatever the build's brand): clean each PriceLast_<n>, merge it into PriceNew_1", P::kPriceList, P::kPriceList, Plain(MergePriceLastToPriceNew_Ford)},
      {"fix-kind-first-char", "Cut Kind and AKind_1 to AKind_5 of every PriceNew_<n> to their first character", P::kPriceList, P::kPriceList, Plain(FixKindFirstChar)},
      {"fix-partno-honda", "For a HONDA list: give rows without PartNew their FPartNO and the part number of the build's brand's Parvex parts", P::kBoth, P::kPriceList, Plain(FixPartNo_Honda), {}, true},
      {"fix-partno-ford", "For a FORD list (FORD's rule, whatever the build's brand): remove blanks, / and - from PartNO and AltNO_1 to AltNO_5 of each PriceNew_<n>", P::kPriceList, P::kPriceList, Plain(FixPartNo_Ford)},
      {"split-alternate-list", "Spread a comma-separated AltNO_1 over AltNO_1 to AltNO_5; clear AKind_1 to AKind_5", P::kPriceList, P::kPriceList, Plain(SplitAlternateList)},
      {"normalize-first-alternate", "Rewrite every AltNO_1 of the PriceNew_<n> tables as its search key", P::kPriceList, P::kPriceList, Plain(NormalizeFirstAlternate)},
      {"isuzu-kind-codes", "For an ISUZU list (ISUZU's rule, whatever the build's brand): kind codes 0.00 and 1.00 written as 0 and 1", P::kPriceList, P::kPriceList, Plain(NormalizeKindCodes_Isuzu)},
      {"isuzu-drop-short-partnos", "For an ISUZU list (ISUZU's rule, whatever the build's brand): delete rows with part numbers under 10 characters, clear such alternates", P::kPriceList, P::kPriceList, Plain(DropShortPartNos_Isuzu)},
      {"isuzu-fill-kinds", "For an ISUZU list: fill empty Kind and AKind_1 from the build's brand's Parvex parts, else 0", P::kBoth, P::kPriceList, Plain(FillKindsFromParts_Isuzu), {}, true},
      {"clear-question-mark-tnames", "PriceNew_1: clear Thai names that are ????", P::kPriceList, P::kPriceList, Plain(ClearQuestionMarkTNames)},
      {"clear-garbled-enames", "PriceNew_1: clear English names read in the wrong code page, copy EName to TName", P::kPriceList, P::kPriceList, Plain(ClearGarbledENames)},
      {"clear-dot-models", "PriceNew_1: clear models that are a single .", P::kPriceList, P::kPriceList, Plain(ClearDotModels)},
      {"normalize-kind-codes", "PriceNew_1: Null kinds to 0, kind codes 0.00 and 1.00 to 0 and 1", P::kPriceList, P::kPriceList, Plain(NormalizeKindCodes)},
      {"clear-latin-tnames", "PriceNew_1: clear Thai names that begin with 2018 or a Latin capital", P::kPriceList, P::kPriceList, Plain(ClearLatinTNames)},
      {"copy-pad-enames", "PriceNew_1: take the PAD names of PriceNew_O (only read) for their part numbers, as written or without blanks, / and -; lists the part numbers PriceNew_1 lacks", P::kPriceList, P::kPriceList, Plain(CopyPadENames)},
      {"strip-ename-stars", "PriceNew_1: remove one trailing * from English names, for every row of the part (one * per run)", P::kPriceList, P::kPriceList, Plain(StripENameStars)},
      {"finish-pricenew-1", "PriceNew_1: fill empty Thai names from English names, drop rows with neither number nor name", P::kPriceList, P::kPriceList, Plain(FinishPriceNew1)},

      // Chunk tables
      {"build-chunk-tables", "Rewrite the PriceNew_<n> rows in place, empty the tables PriceList_Count lists and refill PriceList_<n> (one price per kind and part; part numbers by the build's brand's rules)",
       P::kPriceList, P::kPriceList, Plain(BuildChunkTables)},
      {"clear-chunk-tables", "Empty every table that PriceList_Count lists", P::kPriceList, P::kPriceList,
       Plain(ClearChunkTables)},

      // Parvex maintenance
      {"link-part-to-model", "Link one Parvex part of the build's brand to one vehicle model (blank TEXT: placeholder links)",
       P::kParvex, P::kParvex, RunLinkPartToModel, {{"part-id", "ID", CheckPartId}, {"model", "TEXT"}}},
      {"purge-parts-without-partno", "Delete the build's brand's Parvex parts without a part number; reset its part counter",
       P::kParvex, P::kParvex, Plain(PurgePartsWithoutPartNo), {}, true},
  };
  return tools;
}

// Linear search in list order, so if two entries shared a name the first would win. The const
// char* name is compared as text through std::string's operator==.
const PrepTool* FindPrepTool(const std::string& name) {
  for (const PrepTool& t : PrepTools())
    if (name == t.name) return &t;
  // An unknown name gives nullptr, which every caller must test before dereferencing.
  return nullptr;
}

}  // namespace corrisel
