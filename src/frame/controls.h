#pragma once
// The window's controls as plain state. The view shows them; the procedures
// read and write them as the original window's code did.
#include <string>
#include <vector>

namespace corrisel {

struct TextBox {
  std::string Text;
  bool Enabled = true;
  bool PasswordChar = false;  // shown masked
};

struct CheckBox {
  std::string Caption;
  int Value = 0;  // 0 unticked, 1 ticked
  bool Enabled = true;
};

struct OptionButton {
  std::string Caption;
  bool Value = false;
  bool Enabled = true;
};

struct CommandButton {
  std::string Caption;
  bool Enabled = true;
};

struct Label {
  std::string Caption;
};

// The result grid (an MSFlexGrid): sizes in twips, texts by row and column.
class FlexGrid {
 public:
  int Width = 14895;

  void Clear();  // empties every cell, keeps the sizes
  int Cols() const { return cols_; }
  void SetCols(int n);
  int Rows() const { return rows_; }
  void SetRows(int n);
  int FixedCols = 1;
  int FixedRows = 1;
  // Out-of-range indexes are an error, as on the control.
  int& ColAlignment(int col);
  int ColAlignment(int col) const;
  int& ColWidth(int col);
  int ColWidth(int col) const;
  std::string& TextMatrix(int row, int col);
  const std::string& TextMatrix(int row, int col) const;

  static constexpr int kDefaultAlignment = -1;  // the grid's own default
  static constexpr int kDefaultWidth = -1;

 private:
  void checkCol(int col) const;
  void checkCell(int row, int col) const;
  int cols_ = 2;
  int rows_ = 2;
  std::vector<int> alignment_ = std::vector<int>(2, kDefaultAlignment);
  std::vector<int> width_ = std::vector<int>(2, kDefaultWidth);
  std::vector<std::vector<std::string>> cells_ = {{"", ""}, {"", ""}};
};

}  // namespace corrisel
