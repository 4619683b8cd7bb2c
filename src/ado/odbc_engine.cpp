// The ODBC engine: any driver the driver manager knows, text through the
// wide-character calls so that Thai and other non-Latin text survives.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <clocale>
#include <cstdint>
#include <locale.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ado/engine_failures.h"
#include "ado/engines.h"
#include "ado/number_text.h"
#include "ado/sql_text.h"
#include "ado/utf16.h"

namespace ado::detail {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

namespace {

SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

struct Diagnosis {
  std::string text;                 // every record, "message (state)" on lines of their own
  std::vector<OdbcRecord> records;  // and their codes
};

// Every diagnostic record of a handle.
Diagnosis Diagnostics(SQLSMALLINT type, SQLHANDLE h) {
  Diagnosis d;
  std::string& out = d.text;
  for (SQLSMALLINT rec = 1;; ++rec) {
    char16_t state[6] = {};
    char16_t msg[2048] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, h, rec, reinterpret_cast<SQLWCHAR*>(state), &native,
                                  reinterpret_cast<SQLWCHAR*>(msg), 2048, &len);
    if (!SQL_SUCCEEDED(rc)) break;
    if (!out.empty()) out += "\n";
    std::size_t n = len < 0 ? 0 : static_cast<std::size_t>(len);
    if (n > 2047) n = 2047;
    d.records.push_back({Utf16ToUtf8(std::u16string_view(state)), static_cast<long>(native)});
    out += Utf16ToUtf8(std::u16string_view(msg, n)) + " (" + d.records.back().state + ")";
  }
  return d;
}

// What a failed call reported: its text and its codes.
struct Failure {
  std::string text;
  EngineCodes codes;
};

Failure CallFailure(SQLSMALLINT type, SQLHANDLE h, const char* what, ErrorSource source) {
  Diagnosis diag = Diagnostics(type, h);
  Failure f;
  f.text = diag.text.empty() ? std::string("ODBC call failed: ") + what : std::move(diag.text);
  f.codes.source = source;
  f.codes.records = std::move(diag.records);
  return f;
}

// A call made before the connection knows its driver.
void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h, const char* what) {
  if (SQL_SUCCEEDED(rc)) return;
  Failure f = CallFailure(type, h, what, ErrorSource::kOtherOdbc);
  ThrowEngineError(f.text, std::move(f.codes));
}

SQLHENV NewEnvironment() {
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    throw Error("The ODBC driver manager could not be started.");
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  return env;
}

// While it lives, the calling thread's character type is UTF-8. For drivers
// without wide-character calls the driver manager converts our UTF-16 text to
// the narrow character set of the locale in force while the environment and
// connection are set up; in the default "C" locale that is ASCII, and every
// Thai letter would be cut to one byte. Our texts are UTF-8, and so are the
// texts of such drivers (the SQLite driver among them).
class Utf8CharacterType {
 public:
  Utf8CharacterType() {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      utf8_ = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
      if (utf8_) break;
    }
    if (utf8_) previous_ = uselocale(utf8_);
  }
  ~Utf8CharacterType() {
    if (!utf8_) return;
    uselocale(previous_);
    freelocale(utf8_);
  }
  Utf8CharacterType(const Utf8CharacterType&) = delete;
  Utf8CharacterType& operator=(const Utf8CharacterType&) = delete;

 private:
  locale_t utf8_ = static_cast<locale_t>(0);
  locale_t previous_ = static_cast<locale_t>(0);
};

// Which driver a connection reached, by the names it gives (asked once, when
// the connection opens): the SQLite ODBC driver reports its engine's result
// codes as native errors, SQL Server its own message numbers.
ErrorSource SourceOf(SQLHDBC dbc) {
  auto info = [&](SQLUSMALLINT what) {
    char16_t buf[256] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, what, buf, sizeof buf - sizeof(char16_t), &len))) return std::string();
    return Lower(Utf16ToUtf8(std::u16string_view(buf)));
  };
  if (info(SQL_DRIVER_NAME).find("sqlite") != std::string::npos) return ErrorSource::kSqliteOdbc;
  if (info(SQL_DBMS_NAME).find("sql server") != std::string::npos) return ErrorSource::kSqlServer;
  return ErrorSource::kOtherOdbc;
}

