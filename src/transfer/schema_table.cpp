// The routines of every schema label, one row per label: the update of an
// existing part in the first pass and in the second pass, the insertion of
// the staged rows, and the price-row placeholder that the insertion leaves.
#include "insert/earlier/insert_earlier.h"
#include "insert/later/insert_later.h"
#include "transfer/transfer.h"
#include "update/update.h"

namespace corrisel {

namespace {

constexpr auto kFour = AltPlaceholder::FourValues;
constexpr auto kSix = AltPlaceholder::SixValues;
constexpr auto kNone = AltPlaceholder::None;

// In the order the labels were introduced. Columns: label, first-pass
// update, second-pass update, insertion, price-row placeholder.
const SchemaRoutines kSchemaRoutines[] = {
    {"Ver 3.1 SQL", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_Ver31SQL, kFour},
    {"V.31", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour},
    {"V.32", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour},
    {"V.33", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V33, kFour},
    {"V.34", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V34, kFour},
    {"V.41", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour},
    {"V.42", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V42, kFour},
    {"V.43", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V43, kFour},
    {"V.45", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V45, kFour},
    {"V.46 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V46Bar, kFour},
    {"V.51", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour},
    {"V.61", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour},
    {"P.42", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_V31, kFour},
    {"P.43", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P43, kFour},
    {"P.44 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P44Bar, kFour},
    {"P.45 (Bar)", UpdateExistingPart_P45Bar, UpdateExistingPart_P45Bar, InsertNewParts_P45Bar, kFour},
    {"P.46 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P46Bar, kFour},
    {"P.47001 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P46Bar, kFour},
    {"P.48 (Bar)", UpdateExistingPart_P48Bar, UpdateExistingPart_P48Bar, InsertNewParts_P48Bar, kFour},
    {"P.49 (Bar)", UpdateExistingPart_P49Bar, UpdateExistingPart_P49Bar, InsertNewParts_P49Bar, kSix},
    {"P.52", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P52, kFour},
    // The second pass has no routine of its own for this label: the default one.
    {"P.61 (Bar)", UpdateExistingPart_P61Bar, UpdateExistingPart_Default, InsertNewParts_P61Bar, kFour},
    {"P.62 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P46Bar, kFour},
    {"P.64 (Bar)", UpdateExistingPart_P64Bar, UpdateExistingPart_P64Bar, InsertNewParts_P64Bar, kFour},
    {"P.65 (Bar)", UpdateExistingPart_P65Bar, UpdateExistingPart_P65Bar, InsertNewParts_P64Bar, kFour},
    {"P.66 (Bar)", UpdateExistingPart_P66Bar, UpdateExistingPart_P66Bar, InsertNewParts_P66Bar, kNone},
    {"P.68 (Bar)", UpdateExistingPart_P68Bar, UpdateExistingPart_P68Bar, InsertNewParts_P68Bar, kNone},
    {"D.47 (Bar)", UpdateExistingPart_Default, UpdateExistingPart_Default, InsertNewParts_P46Bar, kFour},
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
                                     nullptr, kFour};
  return row;
}

}  // namespace corrisel
