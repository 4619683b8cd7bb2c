// A wrapping ODBC driver of the tests' own. The driver manager loads it in
// place of SQL Server's driver; it passes every call on to the driver it
// wraps (the SQLite ODBC driver, named by ODBC_SHIM_DRIVER_VARIABLE), and,
// when a test tells it to (odbc_shim.h), answers as FreeTDS connected to SQL
// Server does: the names of the driver and of the server, the server's
// "SELECT @@TRANCOUNT" (its transaction begins when autocommit is switched
// off, or, as through Microsoft's driver, with the first statement), the
// SQLSTATE of a statement's own error (42000, not the SQLite ODBC driver's
// HY000), and an error reported with the SQLSTATE and native error that
// FreeTDS gives to one of the server's messages (a deadlock's victim is 42000
// with native error 1205), after which the server has rolled the transaction
// back, or closed the connection (01000 with FreeTDS's own number 20017; the
// connection is dead from then on, and SQL_ATTR_CONNECTION_DEAD says so).
//
// It keeps the calls of the wrapped driver as they are: only the calls that
// driver has, in their narrow-character form, which the driver manager
// converts the program's wide-character calls to.
#include "odbc_shim/odbc_shim.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace {

void* WrappedDriver() {
  static void* const lib = [] {
    const char* path = std::getenv(ODBC_SHIM_DRIVER_VARIABLE);
    return path && *path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
  }();
  return lib;
}

// The wrapped driver's own function of that name.
template <class F>
F Wrapped(const char* name) {
  void* lib = WrappedDriver();
  return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}

#define WRAPPED(name) ([] {                                             \
  static const auto f = Wrapped<decltype(&::name)>(#name);              \
  return f;                                                             \
}())

struct Record {
  std::string state;
  long native = 0;
  std::string message;
  int effect = ODBC_SHIM_STATEMENT_ONLY;
};

// What FreeTDS reports for any call on a connection that is dead.
const Record kLinkFailure = {"08S01", 0, "[FreeTDS][SQL Server]Communication link failure",
                             ODBC_SHIM_STATEMENT_ONLY};

struct Reported {
  Record record;
  bool taken = false;  // read once through SQLError, which takes records away
};

// What the driver was told, and what it tracks of the connections.
struct State {
  std::mutex mutex;
  bool actAsSqlServer = false;
  bool answersTrancount = true;
  bool beginsAtAutocommitOff = true;          // FreeTDS; false: Microsoft's driver
  int trancountQuestions = 0;                 // "SELECT @@TRANCOUNT" asked, answered or not
  std::optional<Record> next;                 // the next failing statement call reports this
  std::optional<Record> failNext;             // the next statement run fails with this
  std::map<SQLHANDLE, SQLHDBC> connectionOf;  // each statement's connection
  std::map<SQLHDBC, bool> manualCommit;       // autocommit is off
  std::map<SQLHDBC, bool> inTransaction;      // the server's @@TRANCOUNT is 1
  std::map<SQLHDBC, bool> dead;               // the server closed the connection
  std::map<SQLHANDLE, Reported> reported;     // handles whose error is ours
};

State& S() {
  static State s;
  return s;
}

SQLHDBC ConnectionOf(SQLHANDLE statement) {
  std::lock_guard lock(S().mutex);
  auto it = S().connectionOf.find(statement);
  return it == S().connectionOf.end() ? SQL_NULL_HDBC : it->second;
}

// The application committed or rolled back: with autocommit still off,
// FreeTDS begins the next transaction at once.
void EndTransaction(SQLHDBC dbc) {
  std::lock_guard lock(S().mutex);
  S().inTransaction[dbc] = S().beginsAtAutocommitOff && S().manualCommit[dbc];
}

bool Dead(SQLHDBC dbc) {
  std::lock_guard lock(S().mutex);
  auto it = S().dead.find(dbc);
  return it != S().dead.end() && it->second;
}

// A new call on a handle: its diagnostics are the wrapped driver's again.
void Forget(SQLHANDLE h) {
  std::lock_guard lock(S().mutex);
  S().reported.erase(h);
}

