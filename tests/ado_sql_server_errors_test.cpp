// Errors of SQL Server through ODBC, as FreeTDS and Microsoft's driver report
// them: the tests' wrapping driver plays FreeTDS connected to SQL Server in
// front of the SQLite ODBC driver, and reports a failing statement with the
// server's SQLSTATE, native error and message, rolling the transaction back
// where the server would. After an error inside a transaction the connection
// asks the server whether the transaction still stands; one that is gone is
// a failure of the database whatever the driver called it, every further
// step says so until the rollback, and the rollback leaves the connection
// ready for the next transaction. The connection learns once whether the
// server's transaction begins when autocommit goes off (FreeTDS) or with the
// first statement (Microsoft's driver); where it begins at once, an error on
// the first statement is asked about too. A connection the driver says is
// dead (FreeTDS reports the server closing it as 01000, 20017) is a failure
// of the database, in a transaction and outside.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "ado/ado.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/raised_error.h"
#include "fixtures/server_shim.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using fixtures::OdbcDriver;
using fixtures::ServerShim;

const char* const kDeadlock =
    "[FreeTDS][SQL Server]Transaction (Process ID 57) was deadlocked on lock resources with another process and has "
    "been chosen as the deadlock victim. Rerun the transaction.";
const char* const kTriggerEnded = "[FreeTDS][SQL Server]The transaction ended in the trigger. The batch has been aborted.";
const char* const kInvalidObject = "[FreeTDS][SQL Server]Invalid object name 'NoSuchTable'.";
const char* const kFailing = "Select PartID From NoSuchTable";  // fails in the SQLite ODBC driver

class SqlServerErrors : public ::testing::Test {
 protected:
  SqlServerErrors() { (void)OdbcDriver::GetWrapped(); }

  void SetUp() override {
    if (!OdbcDriver::GetWrapped().available()) GTEST_SKIP() << "SQLite ODBC driver (libsqliteodbc) not installed";
    fixtures::SqliteFile(path).Exec("CREATE TABLE Pta7 (PartID int)");
  }

  // Opens the connection, through the driver playing SQL Server unless
  // `server` is false.
  void Open(bool server = true, bool answersTrancount = true,
            ServerShim::Begins begins = ServerShim::Begins::kWhenAutocommitGoesOff) {
    if (server) shim.emplace(answersTrancount, begins);
    cn.SetConnectionString(OdbcDriver::ConnectionString(path));
    cn.Open();
  }

  // Runs the failing statement, reported as the server's message; the error
  // it raised.
  fixtures::RaisedError Fail(const char* state, long native, const char* message, bool endsTransaction) {
    shim->ReportNextError(state, native, message, endsTransaction);
    return FailAsItIs();
  }
  fixtures::RaisedError FailAsItIs() {
    auto e = fixtures::RaisedBy([&] { cn.Execute(kFailing); });
    EXPECT_TRUE(e.raised) << "no error";
    return e;
  }

  long Count(const std::string& where) { return fixtures::SqliteFile(path, false).Count("Pta7", where); }

  fixtures::TempDir dir;
  std::string path = dir.file("parvex.db");
  std::optional<ServerShim> shim;
  ado::Connection cn;
};

struct InTransactionCase {
  const char* name;
  const char* state;
  long native;
  const char* message;
  bool endsTransaction;   // the server rolls the transaction back with the message
  bool answersTrancount;  // false: asking the server fails too
  bool failure;
  const char* added;      // what the error adds to the server's message
  // Microsoft's driver begins the server's transaction with the first
  // statement; FreeTDS when autocommit goes off.
  bool microsoftsDriver = false;
};

void PrintTo(const InTransactionCase& c, std::ostream* os) { *os << c.name; }

const char* const kEnded = " (the server ended the transaction and undid it)";
const char* const kNotAsked = " (whether the server still holds the transaction could not be asked: ";

const InTransactionCase kInTransaction[] = {
    {"DeadlockThroughFreeTds", "42000", 1205, kDeadlock, true, true, true, kEnded},
    {"DeadlockThroughMicrosoftsDriver", "40001", 1205, kDeadlock, true, true, true, kEnded, true},
    {"TriggerEndedThroughMicrosoftsDriver", "42000", 3609, kTriggerEnded, true, true, true, kEnded, true},
    // A number in no list: only the server's answer tells that the
    // transaction is gone.
    {"TriggerEndedTheTransaction", "42000", 3609, kTriggerEnded, true, true, true, kEnded},
    // The question fails as well: the error is still the statement's, and
    // a transaction nobody can vouch for is taken as gone.
    {"QuestionFails", "42000", 3609, kTriggerEnded, true, false, true, kNotAsked},
    // The statement's own error: the transaction stands and goes on.
    {"InvalidObjectName", "42S02", 208, kInvalidObject, false, true, false, ""},
};

