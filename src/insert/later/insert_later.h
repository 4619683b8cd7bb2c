#pragma once
// New-part insertion for the later schema labels: every staged row of the
// brand becomes new parts with their alternates and group, one transaction
// per row. Also the links of a part to its vehicle models.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/form.h"
#include "frame/update_row.h"

namespace corrisel {

void InsertNewParts_P45Bar(frmBrisvale& f, std::int16_t& chunkNumber);
// "P.46 (Bar)", "P.47001 (Bar)", "P.62 (Bar)", "D.47 (Bar)"
void InsertNewParts_P46Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P61Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P48Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P49Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P52(frmBrisvale& f, std::int16_t& chunkNumber);
// "P.64 (Bar)", "P.65 (Bar)"
void InsertNewParts_P64Bar(frmBrisvale& f, std::int16_t& chunkNumber);

// --- Vehicle-model links and the newest schemas ("P.66 (Bar)", "P.68 (Bar)") ---

// The twelve model texts of a price-list row, Model_1 first.
using ModelTexts = std::array<std::string, 12>;
ModelTexts ModelsOf(const UpdateRow& row);

// Links the part to the brand's vehicle models through the model dictionary
// Pta_ModelID and the link table Pta_BrandCar, or gives it placeholder links
// when every model is blank. Only ever adds rows; always 0. The part number
// only names the part in an error.
std::int16_t LinkPartToModels(frmBrisvale& f, std::int32_t partId, const ModelTexts& models,
                              std::string_view partNo);
// 1 with rsFind open on the dictionary rows of the model, else 0 (rsFind closed).
// The dictionary id of a part name under the newest schemas: the `idColumn`
// of a part of Pta_<suffix> whose `keyColumn` holds the name's search key, or
// a new id from `counter` (an error naming the counter and `partNo` when it
// gives none).
std::int32_t NameDictionaryId(frmBrisvale& f, const std::string& suffix, const std::string& name,
                              const char* idColumn, const char* keyColumn, const char* counter,
                              const std::string& partNo);
// The ModelID of `model` of strBrandName in the model dictionary (0 is a
// ModelID like any other), nothing when it is not there; rsFind is closed
// again.
std::optional<std::int32_t> DictionaryModelID(frmBrisvale& f, const std::string& model);
// A new model of strBrandName: a ModelID from the counter "ModelID" and its
// dictionary row. A counter that gives no number, or one that the dictionary
// already holds, is an error naming `forWhat` (the part the model is for),
// with nothing written.
std::int32_t AddDictionaryModel(frmBrisvale& f, const std::string& model, const std::string& forWhat);
// A new row of the model dictionary Pta_ModelID for `model` of strBrandName,
// under `modelId`, found again by FindModelID. `modelId` must be one that the
// dictionary does not hold yet: the row is then the only one under it.
void WriteModelDictionaryRow(frmBrisvale& f, std::int32_t modelId, const std::string& model);
std::int16_t FindModelID(frmBrisvale& f, const std::string& brandModel);
// 1 when Pta_BrandCar links the part to that brand and model; rsFind closed.
std::int16_t HasBrandCarLink(frmBrisvale& f, std::int32_t partId, std::int32_t brandId,
                             std::int32_t modelId);

// Inserts the brand's staged rows as new parts of the newest schemas.
void InsertNewParts_P66Bar(frmBrisvale& f, std::int16_t& chunkNumber);
void InsertNewParts_P68Bar(frmBrisvale& f, std::int16_t& chunkNumber);

// --- end of the newest schemas ---

}  // namespace corrisel
