// The name dictionary of the newest schemas: every English and Thai part name
// has an id kept in the brand's Pta_ table beside the name itself.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "insert/insertion_loop.h"
#include "insert/later/insert_later.h"

namespace corrisel {

std::int32_t NameDictionaryId(frmBrisvale& f, const std::string& suffix, const std::string& name,
                              const char* idColumn, const char* keyColumn, const char* counter,
                              const std::string& partNo) {
  f.strSQL = std::string("Select ") + idColumn + " From Pta_" + suffix + " Where " + keyColumn + " = '" +
             ado::Quote(MakeSearchKey(name)) + "' ";
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (!f.rsFind->Eof()) {
    std::int32_t id = 0;
    try {
      id = f.rsFind->Fields(idColumn).ToLong();
    } catch (...) {
      f.rsFind->Close();
      throw;
    }
    f.rsFind->Close();
    return id;
  }
  f.rsFind->Close();
  // A name that is not blank never takes 0, the id of the blank name.
  return DrawNewId(f, counter, partNo);
}

}  // namespace corrisel
