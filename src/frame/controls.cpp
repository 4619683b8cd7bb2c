/*
 * FlexGrid keeps a column count, a row count, per-column alignment and width lists and a
 * row-by-column table of texts; SetCols and SetRows keep them in step, and each accessor checks
 * its indexes, throws ado::Error when out of range and returns a reference to assign through.
 */
#include "frame/controls.h"

#include "ado/error.h"

namespace corrisel {

void FlexGrid::Clear() {
  for (auto& row : cells_)
    for (auto& cell : row) cell.clear();
}

void FlexGrid::SetCols(int n) {
  if (n < 0) throw ado::Error("Invalid Col value");
  cols_ = n;
  // Added columns take the defaults; shrinking drops the last columns' settings and cells.
  alignment_.resize(n, kDefaultAlignment);
  width_.resize(n, kDefaultWidth);
  for (auto& row : cells_) row.resize(n);
}

void FlexGrid::SetRows(int n) {
  if (n < 0) throw ado::Error("Invalid Row value");
  rows_ = n;
  cells_.resize(n, std::vector<std::string>(cols_));
}

void FlexGrid::checkCol(int col) const {
  if (col < 0 || col >= cols_) throw ado::Error("Invalid Col value");
}

void FlexGrid::checkCell(int row, int col) const {
  if (row < 0 || row >= rows_) throw ado::Error("Invalid Row value");
  checkCol(col);
}

int& FlexGrid::ColAlignment(int col) {
  checkCol(col);
  return alignment_[col];
}
int FlexGrid::ColAlignment(int col) const {
  checkCol(col);
  return alignment_[col];
}
int& FlexGrid::ColWidth(int col) {
  checkCol(col);
  return width_[col];
}
int FlexGrid::ColWidth(int col) const {
  checkCol(col);
  return width_[col];
}
// The reference lasts only until SetCols or SetRows resizes the table.
std::string& FlexGrid::TextMatrix(int row, int col) {
  checkCell(row, col);
  return cells_[row][col];
}
const std::string& FlexGrid::TextMatrix(int row, int col) const {
  checkCell(row, col);
  return cells_[row][col];
}

}  // namespace corrisel
