// The tools corrisel-prep runs by name. One line per tool.
#include <stdexcept>

#include "prep/prep.h"
#include "prep/tools.h"

namespace corrisel {

namespace {

// A tool without options.
std::function<void(frmBrisvale&, const ToolOptions&)> Plain(void (*tool)(frmBrisvale&)) {
  return [tool](frmBrisvale& f, const ToolOptions&) { tool(f); };
}

std::int32_t PartIdOption(const ToolOptions& o) {
  const std::string& text = o.at("part-id");
  std::size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || v <= 0 || v > 2147483647LL)
    throw ado::Error("--part-id must be a whole number from 1 to 2147483647, not \"" + text + "\"");
  return static_cast<std::int32_t>(v);
}

void RunLinkPartToModel(frmBrisvale& f, const ToolOptions& o) {
  const std::int32_t partId = PartIdOption(o);
  std::string model = o.at("model");
  LinkPartToModel(f, partId, model);
}

using P = PrepTool;

}  // namespace

const std::vector<PrepTool>& PrepTools() {
  static const std::vector<PrepTool> tools = {
      // Merges and corrections of the raw tables
      {"merge-pricelist-new", "Merge PriceList_New into PriceNew_1 (new parts copied, changed prices set)", P::kPriceList, Plain(MergePriceListNewToPriceNew)},
      {"merge-pricelist-new-chunks", "Merge PriceList_New into the numbered tables PriceList_<n>", P::kPriceList, Plain(MergePriceListNewToChunkTables)},
      {"merge-pricelast-ford", "FORD: clean each PriceLast_<n> and merge it into PriceNew_1", P::kPriceList, Plain(MergePriceLastToPriceNew_Ford)},
      {"fix-kind-first-char", "Cut Kind and AKind_1 to AKind_5 of every PriceNew_<n> to their first character", P::kPriceList, Plain(FixKindFirstChar)},
      {"fix-partno-honda", "HONDA: give rows without PartNew their FPartNO and the Parvex part number", P::kBoth, Plain(FixPartNo_Honda)},
      {"fix-partno-ford", "FORD: remove blanks, / and - from PartNO and AltNO_1 to AltNO_5", P::kPriceList, Plain(FixPartNo_Ford)},
      {"split-alternate-list", "Spread a comma-separated AltNO_1 over AltNO_1 to AltNO_5; clear AKind_1 to AKind_5", P::kPriceList, Plain(SplitAlternateList)},
      {"normalize-first-alternate", "Rewrite every AltNO_1 of the PriceNew_<n> tables as its search key", P::kPriceList, Plain(NormalizeFirstAlternate)},
      {"isuzu-kind-codes", "ISUZU: kind codes 0.00 and 1.00 written as 0 and 1", P::kPriceList, Plain(NormalizeKindCodes_Isuzu)},
      {"isuzu-drop-short-partnos", "ISUZU: delete rows with part numbers under 10 characters, clear such alternates", P::kPriceList, Plain(DropShortPartNos_Isuzu)},
      {"isuzu-fill-kinds", "ISUZU: fill empty Kind and AKind_1 from the brand's Parvex parts, else 0", P::kBoth, Plain(FillKindsFromParts_Isuzu)},
      {"clear-question-mark-tnames", "PriceNew_1: clear Thai names that are ????", P::kPriceList, Plain(ClearQuestionMarkTNames)},
      {"clear-garbled-enames", "PriceNew_1: clear English names read in the wrong code page, copy EName to TName", P::kPriceList, Plain(ClearGarbledENames)},
      {"clear-dot-models", "PriceNew_1: clear models that are a single .", P::kPriceList, Plain(ClearDotModels)},
      {"normalize-kind-codes", "PriceNew_1: Null kinds to 0, kind codes 0.00 and 1.00 to 0 and 1", P::kPriceList, Plain(NormalizeKindCodes)},
      {"clear-latin-tnames", "PriceNew_1: clear Thai names that begin with 2018 or a Latin capital", P::kPriceList, Plain(ClearLatinTNames)},
      {"copy-pad-enames", "PriceNew_1: take the PAD names of PriceNew_O for their part numbers", P::kPriceList, Plain(CopyPadENames)},
      {"strip-ename-stars", "PriceNew_1: remove one trailing * from English names, for every row of the part", P::kPriceList, Plain(StripENameStars)},
      {"finish-pricenew-1", "PriceNew_1: fill empty Thai names from English names, drop rows with neither number nor name", P::kPriceList, Plain(FinishPriceNew1)},

      // Chunk tables
      {"build-chunk-tables", "Rebuild PriceList_<n> from the PriceNew_<n> tables (one price per kind and part)",
       P::kPriceList, Plain(BuildChunkTables)},
      {"clear-chunk-tables", "Empty every table that PriceList_Count lists", P::kPriceList,
       Plain(ClearChunkTables)},

      // Parvex maintenance
      {"link-part-to-model", "Link one Parvex part of the brand to one vehicle model (blank: placeholder links)",
       P::kParvex, RunLinkPartToModel, {"part-id", "model"}},
      {"purge-parts-without-partno", "Delete the brand's Parvex parts without a part number; reset the part counter",
       P::kParvex, Plain(PurgePartsWithoutPartNo)},
  };
  return tools;
}

const PrepTool* FindPrepTool(const std::string& name) {
  for (const PrepTool& t : PrepTools())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace corrisel