class InTransaction : public SqlServerErrors, public ::testing::WithParamInterface<InTransactionCase> {};

TEST_P(InTransaction, AGoneTransactionFailsAndIsRefusedUntilTheRollback) {
  const InTransactionCase& c = GetParam();
  Open(true, c.answersTrancount,
       c.microsoftsDriver ? ServerShim::Begins::kWithTheFirstStatement : ServerShim::Begins::kWhenAutocommitGoesOff);
  cn.BeginTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 10 )");
  const auto e = Fail(c.state, c.native, c.message, c.endsTransaction);
  EXPECT_EQ(e.failure, c.failure) << e.what;
  EXPECT_EQ(e.what.rfind(std::string(c.message) + " (" + c.state + ")" + c.added, 0), 0u) << e.what;
  EXPECT_EQ(e.codes.source, ado::ErrorSource::kSqlServer);
  ASSERT_EQ(e.codes.records.size(), 1u);  // the statement's record, not the question's
  EXPECT_EQ(e.codes.records[0].state, c.state);
  EXPECT_EQ(e.codes.records[0].native, c.native);
  EXPECT_EQ(e.codes.transactionGone, c.failure);

  if (!c.failure) {
    cn.Execute("Insert Into Pta7 (PartID) Values( 11 )");
    cn.CommitTrans();
    EXPECT_EQ(Count("PartID IN (10, 11)"), 2);
    return;
  }
  // Nothing more of the transaction runs on its own.
  ado::Recordset rs;
  for (const std::function<void()>& step : std::initializer_list<std::function<void()>>{
           [&] { cn.Execute("Insert Into Pta7 (PartID) Values( 11 )"); },
           [&] { rs.Open("Select PartID From Pta7", cn); }, [&] { cn.CommitTrans(); }}) {
    const auto refused = fixtures::RaisedBy(step);
    EXPECT_TRUE(refused.failure) << "a step ran after the server ended the transaction";
    EXPECT_EQ(refused.what, e.what);
    EXPECT_TRUE(refused.codes.transactionGone);
  }
  EXPECT_TRUE(cn.InTransaction());
  cn.RollbackTrans();
  EXPECT_EQ(Count("PartID IN (10, 11)"), 0);

  // Ready for the next transaction, and back to committing each statement.
  cn.BeginTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 12 )");
  cn.CommitTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 13 )");
  EXPECT_EQ(Count("PartID IN (12, 13)"), 2);
}

INSTANTIATE_TEST_SUITE_P(Messages, InTransaction, ::testing::ValuesIn(kInTransaction),
                         [](const auto& info) { return std::string(info.param.name); });

// An error on the first statement of a transaction, through a driver that
// begins the server's transaction when autocommit goes off (FreeTDS) or with
// the first statement (Microsoft's driver, before which the server holds
// none). The connection learns which with one question on its first
// transaction, and asks again only after an error where the transaction may
// already stand.
struct FirstStatementCase {
  const char* name;
  ServerShim::Begins begins;
  const char* state;
  long native;
  const char* message;
  bool endsTransaction;
  bool failure;
  int questions;  // "SELECT @@TRANCOUNT" asked in all
};

void PrintTo(const FirstStatementCase& c, std::ostream* os) { *os << c.name; }

const auto kAtOnce = ServerShim::Begins::kWhenAutocommitGoesOff;
const auto kWithFirst = ServerShim::Begins::kWithTheFirstStatement;

const FirstStatementCase kFirstStatement[] = {
    // A number in no list, and the server ended the transaction with it:
    // only the question tells.
    {"FreeTdsTriggerEnded", kAtOnce, "42000", 3609, kTriggerEnded, true, true, 2},
    {"FreeTdsUnlistedGeneralError", kAtOnce, "HY000", 50001, "[FreeTDS][SQL Server]Unlisted.", true, true, 2},
    // Asked, the transaction stands: the statement's own error.
    {"FreeTdsInvalidObjectName", kAtOnce, "42S02", 208, kInvalidObject, false, false, 2},
    // Nothing to lose before the first statement: not asked.
    {"MicrosoftInvalidObjectName", kWithFirst, "42S02", 208, kInvalidObject, false, false, 1},
};