void SetQueryTimeout(SQLHSTMT st, int seconds) {
  if (seconds > 0)
    SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

// One connection to a driver, and what its calls need to judge their errors.
class Session {
 public:
  SQLHDBC dbc = SQL_NULL_HDBC;
  ErrorSource source = ErrorSource::kOtherOdbc;
  int timeout = 0;
  bool inTransaction = false;
  // A statement succeeded since the transaction began.
  bool worked = false;
  // Whether the server's transaction begins as soon as autocommit is
  // switched off (FreeTDS sends BEGIN TRANSACTION then) rather than with the
  // first statement that reads or writes a table (Microsoft's driver, by
  // implicit transactions): learnt from the server once per connection, on
  // its first transaction. Until it is known, the transaction is taken as
  // begun at once, so that no error goes unasked.
  std::optional<bool> beginsAtOnce;
  // The error after which the server no longer held the transaction: every
  // further step raises it, so that nothing more of the transaction runs on
  // its own, until the transaction is rolled back.
  std::optional<DatabaseFailure> ended;

  // Raises the error of a call that failed. A connection that the driver
  // says is dead makes it a failure of the database, whatever the codes
  // (FreeTDS reports a connection the server closed as a warning state).
  // Drivers name one event of SQL Server differently (a deadlock's victim is
  // 40001 through Microsoft's driver and 42000 through FreeTDS), so after an
  // error inside a transaction that the server may hold, the server is asked
  // whether it still holds it: one that it ended, or cannot say it holds,
  // makes the error a failure of the database, whatever the driver called
  // it. The error raised is the call's own, with the answer added.
  void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h, const char* what) {
    if (SQL_SUCCEEDED(rc)) return;
    Failure f = CallFailure(type, h, what, source);
    if (ConnectionDead()) {
      f.codes.connectionDead = true;
      f.text += " (the connection to the database was lost)";
      if (inTransaction && !ended) {
        // The server discards what a closed connection left uncommitted.
        f.codes.transactionGone = true;
        ended.emplace(f.text, std::move(f.codes));
        throw *ended;
      }
      throw DatabaseFailure(f.text, std::move(f.codes));
    }
    if (source == ErrorSource::kSqlServer && inTransaction && (worked || beginsAtOnce != false) && !ended) {
      // The failed statement's results must not keep the connection busy.
      if (type == SQL_HANDLE_STMT) SQLFreeStmt(h, SQL_CLOSE);
      std::string why;
      const std::optional<bool> stands = TransactionStands(&why);
      if (stands != true) {
        f.codes.transactionGone = true;
        f.text += stands ? " (the server ended the transaction and undid it)"
                         : " (whether the server still holds the transaction could not be asked: " + why + ")";
        ended.emplace(f.text, std::move(f.codes));
        throw *ended;
      }
    }
    ThrowEngineError(f.text, std::move(f.codes));
  }

  void RefuseAfterEnd() const {
    if (ended) throw *ended;
  }

  // Called once autocommit is off for a new transaction: on SQL Server, the
  // connection's first transaction learns when the server's transaction
  // begins. A question that finds no answer is asked again next time.
  void LearnWhenTransactionsBegin() {
    if (source != ErrorSource::kSqlServer || beginsAtOnce) return;
    std::string why;
    beginsAtOnce = TransactionStands(&why);
  }

 private:
  // Whether the driver knows the connection dead. A driver that does not
  // support the question, or fails it, does not know.
  bool ConnectionDead() const {
    SQLUINTEGER dead = SQL_CD_FALSE;
    SQLINTEGER length = 0;
    const SQLRETURN rc = SQLGetConnectAttrW(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, &length);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
  }

  // Whether the server holds a transaction of this connection; nullopt, and
  // the reason, when it cannot be asked.
  std::optional<bool> TransactionStands(std::string* why) const {
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) {
      *why = CallFailure(SQL_HANDLE_DBC, dbc, "SQLAllocHandle", source).text;
      return std::nullopt;
    }
    SetQueryTimeout(st, timeout);
    std::u16string sql = u"SELECT @@TRANCOUNT";
    SQLINTEGER count = 0;
    SQLLEN ind = 0;
    std::optional<bool> stands;
    if (SQL_SUCCEEDED(SQLExecDirectW(st, W(sql), static_cast<SQLINTEGER>(sql.size()))) &&
        SQL_SUCCEEDED(SQLFetch(st)) && SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_SLONG, &count, 0, &ind)) &&
        ind != SQL_NULL_DATA)
      stands = count > 0;
    else
      *why = CallFailure(SQL_HANDLE_STMT, st, "SELECT @@TRANCOUNT", source).text;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return stands;
  }
};

