#include "ado/connection.h"

#include <optional>

#include "ado/engines.h"
#include "ado/sql_text.h"

namespace ado {

namespace {

const char kObjectOpen[] = "Operation is not allowed when the object is open.";
const char kObjectClosed[] = "Operation is not allowed when the object is closed.";

bool IsAccessDriver(const std::string& driver) {
  auto d = detail::Lower(driver);
  return d == "microsoft access driver (*.mdb, *.accdb)" || d == "microsoft access driver (*.mdb)";
}

// A NUL character inside a text would end the statement there for the engine
// (the rest, closing quote included, would be lost or refused with a puzzling
// message): such a statement is refused whole, saying why.
void RefuseNul(const std::string& sql) {
  const auto at = sql.find('\0');
  if (at == std::string::npos) return;
  std::string shown = sql;
  for (auto& c : shown)
    if (c == '\0') c = '?';
  throw Error("A text holds a NUL character (byte 0) at position " + std::to_string(at + 1) +
              " of the statement: " + shown);
}

}  // namespace

namespace detail {

// What errors of a connection name as their source: the database's name as
// the connection string gives it (to find it in a text), and the words that
// name it.
struct NamedSource {
  std::string name;
  std::string source;
};

NamedSource SourceOf(const std::string& connectionString) {
  detail::ConnectionStringParts parts(connectionString);
  auto given = [&](const char* key) {
    auto v = parts.Get(key);
    return v && !v->empty() ? v : std::nullopt;
  };
  if (auto dbq = given("dbq")) return {*dbq, "file: " + *dbq};
  if (auto database = given("database")) {
    auto server = given("server");
    return {*database, "database: " + *database + (server ? " on server " + *server : "")};
  }
  if (auto dsn = given("dsn")) return {*dsn, "DSN: " + *dsn};
  if (auto fileDsn = given("filedsn")) return {*fileDsn, "file DSN: " + *fileDsn};
  return {};
}

}  // namespace detail

namespace {

using detail::NamedSource;
using detail::SourceOf;

// The rows of a query, whose errors name the connection's database as the
// connection's own do.
class NamingCursor : public Cursor {
 public:
  NamingCursor(std::unique_ptr<Cursor> cursor, std::shared_ptr<const NamedSource> source)
      : cursor_(std::move(cursor)), source_(std::move(source)) {}
  bool Fetch(ResultSet& rs) override {
    try {
      return cursor_->Fetch(rs);
    } catch (const Error&) {
      RethrowNamingSource(source_->name, source_->source);
    }
  }