class FirstStatement : public SqlServerErrors, public ::testing::WithParamInterface<FirstStatementCase> {};

TEST_P(FirstStatement, IsAskedAboutWhereTheTransactionBeganAtOnce) {
  const FirstStatementCase& c = GetParam();
  Open(true, true, c.begins);
  // An earlier transaction: the connection learnt then, and asks no more.
  cn.BeginTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 20 )");
  cn.CommitTrans();
  ASSERT_EQ(shim->TrancountQuestions(), 1);

  cn.BeginTrans();
  shim->FailNextStatement(c.state, c.native, c.message,
                          c.endsTransaction ? ServerShim::Effect::kEndsTransaction : ServerShim::Effect::kStatementOnly);
  const auto e = FailAsItIs();
  EXPECT_EQ(e.failure, c.failure) << e.what;
  EXPECT_EQ(e.codes.transactionGone, c.failure);
  EXPECT_EQ(e.what.rfind(std::string(c.message) + " (" + c.state + ")" + (c.failure ? kEnded : ""), 0), 0u) << e.what;
  EXPECT_EQ(shim->TrancountQuestions(), c.questions);

  if (c.failure) {
    const auto refused = fixtures::RaisedBy([&] { cn.Execute("Insert Into Pta7 (PartID) Values( 21 )"); });
    EXPECT_TRUE(refused.failure) << "a statement ran after the server ended the transaction";
    EXPECT_EQ(refused.what, e.what);
    cn.RollbackTrans();
  } else {
    cn.Execute("Insert Into Pta7 (PartID) Values( 21 )");
    cn.CommitTrans();
  }
  EXPECT_EQ(Count("PartID = 21"), c.failure ? 0 : 1);

  // The next transaction asks nothing more without an error.
  cn.BeginTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 22 )");
  cn.CommitTrans();
  EXPECT_EQ(Count("PartID IN (20, 22)"), 2);
  EXPECT_EQ(shim->TrancountQuestions(), c.questions);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FirstStatement, ::testing::ValuesIn(kFirstStatement),
                         [](const auto& info) { return std::string(info.param.name); });

// Each connection learns for itself.
TEST_F(SqlServerErrors, EachConnectionLearnsOnItsFirstTransaction) {
  Open();
  ado::Connection other;
  other.SetConnectionString(OdbcDriver::ConnectionString(path));
  other.Open();
  for (ado::Connection* c : {&cn, &other, &cn, &other}) {
    c->BeginTrans();
    c->CommitTrans();
  }
  EXPECT_EQ(shim->TrancountQuestions(), 2);
}

// A server that cannot answer on the first transaction: the connection takes
// the transaction as begun at once (an error on the first statement is asked
// about, and the unanswered question makes it a failure), and asks again on
// its next transaction, and on each after it until it has an answer; once
// answered, it asks no more.
TEST_F(SqlServerErrors, AnUnansweredFirstQuestionLeavesEveryErrorAsked) {
  Open(true, false);
  cn.BeginTrans();
  EXPECT_EQ(shim->TrancountQuestions(), 1);  // the first transaction's question
  const auto e = Fail("42S02", 208, kInvalidObject, false);
  EXPECT_TRUE(e.failure) << e.what;
  EXPECT_NE(e.what.find(kNotAsked), std::string::npos) << e.what;
  EXPECT_EQ(shim->TrancountQuestions(), 2);  // the question after the error
  cn.RollbackTrans();

  cn.BeginTrans();
  EXPECT_EQ(shim->TrancountQuestions(), 3);  // asked again on the next transaction
  cn.Execute("Insert Into Pta7 (PartID) Values( 23 )");
  cn.CommitTrans();
  EXPECT_EQ(shim->TrancountQuestions(), 3);

  shim.emplace(true);  // the server answers from now on; counted from 0
  cn.BeginTrans();
  EXPECT_EQ(shim->TrancountQuestions(), 1);  // still unanswered until now: asked
  cn.Execute("Insert Into Pta7 (PartID) Values( 24 )");
  cn.CommitTrans();
  cn.BeginTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 25 )");
  cn.CommitTrans();
  EXPECT_EQ(shim->TrancountQuestions(), 1);  // answered: asked no more
  EXPECT_EQ(Count("PartID IN (23, 24, 25)"), 3);
}