// A call on handle `h` fails with `record`, which its diagnostics give.
SQLRETURN FailWith(SQLHANDLE h, const Record& record) {
  std::lock_guard lock(S().mutex);
  S().reported[h] = Reported{record, false};
  return SQL_ERROR;
}

// The server does what the error it reported does: it rolls the transaction
// back (no new one begins), or closes the connection, whose transaction goes
// with it.
void ServerActs(SQLHDBC dbc, int effect) {
  if (!dbc || effect == ODBC_SHIM_STATEMENT_ONLY) return;
  WRAPPED(SQLEndTran)(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
  std::lock_guard lock(S().mutex);
  S().inTransaction[dbc] = false;
  if (effect == ODBC_SHIM_CLOSES_CONNECTION) S().dead[dbc] = true;
}

// After a statement call: a failure is reported as the test asked, and the
// server does what the message does.
SQLRETURN Reports(SQLHSTMT h, SQLRETURN rc) {
  if (rc != SQL_ERROR) return rc;
  std::optional<Record> record;
  {
    std::lock_guard lock(S().mutex);
    record.swap(S().next);
    if (record) S().reported[h] = Reported{*record, false};
  }
  if (record) ServerActs(ConnectionOf(h), record->effect);
  return rc;
}

// Before a statement call: on a dead connection it fails as FreeTDS fails
// it; the statement the test chose fails as it asked. Nullopt: the call goes
// on to the wrapped driver.
std::optional<SQLRETURN> Refused(SQLHSTMT h, bool runsStatement) {
  const SQLHDBC dbc = ConnectionOf(h);
  if (Dead(dbc)) return FailWith(h, kLinkFailure);
  if (!runsStatement) return std::nullopt;
  std::optional<Record> record;
  {
    std::lock_guard lock(S().mutex);
    record.swap(S().failNext);
  }
  if (!record) return std::nullopt;
  FailWith(h, *record);
  ServerActs(dbc, record->effect);
  return SQL_ERROR;
}

// After a statement ran with autocommit off. Through Microsoft's driver the
// statement begins the server's transaction (implicit transactions). Through
// FreeTDS the transaction began with autocommit off; once the server ended
// it, nothing begins another until the next commit or rollback, and the
// server commits each statement that changes something on its own.
SQLRETURN Ran(SQLHSTMT h, SQLRETURN rc) {
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) {
    const SQLHDBC dbc = ConnectionOf(h);
    bool commitsAlone = false;
    {
      std::lock_guard lock(S().mutex);
      if (S().manualCommit[dbc]) {
        if (!S().beginsAtAutocommitOff)
          S().inTransaction[dbc] = true;
        else
          commitsAlone = !S().inTransaction[dbc];
      }
    }
    SQLSMALLINT columns = 0;
    if (commitsAlone && SQL_SUCCEEDED(WRAPPED(SQLNumResultCols)(h, &columns)) && columns == 0)
      WRAPPED(SQLEndTran)(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
  }
  return Reports(h, rc);
}

// The shim's own exported functions are never called by name from here: in
// a process that has the driver manager, the name is the manager's function.
SQLRETURN AllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output, SQLRETURN rc) {
  if (type == SQL_HANDLE_STMT && SQL_SUCCEEDED(rc)) {
    std::lock_guard lock(S().mutex);
    S().connectionOf[*output] = input;
  }
  return rc;
}

void Drop(SQLHANDLE h) {
  std::lock_guard lock(S().mutex);
  S().reported.erase(h);
  S().connectionOf.erase(h);
  S().manualCommit.erase(h);
  S().inTransaction.erase(h);
  S().dead.erase(h);
}

// Switching autocommit ends the transaction, in either direction; switching
// it off begins one through FreeTDS.
void SetAutocommit(SQLHDBC dbc, SQLULEN value, SQLRETURN rc) {
  if (!SQL_SUCCEEDED(rc)) return;
  std::lock_guard lock(S().mutex);
  S().manualCommit[dbc] = value == SQL_AUTOCOMMIT_OFF;
  S().inTransaction[dbc] = S().beginsAtAutocommitOff && value == SQL_AUTOCOMMIT_OFF;
}

