#pragma once
// The 33 values of one price-list row as the passes hand them to the update
// routines (by reference; no routine changes them).
#include <cstdint>
#include <string>

#include "ado/value.h"

namespace corrisel {

struct UpdateRow {
  std::string Kind;
  std::string PartNO;
  std::string AKind_1, AltNO_1;
  std::string AKind_2, AltNO_2;
  std::string AKind_3, AltNO_3;
  std::string AKind_4, AltNO_4;
  std::string AKind_5, AltNO_5;
  std::string EName;
  std::string TName;
  std::string Model_1, Model_2, Model_3, Model_4, Model_5, Model_6;
  std::string Model_7, Model_8, Model_9, Model_10, Model_11, Model_12;
  std::string Description;
  std::string Import;
  ado::Currency Price;
  std::string DisPrice;
  ado::Currency Sale;  // the price when the row's sale price is 0
  std::string DisSale;
  std::int32_t ThaiDateNumber = 0;  // read by no routine
};

}  // namespace corrisel
