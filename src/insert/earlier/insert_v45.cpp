// "V.45": part rows of 40 values. The texts between the Thai name and the
// price stand in their own order: '', model text, description, '', import
// mark, ''.
#include "insert/earlier/insert_earlier.h"
#include "insert/insertion_loop.h"
#include "insert/part_row_pieces.h"

namespace corrisel {

void InsertNewParts_V45(frmBrisvale& f, std::int16_t& chunkNumber) {
  RunInsertionLoop(f, chunkNumber, [](const NewPartRow& r) {
    std::vector<std::string> v;
    AppendPartHead(v, r);
    v.push_back("''");
    v.push_back(QuotedText(r.modelText));
    v.push_back(QuotedText(r.description));
    v.push_back("''");
    v.push_back(QuotedText(r.import));
    v.push_back("''");
    AppendPrices(v, r);
    AppendConstants(v, {"0", "True", "False", "''", "0", "0", "0", "0", "0"});
    AppendPartTail(v, r);
    return v;
  });
}

}  // namespace corrisel