std::optional<Reported> ReportedFor(SQLHANDLE h) {
  std::lock_guard lock(S().mutex);
  auto it = S().reported.find(h);
  if (it == S().reported.end()) return std::nullopt;
  return it->second;
}

// Copies a text into a caller's buffer of `size` bytes, as ODBC does.
SQLRETURN PutText(const std::string& text, SQLCHAR* out, SQLSMALLINT size, SQLSMALLINT* length) {
  if (length) *length = static_cast<SQLSMALLINT>(text.size());
  if (out && size > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
  }
  return out && static_cast<std::size_t>(size) <= text.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN PutRecord(const Record& r, SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT size,
                    SQLSMALLINT* length) {
  if (state) PutText(r.state, state, 6, nullptr);
  if (native) *native = static_cast<SQLINTEGER>(r.native);
  return PutText(r.message, message, size, length);
}

// While it acts as SQL Server, an error of the wrapped driver's own (the
// SQLite ODBC driver gives HY000 with SQLite's result code for every error)
// is given the SQLSTATE that FreeTDS gives a statement's error of the server:
// a constraint 23000, any other error of the statement (a missing table, an
// index that is there already, a syntax error) 42000. A failure of the
// database file (a read, a full disk, a lock) stays the general error HY000.
bool ActsAsSqlServer() {
  std::lock_guard lock(S().mutex);
  return S().actAsSqlServer;
}

void AsSqlServerReports(SQLRETURN rc, SQLCHAR* state, SQLINTEGER* native) {
  if (!SQL_SUCCEEDED(rc) || !state || !native || std::strcmp(reinterpret_cast<char*>(state), "HY000") != 0 ||
      !ActsAsSqlServer())
    return;
  switch (*native) {
    case 1:   // an error of the statement
    case 12:  // unknown operation
    case 17:  // the schema changed
    case 18:  // too big
    case 20:  // a value of the wrong type
    case 25:  // a parameter out of range
      std::memcpy(state, "42000", 6);
      break;
    case 19:  // a constraint
      std::memcpy(state, "23000", 6);
      break;
    default:
      break;
  }
}

bool IsTrancountQuery(const SQLCHAR* text, SQLINTEGER length) {
  std::string sql(reinterpret_cast<const char*>(text),
                  length == SQL_NTS ? std::strlen(reinterpret_cast<const char*>(text)) : static_cast<std::size_t>(length));
  for (auto& c : sql) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return sql == "SELECT @@TRANCOUNT";
}

}  // namespace