enum class ColumnKind { Text, Long, Double, Decimal, Currency, Bool };

struct Column {
  std::string name;
  std::string base;
  ColumnKind kind = ColumnKind::Text;
};

class Statement {
 public:
  explicit Statement(Session& session) : session_(session) {
    session.Check(SQLAllocHandle(SQL_HANDLE_STMT, session.dbc, &h_), SQL_HANDLE_DBC, session.dbc, "SQLAllocHandle");
    SetQueryTimeout(h_, session.timeout);
  }
  ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, h_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Runs the text; false when the statement touched no row (SQL_NO_DATA).
  bool Run(const std::string& sql) {
    auto text = Utf8ToUtf16(sql);
    SQLRETURN rc = SQLExecDirectW(h_, W(text), static_cast<SQLINTEGER>(text.size()));
    if (rc != SQL_NO_DATA) Ok(rc, "SQLExecDirect");
    session_.worked = true;
    return rc != SQL_NO_DATA;
  }

  void Ok(SQLRETURN rc, const char* what) { session_.Check(rc, SQL_HANDLE_STMT, h_, what); }

  std::string Attribute(SQLUSMALLINT col, SQLUSMALLINT field) {
    char16_t buf[512] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(h_, col, field, buf, sizeof buf - sizeof(char16_t), &len, nullptr)))
      return "";
    return Utf16ToUtf8(std::u16string_view(buf));
  }

  std::vector<Column> Describe() {
    SQLSMALLINT n = 0;
    Ok(SQLNumResultCols(h_, &n), "SQLNumResultCols");
    std::vector<Column> cols;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(n); ++i) {
      char16_t name[512] = {};
      SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      Ok(SQLDescribeColW(h_, i, reinterpret_cast<SQLWCHAR*>(name), 511, &nameLen, &type, &size, &digits,
                            &nullable),
            "SQLDescribeCol");
      Column c;
      c.name = Utf16ToUtf8(std::u16string_view(name));
      c.base = Attribute(i, SQL_DESC_BASE_COLUMN_NAME);
      auto typeName = Lower(Attribute(i, SQL_DESC_TYPE_NAME));
      if (typeName.find("money") != std::string::npos || typeName.find("currency") != std::string::npos) {
        c.kind = ColumnKind::Currency;
      } else {
        switch (type) {
          case SQL_BIT: c.kind = ColumnKind::Bool; break;
          case SQL_TINYINT:
          case SQL_SMALLINT:
          case SQL_INTEGER:
          case SQL_BIGINT: c.kind = ColumnKind::Long; break;
          case SQL_REAL:
          case SQL_FLOAT:
          case SQL_DOUBLE: c.kind = ColumnKind::Double; break;
          case SQL_DECIMAL:
          case SQL_NUMERIC: c.kind = ColumnKind::Decimal; break;
          default: c.kind = ColumnKind::Text;
        }
      }
      cols.push_back(std::move(c));
    }
    return cols;
  }

  bool Fetch() {
    SQLRETURN rc = SQLFetch(h_);
    if (rc == SQL_NO_DATA) return false;
    Ok(rc, "SQLFetch");
    return true;
  }

  // The whole text of a column, read in pieces; nullopt for NULL.
  std::optional<std::u16string> Text(SQLUSMALLINT col) {
    std::u16string out;
    char16_t buf[2048];
    const SQLLEN bytes = sizeof buf;
    for (;;) {
      SQLLEN ind = 0;
      SQLRETURN rc = SQLGetData(h_, col, SQL_C_WCHAR, buf, bytes, &ind);
      if (rc == SQL_NO_DATA) break;
      Ok(rc, "SQLGetData");
      if (ind == SQL_NULL_DATA) return std::nullopt;
      bool truncated = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= bytes);
      std::size_t got = truncated ? (sizeof buf / sizeof(char16_t)) - 1
                                  : static_cast<std::size_t>(ind) / sizeof(char16_t);
      out.append(buf, got);
      if (!truncated) break;
    }
    return out;
  }

  template <class T>
  std::optional<T> Fixed(SQLUSMALLINT col, SQLSMALLINT ctype) {
    T v{};
    SQLLEN ind = 0;
    Ok(SQLGetData(h_, col, ctype, &v, sizeof v, &ind), "SQLGetData");
    if (ind == SQL_NULL_DATA) return std::nullopt;
    return v;
  }

  Value Read(SQLUSMALLINT col, ColumnKind kind) {
    switch (kind) {
      case ColumnKind::Bool: {
        auto v = Fixed<unsigned char>(col, SQL_C_BIT);
        return v ? Value(*v != 0) : Value::Null();
      }
      case ColumnKind::Long: {
        auto v = Fixed<std::int64_t>(col, SQL_C_SBIGINT);
        return v ? Value(*v) : Value::Null();
      }
      case ColumnKind::Double: {
        auto v = Fixed<double>(col, SQL_C_DOUBLE);
        return v ? Value(*v) : Value::Null();
      }
      default: break;
    }
    auto t = Text(col);
    if (!t) return Value::Null();
    Value text(Utf16ToUtf8(*t));
    if (kind == ColumnKind::Text) return text;
    auto d = ParsePlainDecimal(text.ToText());
    if (!d) return text;  // not a number after all: left as text
    if (kind == ColumnKind::Currency) return Value(text.ToCurrency());
    if (d->fracDigits.find_first_not_of('0') == std::string::npos) {
      // A whole decimal that fits reads as a whole number.
      auto scaled = PlainDecimalToScaled4(*d);
      if (scaled) return Value(*scaled / 10000);
    }
    return Value(PlainDecimalToDouble(*d));
  }

  SQLHSTMT get() { return h_; }

 private:
  Session& session_;
  SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// The rows of one statement, fetched one at a time; the statement handle,
