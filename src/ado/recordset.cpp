#include "ado/recordset.h"

#include <cctype>
#include <exception>

#include "ado/sql_literal.h"
#include "ado/sql_text.h"

namespace ado {

namespace {

const char kObjectOpen[] = "Operation is not allowed when the object is open.";
const char kObjectClosed[] = "Operation is not allowed when the object is closed.";
const char kNoCurrentRow[] =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
    "current record.";
const char kNoConnection[] =
    "The connection cannot be used to perform this operation. It is either closed or invalid in this context.";
const char kNotUpdatable[] =
    "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
    "selected locktype.";
const char kRowGone[] = "Row cannot be located for updating. Some values may have been changed since it was last read.";
const char kNoSuchField[] = "Item cannot be found in the collection corresponding to the requested name or ordinal.";

// A column name as it can stand in a statement.
std::string SqlName(const std::string& name) {
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c >= 0x80)) return "[" + name + "]";
  return name;
}

std::string Join(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

}  // namespace

Value Field::value() const { return rs_->get(index_); }

const Value& Field::held() const { return rs_->held(index_); }

Field& Field::operator=(const Value& v) {
  rs_->set(index_, v);
  return *this;
}

Recordset::~Recordset() {
  // A statement still held belongs to a connection that is still there: a
  // connection that goes first has its recordsets read the rest.
  release();
}

void Recordset::Open(const std::string& sql, Connection& cn, int, int, int) {
  if (open_) throw Error(kObjectOpen);
  if (cn.State() != 1) throw Error(kNoConnection);
  std::string table = detail::SingleTableOf(sql);
  ResultSet head;
  auto cursor = cn.OpenCursor(sql, !table.empty() && cn.SupportsRowids(), head, *this);
  cn_ = &cn;
  cnLifetime_ = cn.Lifetime();
  data_ = std::move(head);
  nextField_ = 0;
  namesChecked_ = data_.namesUnique.has_value();
  namesUnique_ = data_.namesUnique.value_or(true);
  cursor_ = std::move(cursor);
  readError_ = nullptr;
  pos_ = 0;
  try {
    haveRow(0);  // the first row, so that Eof is known
  } catch (...) {
    release();
    data_ = ResultSet{};
    cn_ = nullptr;
    cnLifetime_.reset();
    readError_ = nullptr;
    throw;
  }
  sql_ = sql;
  table_ = std::move(table);
  adding_ = editing_ = false;
  edit_.clear();
  changed_.clear();
  open_ = true;
}

void Recordset::Close() {
  requireOpen();
  release();  // the rows not read yet are not wanted
  // A pending edit is dropped with the rows.
  open_ = false;
  adding_ = editing_ = false;
  edit_.clear();
  changed_.clear();
  data_ = ResultSet{};
  nextField_ = 0;
  namesChecked_ = false;
  readError_ = nullptr;
  table_.clear();
  sql_.clear();
  cn_ = nullptr;
  cnLifetime_.reset();
  pos_ = 0;
}

void Recordset::release() const {
  if (!cursor_) return;
  cursor_.reset();
  cn_->Release(*this);
}

void Recordset::fetchOne() const {
  try {
    if (cursor_->Fetch(data_)) return;
  } catch (const Error&) {
    readError_ = std::current_exception();
  } catch (const std::exception& e) {
    readError_ = std::make_exception_ptr(Error(e.what()));
  } catch (...) {
    readError_ = std::make_exception_ptr(Error("The rows of the query could not be read."));
  }
  release();
}

bool Recordset::haveRow(std::size_t index) const {
  while (data_.rows.size() <= index) {
    if (!cursor_) {
      if (readError_) std::rethrow_exception(readError_);
      return false;
    }
    fetchOne();
  }
  return true;
}

void Recordset::readRest() const noexcept {
  while (cursor_) fetchOne();
}

// The connection is about to run something else.
void Recordset::ReadRest() noexcept { readRest(); }

void Recordset::requireOpen() const {
  if (!open_) throw Error(kObjectClosed);
}

void Recordset::requireRow() const {
  requireOpen();
  if (pos_ >= data_.rows.size()) throw Error(kNoCurrentRow);
}

Connection& Recordset::connection() const {
  if (!cn_ || cnLifetime_.expired() || cn_->State() != 1) throw Error(kNoConnection);
  return *cn_;
}

bool Recordset::Eof() const {
  requireOpen();
  return !adding_ && pos_ >= data_.rows.size();
}

void Recordset::MoveNext() {
  requireOpen();
  // Leaving a changed row stores it first, as Update would.
  if (adding_ || editing_) writeRow();
  else if (pos_ >= data_.rows.size()) throw Error(kNoCurrentRow);
  ++pos_;
  haveRow(pos_);
}

long Recordset::RecordCount() const {
  requireOpen();
  readRest();
  if (readError_) std::rethrow_exception(readError_);
  return static_cast<long>(data_.rows.size());
}

int Recordset::FieldIndex(const std::string& name) const {
  requireOpen();
  // Callers mostly read the fields in the order of the columns: the column
  // after the last one found is tried first. It is the first match only when
  // no two columns share a name.
  const std::size_t n = data_.columns.size();
  if (nextField_ < n && detail::EqualsIgnoringCase(data_.columns[nextField_], name) && namesUnique()) {
    return static_cast<int>(nextField_++);
  }
  for (std::size_t i = 0; i < n; ++i)
    if (detail::EqualsIgnoringCase(data_.columns[i], name)) {
      nextField_ = i + 1;
      return static_cast<int>(i);
    }
  // Qualified names match by their last part: Pta7.PartID is PartID.
  const std::string last = detail::LastNamePart(name);
  for (std::size_t i = 0; i < data_.columns.size(); ++i)
    if (detail::EqualsIgnoringCase(detail::LastNamePart(data_.columns[i]), last)) return static_cast<int>(i);
  return -1;
}

