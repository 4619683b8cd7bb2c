#pragma once
// Pieces of the positional part rows that the labels share. Each appends its
// values to the row being built, in table order.
#include <initializer_list>
#include <string>
#include <vector>

#include "insert/insertion_loop.h"

namespace corrisel {

// A text between single quotes, its own quotes doubled.
std::string QuotedText(const std::string& text);

// Leading zero, PartID, kind, key, number, first alternate, '', names.
void AppendPartHead(std::vector<std::string>& v, const NewPartRow& r);
// Description, model text, '', import mark, '' (the usual order).
void AppendDescriptionModelImport(std::vector<std::string>& v, const NewPartRow& r);
// Price, 0, Sale.
void AppendPrices(std::vector<std::string>& v, const NewPartRow& r);
// Price, 'DisPrice', Sale, 'DisSale'.
void AppendPricesWithDisplayTexts(std::vector<std::string>& v, const NewPartRow& r);
// Constant values as they stand in the statement.
void AppendConstants(std::vector<std::string>& v, std::initializer_list<const char*> constants);
// BrandID, 0, 0, the display part number, seven zeros.
void AppendPartTail(std::vector<std::string>& v, const NewPartRow& r);

// The part row that most labels share: head, description, model text and
// import mark in the usual order, prices, then the label's own constants
// between the sale price and BrandID, then the tail.
std::vector<std::string> PartRowWithRunAfterSale(const NewPartRow& r,
                                                 std::initializer_list<const char*> runAfterSale);

}  // namespace corrisel