extern "C" {

void odbc_shim_act_as_sql_server(int on, int answersTrancount, int beginsAtAutocommitOff) {
  std::lock_guard lock(S().mutex);
  S().actAsSqlServer = on != 0;
  S().answersTrancount = answersTrancount != 0;
  S().beginsAtAutocommitOff = on != 0 && beginsAtAutocommitOff != 0;
  S().trancountQuestions = 0;
  if (!on) {
    S().next.reset();
    S().failNext.reset();
  }
}

void odbc_shim_report_next_error(const char* state, long native, const char* message, int effect) {
  std::lock_guard lock(S().mutex);
  S().next = Record{state, native, message, effect};
}

void odbc_shim_fail_next_statement(const char* state, long native, const char* message, int effect) {
  std::lock_guard lock(S().mutex);
  S().failNext = Record{state, native, message, effect};
}

int odbc_shim_trancount_questions(void) {
  std::lock_guard lock(S().mutex);
  return S().trancountQuestions;
}

// Passed on unchanged.
#define FORWARD(name, params, args) \
  SQLRETURN SQL_API name params { return WRAPPED(name) args; }

FORWARD(SQLAllocEnv, (SQLHENV * env), (env))
FORWARD(SQLAllocConnect, (SQLHENV env, SQLHDBC* dbc), (env, dbc))
FORWARD(SQLFreeEnv, (SQLHENV env), (env))
FORWARD(SQLSetEnvAttr, (SQLHENV env, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER length), (env, attr, value, length))
FORWARD(SQLGetEnvAttr, (SQLHENV env, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER size, SQLINTEGER* length),
        (env, attr, value, size, length))
FORWARD(SQLConnect,
        (SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user, SQLSMALLINT userLength,
         SQLCHAR* password, SQLSMALLINT passwordLength),
        (dbc, server, serverLength, user, userLength, password, passwordLength))
FORWARD(SQLDriverConnect,
        (SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out, SQLSMALLINT outSize,
         SQLSMALLINT* outLength, SQLUSMALLINT completion),
        (dbc, window, in, inLength, out, outSize, outLength, completion))
FORWARD(SQLDisconnect, (SQLHDBC dbc), (dbc))
FORWARD(SQLGetConnectOption, (SQLHDBC dbc, SQLUSMALLINT option, SQLPOINTER value), (dbc, option, value))
FORWARD(SQLGetFunctions, (SQLHDBC dbc, SQLUSMALLINT function, SQLUSMALLINT* supported), (dbc, function, supported))
FORWARD(SQLSetStmtAttr, (SQLHSTMT h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER length), (h, attr, value, length))
FORWARD(SQLGetStmtAttr, (SQLHSTMT h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER size, SQLINTEGER* length),
        (h, attr, value, size, length))
FORWARD(SQLSetStmtOption, (SQLHSTMT h, SQLUSMALLINT option, SQLULEN value), (h, option, value))
FORWARD(SQLGetStmtOption, (SQLHSTMT h, SQLUSMALLINT option, SQLPOINTER value), (h, option, value))
FORWARD(SQLRowCount, (SQLHSTMT h, SQLLEN* rows), (h, rows))
FORWARD(SQLNumResultCols, (SQLHSTMT h, SQLSMALLINT* columns), (h, columns))
FORWARD(SQLDescribeCol,
        (SQLHSTMT h, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT size, SQLSMALLINT* length, SQLSMALLINT* type,
         SQLULEN* columnSize, SQLSMALLINT* digits, SQLSMALLINT* nullable),
        (h, column, name, size, length, type, columnSize, digits, nullable))
FORWARD(SQLColAttribute,
        (SQLHSTMT h, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT size, SQLSMALLINT* length,
         SQLLEN* number),
        (h, column, field, text, size, length, number))
FORWARD(SQLColAttributes,
        (SQLHSTMT h, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT size, SQLSMALLINT* length,
         SQLLEN* number),
        (h, column, field, text, size, length, number))
FORWARD(SQLBindCol,
        (SQLHSTMT h, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN size, SQLLEN* indicator),
        (h, column, type, value, size, indicator))
FORWARD(SQLBindParameter,
        (SQLHSTMT h, SQLUSMALLINT param, SQLSMALLINT direction, SQLSMALLINT ctype, SQLSMALLINT sqlType,
         SQLULEN columnSize, SQLSMALLINT digits, SQLPOINTER value, SQLLEN size, SQLLEN* indicator),
        (h, param, direction, ctype, sqlType, columnSize, digits, value, size, indicator))
FORWARD(SQLNumParams, (SQLHSTMT h, SQLSMALLINT* params), (h, params))
FORWARD(SQLCancel, (SQLHSTMT h), (h))
FORWARD(SQLParamData, (SQLHSTMT h, SQLPOINTER* value), (h, value))
FORWARD(SQLPutData, (SQLHSTMT h, SQLPOINTER data, SQLLEN length), (h, data, length))

// A statement call whose failure may be reported as the test asked.
#define STEP(name, params, args)                               \
  SQLRETURN SQL_API name params {                               \
    Forget(h);                                                  \
    if (const auto refused = Refused(h, false)) return *refused; \
    return Reports(h, WRAPPED(name) args);                      \
  }

STEP(SQLPrepare, (SQLHSTMT h, SQLCHAR* text, SQLINTEGER length), (h, text, length))
STEP(SQLFetch, (SQLHSTMT h), (h))
STEP(SQLFetchScroll, (SQLHSTMT h, SQLSMALLINT orientation, SQLLEN offset), (h, orientation, offset))
STEP(SQLExtendedFetch,
     (SQLHSTMT h, SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rows, SQLUSMALLINT* status),
     (h, orientation, offset, rows, status))
STEP(SQLGetData,
     (SQLHSTMT h, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN size, SQLLEN* indicator),
     (h, column, type, value, size, indicator))
STEP(SQLMoreResults, (SQLHSTMT h), (h))
STEP(SQLCloseCursor, (SQLHSTMT h), (h))

SQLRETURN SQL_API SQLExecute(SQLHSTMT h) {
  Forget(h);
  if (const auto refused = Refused(h, true)) return *refused;
  return Ran(h, WRAPPED(SQLExecute)(h));
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT h, SQLCHAR* text, SQLINTEGER length) {
  Forget(h);
  if (const auto refused = Refused(h, !IsTrancountQuery(text, length))) return *refused;
  const bool question = IsTrancountQuery(text, length);
  bool answer = false;
  {
    std::lock_guard lock(S().mutex);
    if (question && S().actAsSqlServer) ++S().trancountQuestions;
    answer = S().actAsSqlServer && S().answersTrancount;
  }
  if (answer && question) {
    const SQLHDBC dbc = ConnectionOf(h);
    bool open = false;
    {
      std::lock_guard lock(S().mutex);
      open = S().inTransaction[dbc];
    }
    SQLCHAR count[] = "SELECT 1";
    if (!open) count[7] = '0';
    return WRAPPED(SQLExecDirect)(h, count, SQL_NTS);
  }
  return Ran(h, WRAPPED(SQLExecDirect)(h, text, length));
}

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  return AllocHandle(type, input, output, WRAPPED(SQLAllocHandle)(type, input, output));
}

