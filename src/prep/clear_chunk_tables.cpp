// Emptying the numbered tables that PriceList_Count lists, and which of them
// a row of the build belongs to.
#include "prep/prep.h"

namespace corrisel {

namespace {
constexpr std::int16_t kLastChunk = 51;
}  // namespace

std::int16_t ChunkNumber(std::int32_t position, std::int32_t rowsPerTable) {
  const std::int32_t n = position / rowsPerTable + 1;
  return static_cast<std::int16_t>(n < kLastChunk ? n : kLastChunk);
}

void ClearChunkTables(frmBrisvale& f) {
  ToolRecordsets guard(f);
  if (!ReadTableNumbers(f, "PriceList_Count", f.arrTableNumbers, f.lngTableNumberCount)) return;
  for (std::int32_t j = 0; j < f.lngTableNumberCount; ++j) {
    f.strSQL = "Delete From PriceList_" + std::to_string(f.arrTableNumbers[static_cast<std::size_t>(j)]);
    f.cnADO1->Execute(f.strSQL);
  }
}

}  // namespace corrisel