// and with it the driver's cursor, is freed when the last row has been given
// or the cursor goes.
class OdbcCursor : public Cursor {
 public:
  // A null statement is a query that gave no result set.
  OdbcCursor(std::unique_ptr<Statement> st, ResultSet& head) : st_(std::move(st)) {
    if (!st_) return;
    cols_ = st_->Describe();
    for (auto& c : cols_) {
      head.columns.push_back(c.name);
      head.baseColumns.push_back(c.base);
    }
  }

  bool Fetch(ResultSet& rs) override {
    if (!st_) return false;
    if (!st_->Fetch()) {
      st_.reset();
      return false;
    }
    std::vector<Value> row;
    row.reserve(cols_.size());
    for (std::size_t i = 0; i < cols_.size(); ++i) row.push_back(st_->Read(static_cast<SQLUSMALLINT>(i + 1), cols_[i].kind));
    rs.rows.push_back(std::move(row));
    return true;
  }

 private:
  std::unique_ptr<Statement> st_;
  std::vector<Column> cols_;
};

class OdbcEngine : public Engine {
 public:
  OdbcEngine(const std::string& connectionString, int commandTimeout) {
    session_.timeout = commandTimeout;
    Utf8CharacterType utf8;
    env_ = NewEnvironment();
    SQLHDBC& dbc = session_.dbc;
    try {
      Check(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc), SQL_HANDLE_ENV, env_, "SQLAllocHandle");
      auto text = Utf8ToUtf16(connectionString);
      SQLSMALLINT outLen = 0;
      Check(SQLDriverConnectW(dbc, nullptr, W(text), static_cast<SQLSMALLINT>(text.size()), nullptr, 0, &outLen,
                              SQL_DRIVER_NOPROMPT),
            SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
    } catch (...) {
      if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
      throw;
    }
    session_.source = SourceOf(dbc);
  }