SQLRETURN SQL_API SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* h) {
  return AllocHandle(SQL_HANDLE_STMT, dbc, h, WRAPPED(SQLAllocStmt)(dbc, h));
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE h) {
  Drop(h);
  return WRAPPED(SQLFreeHandle)(type, h);
}

SQLRETURN SQL_API SQLFreeConnect(SQLHDBC dbc) {
  Drop(dbc);
  return WRAPPED(SQLFreeConnect)(dbc);
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT option) {
  if (option == SQL_DROP) Drop(h);
  Forget(h);
  return WRAPPED(SQLFreeStmt)(h, option);
}

// A dead connection answers SQL_ATTR_CONNECTION_DEAD itself, and takes
// neither a change of autocommit nor the end of a transaction, which would
// both need the server.
SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER size,
                                    SQLINTEGER* length) {
  Forget(dbc);
  if (attr == SQL_ATTR_CONNECTION_DEAD && ActsAsSqlServer()) {
    if (value) *static_cast<SQLUINTEGER*>(value) = Dead(dbc) ? SQL_CD_TRUE : SQL_CD_FALSE;
    if (length) *length = sizeof(SQLUINTEGER);
    return SQL_SUCCESS;
  }
  return WRAPPED(SQLGetConnectAttr)(dbc, attr, value, size, length);
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER length) {
  Forget(dbc);
  if (Dead(dbc)) return FailWith(dbc, kLinkFailure);
  const SQLRETURN rc = WRAPPED(SQLSetConnectAttr)(dbc, attr, value, length);
  if (attr == SQL_ATTR_AUTOCOMMIT) SetAutocommit(dbc, reinterpret_cast<SQLULEN>(value), rc);
  return rc;
}

SQLRETURN SQL_API SQLSetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value) {
  Forget(dbc);
  if (Dead(dbc)) return FailWith(dbc, kLinkFailure);
  const SQLRETURN rc = WRAPPED(SQLSetConnectOption)(dbc, option, value);
  if (option == SQL_AUTOCOMMIT) SetAutocommit(dbc, value, rc);
  return rc;
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT completion) {
  if (type == SQL_HANDLE_DBC) {
    Forget(h);
    if (Dead(h)) return FailWith(h, kLinkFailure);
  }
  const SQLRETURN rc = WRAPPED(SQLEndTran)(type, h, completion);
  if (type == SQL_HANDLE_DBC) EndTransaction(h);
  return rc;
}