 private:
  std::unique_ptr<Cursor> cursor_;
  std::shared_ptr<const NamedSource> source_;
};

}  // namespace

// A driver the ODBC manager knows is used through ODBC, with the string
// unchanged. The Access drivers, where the manager has none, are served by the
// embedded SQLite engine on the dbq file.
std::unique_ptr<Engine> OpenEngine(const std::string& connectionString, int commandTimeout,
                                   std::shared_ptr<ConnectionHooks> hooks) {
  detail::ConnectionStringParts parts(connectionString);
  if (auto driver = parts.Get("driver")) {
    if (detail::OdbcDriverInstalled(*driver)) return detail::OpenOdbcEngine(connectionString, commandTimeout);
    if (IsAccessDriver(*driver)) {
      auto dbq = parts.Get("dbq");
      if (!dbq || dbq->empty()) throw Error("No database file (dbq) in the connection string.");
      return detail::OpenSqliteEngine(*dbq, commandTimeout, std::move(hooks));
    }
    throw Error("[ODBC Driver Manager] Data source name not found and no default driver specified: driver {" +
                *driver + "} is not installed.");
  }
  if (parts.Get("dsn") || parts.Get("filedsn")) return detail::OpenOdbcEngine(connectionString, commandTimeout);
  throw Error("[ODBC Driver Manager] Data source name not found and no default driver specified.");
}

ResultSet Engine::Query(const std::string& sql, bool withRowids) {
  ResultSet rs;
  auto cursor = Open(sql, withRowids, rs);
  while (cursor->Fetch(rs)) {
  }
  return rs;
}

Connection::Connection(std::shared_ptr<ConnectionHooks> hooks) : hooks_(std::move(hooks)) {}

// Recordsets still reading get the rest of their rows, so they outlive the
// connection safely; the engine rolls back an open transaction.
Connection::~Connection() { ReadPending(); }

void Connection::SetConnectionString(const std::string& s) {
  if (engine_) throw Error(kObjectOpen);
  connectionString_ = s;
}

void Connection::rethrowNamed() const {
  if (!source_) throw;
  RethrowNamingSource(source_->name, source_->source);
}

template <class Step>
auto Connection::named(Step&& step) const -> decltype(step()) {
  try {
    return step();
  } catch (const Error&) {
    rethrowNamed();
  }
}

void Connection::Open() {
  if (engine_) throw Error(kObjectOpen);
  source_ = std::make_shared<const NamedSource>(SourceOf(connectionString_));
  named([&] {
    if (hooks_ && hooks_->onOpen) hooks_->onOpen(connectionString_);
    engine_ = OpenEngine(connectionString_, CommandTimeout, hooks_);
  });
  engine_->SetBatched(BatchTransactions);
  inTransaction_ = false;
}

void Connection::Close() {
  if (!engine_) throw Error(kObjectClosed);
  ReadPending();
  auto engine = std::move(engine_);
  std::optional<EntriesNotSaved> lost;
  if (inTransaction_) {
    inTransaction_ = false;
    try {
      engine->Rollback();
    } catch (const EntriesNotSaved& e) {
      lost = e;
    } catch (const Error&) {
      // The engine's own close discards the transaction as well.
    }
  }
  // The transactions a batch holds were committed as far as their callers
  // know: they reach the database now, and a failure to write them is the
  // caller's error (the connection is closed all the same).
  try {
    engine->CommitBatch();
  } catch (const EntriesNotSaved& e) {
    if (!lost) lost = e;
  }
  engine.reset();
  if (lost) named([&] { throw *lost; });
}

Engine& Connection::engine() {
  if (!engine_) throw Error(kObjectClosed);
  return *engine_;
}

void Connection::notify(const std::string& sql) {
  if (hooks_ && hooks_->onStatement) hooks_->onStatement(connectionString_, sql);
}

void Connection::ReadPending() {
  if (pending_.empty()) return;  // the list keeps its room for the next reader
  // Each reader lets go of its statement; none may stay listed.
  auto readers = std::move(pending_);
  pending_.clear();
  for (auto* r : readers) r->ReadRest();
}

void Connection::Release(const PendingReader& reader) {
  std::erase(pending_, &reader);
}

void Connection::Execute(const std::string& sql) {
  auto& e = engine();
  RefuseNul(sql);
  ReadPending();
  notify(sql);
  named([&] { e.Execute(sql); });
}

ResultSet Connection::Query(const std::string& sql, bool withRowids) {
  auto& e = engine();
  RefuseNul(sql);
  ReadPending();
  notify(sql);
  return named([&] { return e.Query(sql, withRowids); });
}

std::unique_ptr<Cursor> Connection::OpenCursor(const std::string& sql, bool withRowids, ResultSet& head,
                                               PendingReader& reader) {
  auto& e = engine();
  RefuseNul(sql);
  ReadPending();
  notify(sql);
  std::unique_ptr<Cursor> cursor =
      named([&] { return std::make_unique<NamingCursor>(e.Open(sql, withRowids, head), source_); });
  pending_.push_back(&reader);
  return cursor;
}

void Connection::BeginTrans() {
  auto& e = engine();
  ReadPending();
  if (inTransaction_) throw Error("Only one transaction can be open on a connection at a time.");
  named([&] { e.Begin(); });
  inTransaction_ = true;
}

void Connection::CommitTrans() {
  auto& e = engine();
  ReadPending();
  if (!inTransaction_) throw Error("No transaction is active.");
  named([&] { e.Commit(); });
  inTransaction_ = false;
}

void Connection::RollbackTrans() {
  auto& e = engine();
  ReadPending();
  if (!inTransaction_) throw Error("No transaction is active.");
  inTransaction_ = false;
  named([&] { e.Rollback(); });
}

void Connection::CommitBatch() {
  if (!engine_ || inTransaction_) return;
  ReadPending();
  named([&] { engine_->CommitBatch(); });
}

bool Connection::SupportsRowids() const { return engine_ && engine_->SupportsRowids(); }

bool Connection::Embedded() const { return engine_ && engine_->Embedded(); }

std::int64_t Connection::RecordsAffected() const { return engine_ ? engine_->RowsAffected() : -1; }

std::optional<WriteRefusal> Connection::CheckWritable() const {
  if (!engine_) throw Error(kObjectClosed);
  return engine_->CheckWritable();
}

std::shared_ptr<const void> Connection::HoldFile() const { return engine_ ? engine_->HoldFile() : nullptr; }

std::optional<std::int64_t> Connection::LastInsertRowid() const {
  return engine_ ? engine_->LastInsertRowid() : std::nullopt;
}

}  // namespace ado