  ~OdbcEngine() override {
    if (session_.inTransaction || broken_) SQLEndTran(SQL_HANDLE_DBC, session_.dbc, SQL_ROLLBACK);
    SQLDisconnect(session_.dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, session_.dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }

  void Execute(const std::string& sql) override {
    Refuse();
    RequireSingle(sql);
    rows_ = -1;
    Statement st(session_);
    if (!st.Run(sql)) {
      rows_ = 0;
      return;
    }
    SQLLEN n = -1;
    if (SQL_SUCCEEDED(SQLRowCount(st.get(), &n))) rows_ = n;
  }

  std::unique_ptr<Cursor> Open(const std::string& sql, bool, ResultSet& head) override {
    Refuse();
    RequireSingle(sql);
    auto st = std::make_unique<Statement>(session_);
    if (!st->Run(sql)) return std::make_unique<OdbcCursor>(nullptr, head);
    return std::make_unique<OdbcCursor>(std::move(st), head);
  }

  void Begin() override {
    Refuse();
    SetAutocommit(false);
    session_.inTransaction = true;
    session_.worked = false;
    session_.LearnWhenTransactionsBegin();
  }
  void Commit() override {
    Refuse();
    session_.Check(SQLEndTran(SQL_HANDLE_DBC, session_.dbc, SQL_COMMIT), SQL_HANDLE_DBC, session_.dbc, "SQLEndTran");
    session_.inTransaction = false;
    SetAutocommit(true);
  }
  // A rollback after the server ended the transaction finds nothing left to
  // undo, and leaves the connection ready for the next one. A rollback that
  // fails leaves the connection unusable: switching back to committing each
  // statement would commit whatever of the transaction the server may still
  // hold, and a driver that lost track of the transaction would run the next
  // ones outside any. Every further step is refused; the close rolls back and
  // disconnects, and the server discards what nobody committed.
  void Rollback() override {
    session_.inTransaction = false;
    session_.ended.reset();
    if (broken_) return;
    try {
      session_.Check(SQLEndTran(SQL_HANDLE_DBC, session_.dbc, SQL_ROLLBACK), SQL_HANDLE_DBC, session_.dbc,
                     "SQLEndTran");
    } catch (const Error& e) {
      broken_.emplace(std::string(e.what()) + " (the transaction could not be rolled back: the connection takes no "
                                              "more statements until it is closed)",
                      e.codes());
      throw *broken_;
    }
    SetAutocommit(true);
  }
  bool SupportsRowids() const override { return false; }
  std::int64_t RowsAffected() const override { return rows_; }

 private:
  static void RequireSingle(const std::string& sql) {
    if (!IsSingleStatement(sql)) throw Error("Characters found after end of SQL statement.");
  }

  // A connection whose rollback failed takes nothing more; one whose
  // transaction the server ended takes nothing more until the rollback.
  void Refuse() const {
    if (broken_) throw *broken_;
    session_.RefuseAfterEnd();
  }

  void SetAutocommit(bool on) {
    session_.Check(SQLSetConnectAttrW(session_.dbc, SQL_ATTR_AUTOCOMMIT,
                                      reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                      SQL_IS_UINTEGER),
                   SQL_HANDLE_DBC, session_.dbc, "SQLSetConnectAttr");
  }

  SQLHENV env_ = SQL_NULL_HENV;
  Session session_;
  std::optional<DatabaseFailure> broken_;  // why the connection takes no more statements
  std::int64_t rows_ = -1;
};

}  // namespace

bool OdbcDriverInstalled(const std::string& driver) {
  SQLHENV env = NewEnvironment();
  auto wanted = Lower(driver);
  bool found = false;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLCHAR desc[512] = {};
    SQLCHAR attrs[2048] = {};
    SQLSMALLINT descLen = 0, attrsLen = 0;
    SQLRETURN rc = SQLDrivers(env, direction, desc, sizeof desc, &descLen, attrs, sizeof attrs, &attrsLen);
    if (!SQL_SUCCEEDED(rc)) break;
    if (Lower(reinterpret_cast<const char*>(desc)) == wanted) {
      found = true;
      break;
    }
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return found;
}

std::unique_ptr<Engine> OpenOdbcEngine(const std::string& connectionString, int commandTimeout) {
  return std::make_unique<OdbcEngine>(connectionString, commandTimeout);
}

}  // namespace ado::detail