SQLRETURN SQL_API SQLTransact(SQLHENV env, SQLHDBC dbc, SQLUSMALLINT completion) {
  if (dbc) {
    Forget(dbc);
    if (Dead(dbc)) return FailWith(dbc, kLinkFailure);
  }
  const SQLRETURN rc = WRAPPED(SQLTransact)(env, dbc, completion);
  if (dbc) EndTransaction(dbc);
  return rc;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size,
                             SQLSMALLINT* length) {
  bool act = false;
  {
    std::lock_guard lock(S().mutex);
    act = S().actAsSqlServer;
  }
  if (act && type == SQL_DBMS_NAME)
    return PutText("Microsoft SQL Server", static_cast<SQLCHAR*>(value), size, length);
  if (act && type == SQL_DRIVER_NAME) return PutText("libtdsodbc.so", static_cast<SQLCHAR*>(value), size, length);
  return WRAPPED(SQLGetInfo)(dbc, type, value, size, length);
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec, SQLCHAR* state, SQLINTEGER* native,
                                SQLCHAR* message, SQLSMALLINT size, SQLSMALLINT* length) {
  const auto ours = ReportedFor(h);
  if (!ours) {
    const SQLRETURN rc = WRAPPED(SQLGetDiagRec)(type, h, rec, state, native, message, size, length);
    AsSqlServerReports(rc, state, native);
    return rc;
  }
  if (rec != 1) return SQL_NO_DATA;
  return PutRecord(ours->record, state, native, message, size, length);
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec, SQLSMALLINT field,
                                  SQLPOINTER info, SQLSMALLINT size, SQLSMALLINT* length) {
  const auto ours = ReportedFor(h);
  if (ours && rec == 0 && field == SQL_DIAG_NUMBER) {
    *static_cast<SQLINTEGER*>(info) = 1;
    return SQL_SUCCESS;
  }
  if (ours && rec > 1) return SQL_NO_DATA;
  if (ours && rec == 1 && field == SQL_DIAG_SQLSTATE)
    return PutText(ours->record.state, static_cast<SQLCHAR*>(info), size, length);
  if (ours && rec == 1 && field == SQL_DIAG_NATIVE) {
    *static_cast<SQLINTEGER*>(info) = static_cast<SQLINTEGER>(ours->record.native);
    return SQL_SUCCESS;
  }
  if (ours && rec == 1 && field == SQL_DIAG_MESSAGE_TEXT)
    return PutText(ours->record.message, static_cast<SQLCHAR*>(info), size, length);
  const SQLRETURN rc = WRAPPED(SQLGetDiagField)(type, h, rec, field, info, size, length);
  if (!ours && field == SQL_DIAG_SQLSTATE && info && size >= 6) {
    SQLINTEGER native = 0;
    if (SQL_SUCCEEDED(WRAPPED(SQLGetDiagField)(type, h, rec, SQL_DIAG_NATIVE, &native, 0, nullptr)))
      AsSqlServerReports(rc, static_cast<SQLCHAR*>(info), &native);
  }
  return rc;
}

SQLRETURN SQL_API SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT h, SQLCHAR* state, SQLINTEGER* native,
                           SQLCHAR* message, SQLSMALLINT size, SQLSMALLINT* length) {
  const SQLHANDLE target = h ? static_cast<SQLHANDLE>(h) : static_cast<SQLHANDLE>(dbc);
  const auto ours = target ? ReportedFor(target) : std::nullopt;
  if (!ours) {
    const SQLRETURN rc = WRAPPED(SQLError)(env, dbc, h, state, native, message, size, length);
    AsSqlServerReports(rc, state, native);
    return rc;
  }
  if (ours->taken) return SQL_NO_DATA;
  {
    std::lock_guard lock(S().mutex);
    S().reported[target].taken = true;
  }
  return PutRecord(ours->record, state, native, message, size, length);
}

}  // extern "C"