// The server closes the connection under a statement; FreeTDS reports that
// as a warning state, 01000 with its own number 20017, and then says the
// connection is dead. In a transaction (on its first statement or a later
// one) and outside, the error is a failure of the database; in a
// transaction, every further step says so, the rollback cannot reach the
// server, and the server has discarded what the transaction wrote.
struct ClosedCase {
  const char* name;
  bool inTransaction;
  bool afterAStatement;
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

const ClosedCase kClosed[] = {
    {"OutsideATransaction", false, false},
    {"OnTheFirstStatementOfATransaction", true, false},
    {"LaterInATransaction", true, true},
};

class ClosedConnection : public SqlServerErrors, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedConnection, IsAFailureOfTheDatabase) {
  const ClosedCase& c = GetParam();
  // Microsoft's way of beginning, so that only the dead connection can make
  // an error on the first statement a failure.
  Open(true, true, kWithFirst);
  if (c.inTransaction) cn.BeginTrans();
  if (c.afterAStatement) cn.Execute("Insert Into Pta7 (PartID) Values( 50 )");
  shim->CloseConnectionAtNextStatement();
  const auto e = FailAsItIs();
  EXPECT_TRUE(e.failure) << e.what;
  EXPECT_TRUE(e.codes.connectionDead);
  EXPECT_EQ(e.codes.transactionGone, c.inTransaction);
  ASSERT_EQ(e.codes.records.size(), 1u);
  EXPECT_EQ(e.codes.records[0].state, "01000");
  EXPECT_EQ(e.codes.records[0].native, 20017);
  // The connection's error names its database after what the driver said.
  const std::string said = std::string(fixtures::kServerClosedConnection) +
                           " (01000) (the connection to the database was lost) (database: ";
  EXPECT_EQ(e.what.rfind(said, 0), 0u) << e.what;
  EXPECT_NE(e.what.find(" on server localhost)"), std::string::npos) << e.what;

  const auto next = fixtures::RaisedBy([&] { cn.Execute("Insert Into Pta7 (PartID) Values( 51 )"); });
  EXPECT_TRUE(next.failure) << next.what;
  if (c.inTransaction) {
    EXPECT_EQ(next.what, e.what);  // refused, as the transaction is gone
    const auto rollback = fixtures::RaisedBy([&] { cn.RollbackTrans(); });
    EXPECT_TRUE(rollback.failure) << rollback.what;
  }
  cn.Close();
  EXPECT_EQ(Count("PartID IN (50, 51)"), 0);

  // A new connection works again.
  cn.Open();
  cn.Execute("Insert Into Pta7 (PartID) Values( 52 )");
  EXPECT_EQ(Count("PartID = 52"), 1);
}

INSTANTIATE_TEST_SUITE_P(Where, ClosedConnection, ::testing::ValuesIn(kClosed),
                         [](const auto& info) { return std::string(info.param.name); });

// Committing each statement, nothing is asked: the message decides.
TEST_F(SqlServerErrors, OutsideATransactionTheMessageDecides) {
  Open();
  const auto trigger = Fail("42000", 3609, kTriggerEnded, false);
  EXPECT_FALSE(trigger.failure) << trigger.what;
  const auto deadlock = Fail("42000", 1205, kDeadlock, false);
  EXPECT_TRUE(deadlock.failure) << deadlock.what;
  EXPECT_FALSE(deadlock.codes.transactionGone);
  cn.Execute("Insert Into Pta7 (PartID) Values( 30 )");
  EXPECT_EQ(Count("PartID = 30"), 1);
}

// The SQLite ODBC driver is known by its name: its native errors are SQLite's
// result codes, and no SQL Server is asked about its transactions (the
// question would fail there and make every error a failure). Whether it
// knows the connection dead is asked as of any driver; its answer (or its
// refusal of the question) leaves the error the statement's.
TEST_F(SqlServerErrors, TheSqliteOdbcDriverIsJudgedByItsEnginesCodes) {
  Open(false);
  cn.BeginTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 40 )");
  const auto e = FailAsItIs();
  EXPECT_FALSE(e.failure) << e.what;
  EXPECT_EQ(e.codes.source, ado::ErrorSource::kSqliteOdbc);
  ASSERT_EQ(e.codes.records.size(), 1u);
  EXPECT_EQ(e.codes.records[0].state, "HY000");
  EXPECT_EQ(e.codes.records[0].native, 1);  // SQLITE_ERROR: no such table
  EXPECT_FALSE(e.codes.connectionDead);
  cn.CommitTrans();
  EXPECT_EQ(Count("PartID = 40"), 1);
}

}  // namespace
