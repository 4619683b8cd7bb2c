#pragma once
// Rows of one query. Opening reads the first row and keeps the engine's
// statement; the other rows come as they are read. Before its connection runs
// anything else (a statement, another query, a transaction step, a close,
// the writes of Update), it has the recordset read the rest of its rows and
// let go of the statement, so no statement of the engine stays pending across
// other statements, commits, rollbacks or drops. From then on every row is
// held by the recordset. Close lets go of the statement without reading on.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/connection.h"
#include "ado/value.h"

namespace ado {

class Recordset;

// One field of the current row: read it, or assign it before Update.
class Field {
 public:
  Field(Recordset& rs, int index) : rs_(&rs), index_(index) {}
  Value value() const;
  operator Value() const { return value(); }
  Field& operator=(const Value& v);
  // Assigning one field to another copies the value, not the field.
  Field& operator=(const Field& other) { return *this = other.value(); }
  Field(const Field&) = default;
  // Short forms of the conversions of Value, read from the value in place.
  std::string ToText() const { return held().ToText(); }
  std::int32_t ToLong() const { return held().ToLong(); }
  std::int16_t ToInteger() const { return held().ToInteger(); }
  Currency ToCurrency() const { return held().ToCurrency(); }
  double ToDouble() const { return held().ToDouble(); }
  bool IsNull() const { return held().IsNull(); }

 private:
  const Value& held() const;
  Recordset* rs_;
  int index_;
};

class Recordset : private PendingReader {
 public:
  Recordset() = default;
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Cursor type, lock type and options are accepted for the callers' sake.
  void Open(const std::string& sql, Connection& cn, int cursorType = 1, int lockType = 3,
            int options = -1);
  // Closing a closed recordset is an error.
  void Close();
  int State() const { return open_ ? 1 : 0; }

  bool Eof() const;  // past the last row (EOF of the original)
  void MoveNext();   // an error at the end
  long RecordCount() const;  // reads the rest first, so it is exact

  // Matched without regard to case and by the last part of a qualified name
  // (Pta7.PartID is PartID); an unknown name is an error. An error at the end.
  Field Fields(const std::string& name);
  Field Fields(int index);
  int FieldCount() const;
  std::string FieldName(int index) const;
  // The index of the field that Fields(name) gives, or -1 when none matches.
  int FieldIndex(const std::string& name) const;

  // Writing works on a recordset over one table: assign fields, then Update;
  // or AddNew, assign, Update.
  void AddNew();
  void Update();

 private:
  friend class Field;
  Value get(int index) const { return held(index); }
  // The value as the recordset holds it, valid until the recordset changes.
  const Value& held(int index) const;
  void set(int index, const Value& v);
  void requireOpen() const;
  void requireRow() const;
  Connection& connection() const;
  int indexOf(const std::string& name) const;
  bool namesUnique() const;
  void writeRow();
  void ReadRest() noexcept override;
  // Reads on until the row at index is held; false when the query has fewer
  // rows. A failed read is raised here, now or when reached later.
  bool haveRow(std::size_t index) const;
  void fetchOne() const;
  void readRest() const noexcept;
  void release() const;

  Connection* cn_ = nullptr;
  std::weak_ptr<const void> cnLifetime_;
  bool open_ = false;
  std::string sql_;
  std::string table_;  // the one table of a writable recordset, else empty
  // Reading rows is not a change that callers see, so RecordCount, a const
  // member, may read the rest.
  mutable ResultSet data_;  // columns, and the rows read so far
  mutable std::unique_ptr<Cursor> cursor_;  // while rows remain unread
  mutable std::exception_ptr readError_;  // a read that failed past the rows held, kept as raised
  std::size_t pos_ = 0;
  // Lookups by name: the column tried first, and whether the names are unique.
  mutable std::size_t nextField_ = 0;
  mutable bool namesChecked_ = false;
  mutable bool namesUnique_ = true;
  // Pending write: the row being added or edited.
  bool adding_ = false;
  bool editing_ = false;
  std::vector<Value> edit_;
  std::vector<bool> changed_;
};

}  // namespace ado
