#include "ado/sqlite_statements.h"

#include <cstring>
#include <utility>

#include "ado/engine_failures.h"
#include "ado/error.h"
#include "ado/sql_shape.h"
#include "ado/sqlite_shared_memory.h"

namespace ado::detail {

namespace {

// Shapes kept at most; past it the statements not lent out are let go.
constexpr std::size_t kMaxShapes = 512;

const char kTrailing[] = "Characters found after end of SQL statement.";

bool OnlyBlanks(const char* p) {
  for (; p && *p; ++p)
    if (!std::strchr(" \t\r\n\f\v", *p)) return false;
  return true;
}

// Texts are bound in place (`inPlace`) when the literals stay unchanged until
// the statement's bindings are cleared, copied by the engine otherwise.
bool Bind(sqlite3_stmt* st, const std::vector<ShapeLiteral>& literals, bool inPlace, StatementCache& cache,
          double (StatementCache::*decimal)(const std::string&)) {
  if (sqlite3_bind_parameter_count(st) != static_cast<int>(literals.size())) return false;
  int i = 0;
  for (const auto& lit : literals) {
    ++i;
    int rc = SQLITE_OK;
    switch (lit.kind) {
      case ShapeLiteral::Kind::Text:
        rc = sqlite3_bind_text(st, i, lit.text.data(), static_cast<int>(lit.text.size()),
                               inPlace ? SQLITE_STATIC : SQLITE_TRANSIENT);
        break;
      case ShapeLiteral::Kind::Integer: rc = sqlite3_bind_int64(st, i, lit.integer); break;
      case ShapeLiteral::Kind::Decimal: {
        const double v = (cache.*decimal)(lit.text);
        rc = sqlite3_bind_double(st, i, lit.negative ? -v : v);
        break;
      }
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// The one statement of `text`, or null with the engine's error in `error`.
sqlite3_stmt* CompileOne(sqlite3* db, const std::string& text, unsigned flags, std::string* error) {
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db, text.c_str(), static_cast<int>(text.size()), flags, &st, &tail);
  if (rc != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return nullptr;
  }
  if (!st) {
    *error = "The command text holds no statement.";
    return nullptr;
  }
  // One statement only: after it (and its ";", which the parser takes with
  // it) nothing but blanks may follow.
  if (!OnlyBlanks(tail)) {
    sqlite3_finalize(st);
    *error = kTrailing;
    return nullptr;
  }
  return st;
}

}  // namespace

Statement::Statement(sqlite3* db, const std::string& sql) {
  std::string error;
  sqlite3_stmt* st = CompileOne(db, sql, 0, &error);
  if (!st) ThrowEngineError(db, error);
  StatementLease::operator=(StatementLease(st, nullptr));
}

StatementLease::~StatementLease() { giveBack(); }

StatementLease::StatementLease(StatementLease&& other) noexcept : st_(other.st_), slot_(other.slot_) {
  other.st_ = nullptr;
  other.slot_ = nullptr;
}

StatementLease& StatementLease::operator=(StatementLease&& other) noexcept {
  if (this != &other) {
    giveBack();
    st_ = other.st_;
    slot_ = other.slot_;
    other.st_ = nullptr;
    other.slot_ = nullptr;
  }
  return *this;
}

void StatementLease::giveBack() noexcept {
  if (!st_) return;
  if (slot_) {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    slot_->inUse = false;
  } else {
    sqlite3_finalize(st_);
  }
  st_ = nullptr;
  slot_ = nullptr;
}

bool StatementLease::Step() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  ThrowStepError(sqlite3_db_handle(st_));
}

void ThrowStepError(sqlite3* db) {
  std::string message = sqlite3_errmsg(db);
  if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_BUSY) {
    const char* file = sqlite3_db_filename(db, "main");
    message += ": another program is writing " + std::string(file && *file ? file : "the database") +
               ", and the wait for it to finish ran out";
  }
  ThrowEngineError(db, message);
}

void ThrowEngineError(sqlite3* db, const std::string& message) {
  EngineCodes codes;
  codes.source = ErrorSource::kEmbedded;
  codes.sqliteCode = sqlite3_extended_errcode(db);
  // The engine's own words for shared memory it could not have are a bare
  // "disk I/O error": the cause and what to do are said with them.
  if (IsSharedMemoryError(codes.sqliteCode)) {
    const char* file = sqlite3_db_filename(db, "main");
    ThrowEngineError(SharedMemoryErrorText(codes.sqliteCode, file ? file : "", message), std::move(codes));
  }
  ThrowEngineError(message, std::move(codes));
}

StatementCache::~StatementCache() {
  for (auto& [shape, slot] : slots_) sqlite3_finalize(slot.st);
  for (auto& [text, slot] : kept_) sqlite3_finalize(slot.st);
  sqlite3_finalize(toReal_);
}

sqlite3_stmt* StatementCache::compile(const std::string& text, bool persistent, std::string* error) {
  return CompileOne(db_, text, persistent ? SQLITE_PREPARE_PERSISTENT : 0, error);
}

// The engine's own reading of the literal, so that a bound value is the very
// double the text would have given.
double StatementCache::decimalValue(const std::string& digits) {
  if (auto it = decimals_.find(digits); it != decimals_.end()) return it->second;
  std::string error;
  if (!toReal_ && !(toReal_ = compile("SELECT CAST(?1 AS REAL)", true, &error))) ThrowEngineError(db_, error);
  sqlite3_bind_text(toReal_, 1, digits.data(), static_cast<int>(digits.size()), SQLITE_TRANSIENT);
  double v = 0;
  const int rc = sqlite3_step(toReal_);
  if (rc == SQLITE_ROW) v = sqlite3_column_double(toReal_, 0);
  sqlite3_reset(toReal_);
  sqlite3_clear_bindings(toReal_);
  if (rc != SQLITE_ROW) ThrowEngineError(db_, sqlite3_errmsg(db_));
  if (decimals_.size() > 4096) decimals_.clear();
  decimals_.emplace(digits, v);
  return v;
}

StatementLease StatementCache::PrepareKept(const std::string& sql) {
  std::string error;
  auto it = kept_.find(sql);
  if (it != kept_.end() && !it->second.inUse) {
    it->second.inUse = true;
    return StatementLease(it->second.st, &it->second);
  }
  sqlite3_stmt* st = compile(sql, it == kept_.end(), &error);
  if (!st) ThrowEngineError(db_, error);
  if (it != kept_.end() || kept_.size() >= 16) return StatementLease(st, nullptr);
  auto& slot = kept_[sql];
  slot.st = st;
  slot.inUse = true;
  return StatementLease(st, &slot);
}

StatementLease StatementCache::Prepare(const std::string& sql) {
  std::string error;
  SqlShape& shape = shape_;
  ShapeInto(sql, shape);
  bool shapeRefused = false;
  if (shape.cacheable && refused_.count(shape.text)) {
    shape.cacheable = false;
  } else if (shape.cacheable) {
    shapeRefused = true;  // until a statement of the shape is handed out
    auto it = slots_.find(shape.text);
    if (it != slots_.end() && !it->second.inUse) {
      auto& slot = it->second;
      // The slot keeps the literals; its former list serves the next shape.
      std::swap(slot.literals, shape.literals);
      if (Bind(slot.st, slot.literals, true, *this, &StatementCache::decimalValue)) {
        slot.inUse = true;
        return StatementLease(slot.st, &slot);
      }
      sqlite3_reset(slot.st);
      sqlite3_clear_bindings(slot.st);
      std::swap(slot.literals, shape.literals);
      slot.literals.clear();
    } else if (it == slots_.end()) {
      if (sqlite3_stmt* st = compile(shape.text, true, &error)) {
        if (Bind(st, shape.literals, false, *this, &StatementCache::decimalValue)) {
          if (slots_.size() >= kMaxShapes) std::erase_if(slots_, [](auto& e) {
              if (e.second.inUse) return false;
              sqlite3_finalize(e.second.st);
              return true;
            });
          auto& slot = slots_[shape.text];
          slot.st = st;
          slot.inUse = true;
          return StatementLease(st, &slot);
        }
        sqlite3_finalize(st);
      }
    } else if (sqlite3_stmt* st = compile(shape.text, false, &error)) {
      // The shape's statement is still reading rows: one of its own for this run.
      if (Bind(st, shape.literals, false, *this, &StatementCache::decimalValue)) return StatementLease(st, nullptr);
      sqlite3_finalize(st);
    }
  }
  // As written: a statement of another kind, or a shape the engine refused
  // (its error is then the text's own).
  sqlite3_stmt* st = compile(sql, false, &error);
  if (!st) ThrowEngineError(db_, error);
  if (shapeRefused && !shape.literals.empty() && refused_.size() < kMaxShapes) refused_.insert(shape.text);
  return StatementLease(st, nullptr);
}

}  // namespace ado::detail
