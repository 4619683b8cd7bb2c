// The routines of every schema label, one row per label: the update of an
// existing part in the first pass and in the second pass, the insertion of
// the staged rows, the price-row placeholder that the insertion leaves, and
// the column sets that the per-row lookups of those routines filter on.
#include "insert/earlier/insert_earlier.h"
#include "insert/later/insert_later.h"
#include "transfer/transfer.h"
#include "update/update.h"

namespace corrisel {

namespace {

constexpr auto kFour = AltPlaceholder::FourValues;
constexpr auto kSix = AltPlaceholder::SixValues;
constexpr auto kNone = AltPlaceholder::None;

// The lookups of the labels before the newest. The parts: by kind and part
// number, or, in the labels that keep a search key, by kind and FPartNO (the
// number as written stays the lookup of a number without a key).
constexpr LookupColumns kPartsByNumber[] = {{"Pta#", "PartNO, Kind"}, {"Pta#", "PartID"}};
constexpr LookupColumns kPartsByKey[] = {{"Pta#", "FPartNO, Kind"}, {"Pta#", "PartNO, Kind"}, {"Pta#", "PartID"}};
// A price row, group, factory link, factory, work row or copy of a part by
// its id, a counter by its name, a staged row, a listed price difference.
constexpr LookupColumns kEarlierOthers[] = {
    {"Alt#", "AltID"},          {"AltG#", "PartID"},         {"FacD#", "PartID"},
    {"Fac", "FacID"},           {"AltGX", "PartID"},         {"MovementStock", "PartID, BrandID"},
    {"SPG", "PartID, BrandID"}, {"Price", "PartID, BrandID"}, {"Sale", "PartID, BrandID"},
    {"LastID", "NameID"},       {"PriceList", "BrandID, PartNO"}, {"PriceListAll", "PartNO, Kind", true},
};
// "P.66 (Bar)" and "P.68 (Bar)": a part by its search key (or its key as
// written) and by its id, a name's id by the name's key; its price row,
// group rows, document, sale remainders and model links by the part's id, a
// model by its key and by its id, a counter, a staged row, a price difference.
constexpr LookupColumns kNewestParts[] = {
    {"Pta_@", "FPartNO"}, {"Pta_@", "PartNO"}, {"Pta_@", "PartID"}, {"Pta_@", "FEName"}, {"Pta_@", "FTName"},
};
constexpr LookupColumns kNewestOthers[] = {
    {"Pta_Alt_@", "AltID"},    {"Pta_AltG_@", "PartID"},   {"Pta_AltGX", "PartID"},
    {"Pta_Doc", "PartID"},     {"DetailSaleRem", "PartID"}, {"Pta_BrandCar", "PartID"},
    {"Pta_Model", "PartID"},   {"Pta_ModelID", "FBModel"},  {"Pta_ModelID", "ModelID"},
    {"LastID", "NameID"},      {"PriceList", "BrandID, PartNO"}, {"PriceListAll", "PartNO, Kind", true},
};
// A part of another brand of the group, and its price row, by its id.
constexpr LookupColumns kNewestEveryBrand[] = {{"Pta_@", "PartID"}, {"Pta_Alt_@", "AltID"}};
constexpr LookupTables kNumber{kPartsByNumber, kEarlierOthers};
constexpr LookupTables kKey{kPartsByKey, kEarlierOthers};
constexpr LookupTables kNewest66{kNewestParts, kNewestOthers, 2, kNewestEveryBrand};
constexpr LookupTables kNewest68{kNewestParts, kNewestOthers, 3, kNewestEveryBrand};

// In the order the labels were introduced. Columns: label, first-pass
// update, second-pass update, insertion, price-row placeholder, lookups.
const SchemaRoutines kSchemaRoutines[] = {
    {"Ver 3.1 SQL", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_Ver31SQL, kFour, kNumber},
    {"V.31", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour, kNumber},
    {"V.32", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour, kNumber},
    {"V.33", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V33, kFour, kNumber},
    {"V.34", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V34, kFour, kNumber},
    {"V.41", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour, kNumber},
    {"V.42", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V42, kFour, kNumber},
    {"V.43", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V43, kFour, kNumber},
    {"V.45", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V45, kFour, kNumber},
    {"V.46 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V46Bar, kFour, kNumber},
    {"V.51", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour, kNumber},
    {"V.61", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour, kNumber},
    {"P.42", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour, kNumber},
    {"P.43", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P43, kFour, kNumber},
    {"P.44 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P44Bar, kFour, kNumber},
    {"P.45 (Bar)", UpdateExistingPart_P45Bar, UpdateExistingPart_P45Bar, InsertNewParts_P45Bar, kFour, kKey},
    {"P.46 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P46Bar, kFour, kNumber},
    {"P.47001 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P46Bar, kFour, kNumber},
    {"P.48 (Bar)", UpdateExistingPart_P48Bar, UpdateExistingPart_P48Bar, InsertNewParts_P48Bar, kFour, kKey},
    {"P.49 (Bar)", UpdateExistingPart_P49Bar, UpdateExistingPart_P49Bar, InsertNewParts_P49Bar, kSix, kKey},
    {"P.52", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P52, kFour, kNumber},
    // The second pass has no routine of its own for this label: the default one.
    {"P.61 (Bar)", UpdateExistingPart_P61Bar, UpdateExistingPart_Default, InsertNewParts_P61Bar, kFour, kNumber},
    {"P.62 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P46Bar, kFour, kNumber},
    {"P.64 (Bar)", UpdateExistingPart_P64Bar, UpdateExistingPart_P64Bar, InsertNewParts_P64Bar, kFour, kKey},
    {"P.65 (Bar)", UpdateExistingPart_P65Bar, UpdateExistingPart_P65Bar, InsertNewParts_P64Bar, kFour, kKey},
    {"P.66 (Bar)", UpdateExistingPart_P66Bar, UpdateExistingPart_P66Bar, InsertNewParts_P66Bar, kNone, kNewest66},
    {"P.68 (Bar)", UpdateExistingPart_P68Bar, UpdateExistingPart_P68Bar, InsertNewParts_P68Bar, kNone, kNewest68},
    {"D.47 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P46Bar, kFour, kNumber},
};

}  // namespace

const SchemaRoutines* FindSchemaRoutines(const std::string& label) {
  for (const SchemaRoutines& row : kSchemaRoutines)
    if (label == row.label) return &row;
  return nullptr;
}

std::vector<std::string> KnownSchemaLabels() {
  std::vector<std::string> labels;
  for (const SchemaRoutines& row : kSchemaRoutines) labels.emplace_back(row.label);
  return labels;
}

const SchemaRoutines& RoutinesOutsideTheTable() {
  static const SchemaRoutines row = {nullptr, UpdateExistingPart_Default, UpdateExistingPart_Default,
                                     nullptr, kFour, {}};
  return row;
}

}  // namespace corrisel
