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

using P = PrepTool;

}  // namespace

const std::vector<PrepTool>& PrepTools() {
  static const std::vector<PrepTool> tools = {
      // Merges and corrections of the raw tables

      // Chunk tables
      {"clear-chunk-tables", "Empty every table that PriceList_Count lists", P::kPriceList,
       Plain(ClearChunkTables)},

      // Parvex maintenance
  };
  return tools;
}

const PrepTool* FindPrepTool(const std::string& name) {
  for (const PrepTool& t : PrepTools())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace corrisel
