// Named id counters in table LastID. GetNextID and its members trap their own
// errors and give 0 when no number could be obtained, but for an error of the
// database itself, which fails the caller's entry; NewPartID is for a caller
// that is about to write a new part and must not go on without one.
#include <stdexcept>

#include "frame/frame.h"

namespace corrisel {

namespace {

void OpenCounter(frmBrisvale& f, const std::string& name) {
  f.strSQL = "Select NameID, LastID From LastID Where NameID = '" + ado::Quote(name) + "'";
  f.rsFind->Open(f.strSQL, *f.cnADO2);
}

// The members' work, errors left to the caller.
std::int32_t NextId_SQL(frmBrisvale& f, const std::string& name) {
  OpenCounter(f, name);
  std::int32_t value;
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    f.strSQL = "Insert Into LastID Values( '" + ado::Quote(name) + "', 1 )";
    f.cnADO2->Execute(f.strSQL);
    value = 1;
  } else {
    value = ado::Value(std::int64_t{f.rsFind->Fields("LastID").ToLong()} + 1).ToLong();
    f.rsFind->Close();
    f.strSQL = "Update LastID Set LastID = " + ado::SqlNumber(std::int64_t{value}) +
               " Where NameID = '" + ado::Quote(name) + "'";
    f.cnADO2->Execute(f.strSQL);
  }
  return value;
}

std::int32_t NextId_Access(frmBrisvale& f, const std::string& name) {
  OpenCounter(f, name);
  std::int32_t value;
  if (f.rsFind->Eof()) {
    f.rsFind->AddNew();
    f.rsFind->Fields("NameID") = ado::Value(name);
    f.rsFind->Fields("LastID") = ado::Value(1);
    f.rsFind->Update();
    f.rsFind->Close();
    value = 1;
  } else {
    value = ado::Value(std::int64_t{f.rsFind->Fields("LastID").ToLong()} + 1).ToLong();
    f.rsFind->Fields("LastID") = ado::Value(std::int64_t{value});
    f.rsFind->Update();
    f.rsFind->Close();
  }
  return value;
}

std::int32_t NextId(frmBrisvale& f, const std::string& name) {
  return f.optAccess.Value ? NextId_Access(f, name) : NextId_SQL(f, name);
}

}  // namespace

std::int32_t GetNextID(frmBrisvale& f, const std::string& name) {
  if (f.optAccess.Value) return GetNextID_Access(f, name);
  return GetNextID_SQL(f, name);
}

std::int32_t GetNextID_SQL(frmBrisvale& f, const std::string& name) {
  return TrapLookupErrors<std::int32_t>(f, 0, [&] { return NextId_SQL(f, name); });
}

std::int32_t GetNextID_Access(frmBrisvale& f, const std::string& name) {
  return TrapLookupErrors<std::int32_t>(f, 0, [&] { return NextId_Access(f, name); });
}

void RequireUnusedPartID(frmBrisvale& f, const std::string& counter, std::int32_t id,
                         const std::string& table, const std::string& idColumn) {
  if (FindsRow(f, f.rsFind, *f.cnADO2,
               "Select " + idColumn + " From " + table + " Where " + idColumn + " = " +
                   ado::SqlNumber(std::int64_t{id})))
    throw ado::Error("Counter " + counter + " gave " + std::to_string(id) + ", which table " + table +
                     " already holds as " + idColumn + ": the counter is behind the table");
}

std::int32_t NewPartID(frmBrisvale& f, const std::string& counter, const std::string& partNo,
                       const std::vector<IdTable>& tables) {
  std::int32_t id = 0;
  try {
    id = NextId(f, counter);
  } catch (const std::exception&) {
    CloseFindQuietly(f);
    ado::RethrowWithContext("No new id from counter " + counter + " for part " + partNo + ": ");
  }
  if (id <= 0)
    throw ado::Error("No new id from counter " + counter + " for part " + partNo + " (got " +
                     std::to_string(id) + ")");
  for (const auto& t : tables) RequireUnusedPartID(f, counter, id, t.table, t.idColumn);
  return id;
}

}  // namespace corrisel