int Recordset::indexOf(const std::string& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw Error(std::string(kNoSuchField) + " (" + name + ")");
  return index;
}

bool Recordset::namesUnique() const {
  if (!namesChecked_) {
    namesUnique_ = detail::NamesUnique(data_.columns);
    namesChecked_ = true;
  }
  return namesUnique_;
}

Field Recordset::Fields(const std::string& name) {
  requireOpen();
  return Field(*this, indexOf(name));
}

Field Recordset::Fields(int index) {
  requireOpen();
  if (index < 0 || index >= FieldCount()) throw Error(kNoSuchField);
  return Field(*this, index);
}

int Recordset::FieldCount() const {
  requireOpen();
  return static_cast<int>(data_.columns.size());
}

std::string Recordset::FieldName(int index) const {
  requireOpen();
  if (index < 0 || index >= FieldCount()) throw Error(kNoSuchField);
  return data_.columns[static_cast<std::size_t>(index)];
}

const Value& Recordset::held(int index) const {
  requireOpen();
  auto i = static_cast<std::size_t>(index);
  if (adding_ || editing_) return edit_[i];
  requireRow();
  return data_.rows[pos_][i];
}

void Recordset::set(int index, const Value& v) {
  requireOpen();
  if (!adding_ && !editing_) {
    requireRow();
    if (table_.empty()) throw Error(kNotUpdatable);
    editing_ = true;
    edit_ = data_.rows[pos_];
    changed_.assign(edit_.size(), false);
  }
  auto i = static_cast<std::size_t>(index);
  edit_[i] = v;
  changed_[i] = true;
}

void Recordset::AddNew() {
  requireOpen();
  if (adding_ || editing_) writeRow();
  if (table_.empty()) throw Error(kNotUpdatable);
  adding_ = true;
  edit_.assign(data_.columns.size(), Value::Null());
  changed_.assign(data_.columns.size(), false);
}

void Recordset::Update() {
  requireOpen();
  if (adding_ || editing_) writeRow();
}

namespace {

// The statement that stores a row is the recordset's own, not one its caller
// built: a failure names it, so that it is not taken for the caller's last
// statement (the recordset's Select).
void ExecuteWrite(Connection& cn, const std::string& sql) {
  try {
    cn.Execute(sql);
  } catch (...) {
    RethrowWithContext("Storing a row of the recordset (" + sql + "): ");
  }
}

}  // namespace

// Stores the pending row: an INSERT for a new row; for a changed row an UPDATE
// by rowid where the engine gave one, else by the row's original values.
void Recordset::writeRow() {
  bool adding = adding_;
  std::vector<Value> edit = std::move(edit_);
  std::vector<bool> changed = std::move(changed_);
  adding_ = editing_ = false;
  edit_.clear();
  changed_.clear();

  auto& cn = connection();
  // Every row is held before the write, so a new row goes after the last one
  // and rows keep their rowids.
  readRest();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < data_.columns.size(); ++i) {
    const auto& base = i < data_.baseColumns.size() ? data_.baseColumns[i] : std::string();
    names.push_back(SqlName(base.empty() ? detail::LastNamePart(data_.columns[i]) : base));
  }

  if (adding) {
    std::vector<std::string> cols, vals;
    for (std::size_t i = 0; i < edit.size(); ++i) {
      if (!changed[i]) continue;
      cols.push_back(names[i]);
      vals.push_back(SqlLiteral(edit[i]));
    }
    std::string sql = "INSERT INTO " + table_ +
                      (cols.empty() ? " DEFAULT VALUES" : " (" + Join(cols, ", ") + ") VALUES (" + Join(vals, ", ") + ")");
    ExecuteWrite(cn, sql);
    if (data_.rowidsTied) {
      auto rowid = cn.LastInsertRowid();
      if (rowid) data_.rowids.push_back(*rowid);
      else data_.rowidsTied = false;
    }
    data_.rows.push_back(std::move(edit));
    pos_ = data_.rows.size() - 1;  // the new row is the current one
    return;
  }

  std::vector<std::string> sets;
  for (std::size_t i = 0; i < edit.size(); ++i)
    if (changed[i]) sets.push_back(names[i] + " = " + SqlLiteral(edit[i]));
  if (sets.empty()) return;
  std::string where;
  if (data_.rowidsTied) {
    where = "_rowid_ = " + SqlNumber(data_.rowids[pos_]);
  } else {
    std::vector<std::string> conds;
    const auto& old = data_.rows[pos_];
    for (std::size_t i = 0; i < old.size(); ++i) {
      // Only columns that come straight from the table can identify the row.
      if (i < data_.baseColumns.size() && data_.baseColumns[i].empty() && data_.columns[i].find('(') != std::string::npos)
        continue;
      conds.push_back(old[i].IsNull() || old[i].IsEmpty() ? names[i] + " IS NULL" : names[i] + " = " + SqlLiteral(old[i]));
    }
    where = Join(conds, " AND ");
  }
  std::string sql = "UPDATE " + table_ + " SET " + Join(sets, ", ") + (where.empty() ? "" : " WHERE " + where);
  ExecuteWrite(cn, sql);
  if (cn.RecordsAffected() == 0) throw Error(kRowGone);
  data_.rows[pos_] = std::move(edit);
}

}  // namespace ado
