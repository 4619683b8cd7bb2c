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
