#pragma once
// Compiled statements of the embedded engine, kept per statement shape (the
// text with its literals taken out, see sql_shape.h) and run again with the
// literals of each call bound as parameters. A statement compiles once per
// shape instead of once per call; what it does is the same as the text.
#include <sqlite3.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ado/sql_shape.h"

namespace ado::detail {

class StatementCache;

// One compiled statement lent out for one run, its literals bound. Given back
// (reset, or finalized when it was compiled for this run alone) when it goes.
class StatementLease {
 public:
  StatementLease() = default;
  ~StatementLease();
  StatementLease(StatementLease&& other) noexcept;
  StatementLease& operator=(StatementLease&& other) noexcept;
  StatementLease(const StatementLease&) = delete;
  StatementLease& operator=(const StatementLease&) = delete;

  sqlite3_stmt* get() const { return st_; }
  struct Header;
  // What the reader of a kept statement noted of its columns; null for a
  // statement compiled for this run alone.
  Header* header() const;
  // True for a row, false when done; an error of the engine is thrown.
  bool Step();

 private:
  friend class StatementCache;
  friend class Statement;
  struct Slot;
  StatementLease(sqlite3_stmt* st, Slot* slot) : st_(st), slot_(slot) {}
  void giveBack() noexcept;

  sqlite3_stmt* st_ = nullptr;
  Slot* slot_ = nullptr;  // the cache's slot, or null for a statement of its own
};

// The columns of a kept statement as its reader described them, valid while
// the engine has not compiled the statement again (a changed schema).
struct StatementLease::Header {
  bool noted = false;
  int reprepares = 0;  // the engine's count of recompiles when noted
  std::vector<std::string> columns, baseColumns;
  std::vector<unsigned char> kinds;  // the reader's kind of each column
  bool namesUnique = true;
};

struct StatementLease::Slot {
  sqlite3_stmt* st = nullptr;
  bool inUse = false;
  // The literals bound to st while it is lent out: the engine reads their
  // texts in place instead of copying them.
  std::vector<ShapeLiteral> literals;
  Header header;
};

inline StatementLease::Header* StatementLease::header() const { return slot_ ? &slot_->header : nullptr; }

// A statement compiled for this run alone, outside the cache, and finalized
// when it goes: the engine's own statements before the cache exists, and the
// planner statistics'. Exactly one statement: anything but blanks after it
// (and its ";") is an error. Errors of the engine are thrown.
class Statement : public StatementLease {
 public:
  Statement(sqlite3* db, const std::string& sql);
};

// The error of a step that failed: the engine's message, and when another
// connection held the lock the step needed until the wait for it ran out,
// the file that the other program is writing.
[[noreturn]] void ThrowStepError(sqlite3* db);

// Raises `message` with the connection's last result code, as the kind of
// error that code is.
[[noreturn]] void ThrowEngineError(sqlite3* db, const std::string& message);

class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db_(db) {}
  // Every statement lent out must have been given back.
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement of sql, ready to step. Exactly one statement: anything but
  // blanks after it (and its ";") is an error. A statement whose shape does
  // not compile is compiled as written, so errors name the text as written.
  StatementLease Prepare(const std::string& sql);
  // A statement without literals that is run again and again as written
  // (such as the steps of a transaction), kept by its text.
  StatementLease PrepareKept(const std::string& sql);

 private:
  sqlite3_stmt* compile(const std::string& text, bool persistent, std::string* error);
  double decimalValue(const std::string& digits);

  sqlite3* db_;
  std::unordered_map<std::string, StatementLease::Slot> slots_;  // by shape text
  std::unordered_map<std::string, StatementLease::Slot> kept_;   // by text
  // Shapes the engine refused where the text as written compiled (a quoted
  // text standing for a name): such statements run as written from then on.
  std::unordered_set<std::string> refused_;
  // Decimal literals as the engine itself reads them.
  std::unordered_map<std::string, double> decimals_;
  sqlite3_stmt* toReal_ = nullptr;
  // The shape of the statement being prepared; its buffers serve every call.
  SqlShape shape_;
};

}  // namespace ado::detail
