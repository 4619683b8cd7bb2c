/*
 * Builds the value list of a positional part insert as strings, with each helper appending to the
 * same vector. Because every helper appends, the order of calls fixes the column order. Texts go
 * through QuotedText, numbers through ado::SqlNumber, and fixed placeholders are pushed as the
 * literals "0" or "''". PartRowWithRunAfterSale chains head, description block, plain prices, the
 * caller's constants and the tail into one row.
 */
#include "insert/part_row_pieces.h"

#include "ado/sql_literal.h"

namespace corrisel {

std::string QuotedText(const std::string& text) { return "'" + ado::Quote(text) + "'"; }

// Appends 11 values; the literal "0" comes first and "''" sits between the first alternate number
// and the English name.
void AppendPartHead(std::vector<std::string>& v, const NewPartRow& r) {
  v.push_back("0");
  v.push_back(ado::SqlNumber(std::int64_t{r.partId}));
  v.push_back(QuotedText(r.kind));
  v.push_back(QuotedText(r.fPartKey));
  v.push_back(QuotedText(r.partNo));
  v.push_back(QuotedText(r.altKind1));
  v.push_back(QuotedText(r.altNo1));
  v.push_back("''");
  v.push_back(QuotedText(r.eName));
  v.push_back(QuotedText(r.indTName));
  v.push_back(QuotedText(r.tName));
}

void AppendDescriptionModelImport(std::vector<std::string>& v, const NewPartRow& r) {
  v.push_back(QuotedText(r.description));
  v.push_back(QuotedText(r.modelText));
  v.push_back("''");
  v.push_back(QuotedText(r.import));
  v.push_back("''");
}

// Three values, against four from AppendPricesWithDisplayTexts, so a label uses one or the other,
// never both.
void AppendPrices(std::vector<std::string>& v, const NewPartRow& r) {
  v.push_back(ado::SqlNumber(r.price));
  v.push_back("0");
  v.push_back(ado::SqlNumber(r.sale));
}

void AppendPricesWithDisplayTexts(std::vector<std::string>& v, const NewPartRow& r) {
  v.push_back(ado::SqlNumber(r.price));
  v.push_back(QuotedText(r.disPrice));
  v.push_back(ado::SqlNumber(r.sale));
  v.push_back(QuotedText(r.disSale));
}

void AppendConstants(std::vector<std::string>& v, std::initializer_list<const char*> constants) {
  for (const char* c : constants) v.emplace_back(c);
}

// Appends 11 values: BrandID, two zeros, the display number, seven zeros.
void AppendPartTail(std::vector<std::string>& v, const NewPartRow& r) {
  v.push_back(ado::SqlNumber(std::int64_t{r.brandId}));
  AppendConstants(v, {"0", "0"});
  v.push_back(QuotedText(r.displayPartNo));
  AppendConstants(v, {"0", "0", "0", "0", "0", "0", "0"});
}

// A row built here has 11 + 5 + 3 + 11 = 30 values plus one per runAfterSale constant; with {"0",
// "0"} it has 32.
std::vector<std::string> PartRowWithRunAfterSale(const NewPartRow& r,
                                                 std::initializer_list<const char*> runAfterSale) {
  std::vector<std::string> v;
  AppendPartHead(v, r);
  AppendDescriptionModelImport(v, r);
  AppendPrices(v, r);
  AppendConstants(v, runAfterSale);
  AppendPartTail(v, r);
  return v;
}

}  // namespace corrisel
