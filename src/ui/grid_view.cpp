/*
 * Shows a FlexGrid model in a QTableWidget and converts the model's twips and column alignment
 * codes. GridView::Show keeps in shown_ the texts it last put in each model row. Later calls then
 * skip unchanged cells, and any change of fixed counts, alignments or column count clears that
 * cache so every cell is rewritten. With at least one fixed row, model row 0 becomes the header,
 * and model row r shows at table row r-1.
 */
#include <QBrush>
#include <QHeaderView>
#include <QPalette>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "ui/brisvale_window.h"

namespace corrisel {

namespace {

// 1440 twips an inch divided by 96 pixels an inch gives 15.
constexpr int kTwipsPerPixel = 15;  // at 96 dpi

bool LooksNumeric(const QString& text) {
  bool ok = false;
  // Surrounding blanks are ignored: " 12.5 " counts as a number; an empty text does not.
  text.trimmed().toDouble(&ok);
  return ok;
}

// Puts a text into a cell, creating the item on first use and touching it only
// when something changed (DoEvents runs this thousands of times a transfer).
void SetCell(QTableWidget& table, int row, int col, const QString& text, Qt::Alignment align,
             bool fixed) {
  QTableWidgetItem* item = table.item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table.setItem(row, col, item);
  }
  // Each setter runs only on a difference, so an unchanged cell emits no change and causes no
  // repaint.
  if (item->text() != text) item->setText(text);
  // An item with no alignment yet reads as 0, which never equals a real alignment, so the first
  // call always sets it.
  const int alignValue = static_cast<int>(align);
  if (item->data(Qt::TextAlignmentRole).toInt() != alignValue)
    item->setData(Qt::TextAlignmentRole, alignValue);
  // Fixed cells take the palette's button brush; body cells take the empty brush, the default
  // background.
  const QBrush shade = fixed ? table.palette().brush(QPalette::Button) : QBrush();
  if (item->background() != shade) item->setBackground(shade);
}

}  // namespace

int TwipsToPixels(int twips) {
  // Rounds to the nearest pixel: 1440 twips gives 96 px, 7 gives 0, and 8 gives 1.
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

Qt::Alignment GridCellAlignment(int colAlignment, const QString& text) {
  // Codes 0 to 8 run left, centre, right in steps of three, and top, middle, bottom within each
  // step: 7 is right and middle. Any other value, -1 and 9 included, takes the general rule.
  switch (colAlignment) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default:  // general: numbers to the right, other texts to the left
      return (LooksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  }
}

void GridView::Show(const FlexGrid& grid, QTableWidget& table) {
  const int rows = grid.Rows();
  const int cols = grid.Cols();
  // Clamping keeps the counts within the grid even when the model names more fixed rows or columns
  // than it has.
  const int fixedRows = std::clamp(grid.FixedRows, 0, rows);
  const int fixedCols = std::clamp(grid.FixedCols, 0, cols);
  // The first fixed row is the header row; any further fixed rows are shaded body rows.
  const int firstBodyRow = fixedRows > 0 ? 1 : 0;

  std::vector<int> alignments(cols);
  for (int c = 0; c < cols; ++c) alignments[c] = grid.ColAlignment(c);
  // A new shape or alignment of the grid redraws every cell.
  if (fixedRows != fixedRows_ || fixedCols != fixedCols_ || alignments != alignments_ ||
      static_cast<int>(table.columnCount()) != cols) {
    // With the cache cleared, every row counts as unshown, and this pass writes all its cells.
    shown_.clear();
    fixedRows_ = fixedRows;
    fixedCols_ = fixedCols;
    alignments_ = alignments;
  }

  if (table.columnCount() != cols) table.setColumnCount(cols);
  // For example, 10 model rows with fixed rows give 9 table rows; without fixed rows, all 10.
  if (table.rowCount() != rows - firstBodyRow) table.setRowCount(rows - firstBodyRow);
  if (table.horizontalHeader()->isHidden() != (fixedRows == 0))
    table.horizontalHeader()->setHidden(fixedRows == 0);
  // Shrinking drops the texts of removed rows; added rows start unshown.
  shown_.resize(rows);

  for (int c = 0; c < cols; ++c) {
    const int twips = grid.ColWidth(c);
    // A column of zero width, or one whose twips round to 0 px (7 or fewer), is hidden rather than
    // sized.
    const int px = twips == FlexGrid::kDefaultWidth ? table.horizontalHeader()->defaultSectionSize()
                                                     : TwipsToPixels(twips);
    const bool hidden = px <= 0;
    if (table.isColumnHidden(c) != hidden) table.setColumnHidden(c, hidden);
    if (!hidden && table.columnWidth(c) != px) table.setColumnWidth(c, px);
  }

  for (int r = 0; r < rows; ++r) {
    Row& row = shown_[r];
    // A row not shown yet gets one empty text a column, and every cell of it is written below.
    if (!row.shown) row.cells.assign(cols, std::string());
    for (int c = 0; c < cols; ++c) {
      const std::string& text = grid.TextMatrix(r, c);
      if (row.shown && row.cells[c] == text) continue;
      row.cells[c] = text;
      const QString qtext = QString::fromStdString(text);
      // Only model row 0, when fixed rows exist, goes into the header items.
      if (r < firstBodyRow) {
        QTableWidgetItem* item = table.horizontalHeaderItem(c);
        if (!item) {
          item = new QTableWidgetItem;
          // Header texts stay left-aligned whatever the column's alignment code.
          item->setData(Qt::TextAlignmentRole, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
          table.setHorizontalHeaderItem(c, item);
        }
        item->setText(qtext);
      } else {
        // Fixed rows after the header, and the fixed columns, are shaded.
        SetCell(table, r - firstBodyRow, c, qtext, GridCellAlignment(alignments[c], qtext),
                r < fixedRows || c < fixedCols);
      }
    }
    // The row counts as shown only after all its cells are written.
    row.shown = true;
  }
}

}  // namespace corrisel
