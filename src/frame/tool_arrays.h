#pragma once
// Rows that the price-list preparation tools keep in the window's arrays
// between their read of a table and their writes.
#include <cstdint>
#include <string>

#include "ado/value.h"

namespace corrisel {

// One price row of the brand price list, with its twelve models joined.
struct PriceRow {
  std::int32_t ID = 0;  // ID of a PriceNew_1 row, where the tool reads it
  std::string Kind;
  std::string PartNO;
  std::string PartNew;
  std::string FPartNew;
  std::string AKind_1, AltNO_1;
  std::string AKind_2, AltNO_2;
  std::string AKind_3, AltNO_3;
  std::string AKind_4, AltNO_4;
  std::string AKind_5, AltNO_5;
  std::string EName;
  std::string TName;
  std::string ModelText;
  std::string Model_1, Model_2, Model_3, Model_4, Model_5, Model_6;
  std::string Model_7, Model_8, Model_9, Model_10, Model_11, Model_12;
  std::string Description;
  std::string Import;
  ado::Currency Price;
  std::string DisPrice;
  ado::Currency Sale;
  std::string DisSale;
};

// One distinct (Kind, FPartNew) pair of the build's intermediate table.
struct KindPartKey {
  std::string Kind;
  std::string FPartNew;
};

// A row of one pair below the pair's first, highest-priced row.
struct DuplicateRow {
  std::string Kind;
  std::string FPartNew;
  ado::Currency Price;
};

}  // namespace corrisel
