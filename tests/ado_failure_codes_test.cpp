// Whether an error is a failure of the database itself, judged by the codes
// its engine reported: SQLite's result codes in the embedded engine, and
// through ODBC the SQLSTATE and native error of every record, as the drivers
// people use report them (FreeTDS gives 42000 to every SQL Server message its
// table lacks; Microsoft's driver has states of its own for some), and
// whether the server still held the transaction when asked after the error,
// and whether the driver, asked, knew the connection dead.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ado/engine_failures.h"
#include "ado/error.h"
#include "fixtures/raised_error.h"

namespace {

using ado::EngineCodes;
using ado::ErrorSource;
using ado::OdbcRecord;

struct Case {
  const char* name;
  EngineCodes codes;
  bool failure;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

EngineCodes Embedded(int code) { return {ErrorSource::kEmbedded, code, {}, false, false}; }
EngineCodes Odbc(ErrorSource source, std::vector<OdbcRecord> records, bool gone = false, bool dead = false) {
  return {source, 0, std::move(records), gone, dead};
}
EngineCodes SqlServer(std::vector<OdbcRecord> records, bool gone = false, bool dead = false) {
  return Odbc(ErrorSource::kSqlServer, std::move(records), gone, dead);
}

const ErrorSource kSqliteOdbc = ErrorSource::kSqliteOdbc;

const Case kCases[] = {
    // The embedded engine, by SQLite's extended result codes.
    {"SqliteReadFailed", Embedded(SQLITE_IOERR_READ), true},
    {"SqliteDiskFull", Embedded(SQLITE_FULL), true},
    {"SqliteOtherWriterHeldTheLock", Embedded(SQLITE_BUSY_SNAPSHOT), true},
    {"SqliteInterrupted", Embedded(SQLITE_INTERRUPT), true},
    {"SqliteDamagedFile", Embedded(SQLITE_CORRUPT_INDEX), true},
    {"SqliteNoSuchTable", Embedded(SQLITE_ERROR), false},
    {"SqliteUniqueKey", Embedded(SQLITE_CONSTRAINT_UNIQUE), false},
    {"SqliteWrongType", Embedded(SQLITE_MISMATCH), false},
    {"SqliteMisuse", Embedded(SQLITE_MISUSE), false},

    // SQL Server's deadlock victim (1205), whose transaction the server
    // rolled back: 42000 through FreeTDS, 40001 through Microsoft's driver.
    {"DeadlockThroughFreeTds", SqlServer({{"42000", 1205}}), true},
    {"DeadlockThroughMicrosoftsDriver", SqlServer({{"40001", 1205}}), true},
    // A lock wait that ran out, a snapshot's update conflict, a full log or
    // filegroup, memory, an uncommittable transaction: 42000 through FreeTDS.
    {"LockRequestTimedOut", SqlServer({{"42000", 1222}}), true},
    {"SnapshotUpdateConflict", SqlServer({{"42000", 3960}}), true},
    {"LogFull", SqlServer({{"42000", 9002}}), true},
    {"FilegroupFull", SqlServer({{"42000", 1105}}), true},
    {"OutOfMemory", SqlServer({{"42000", 701}}), true},
    {"UncommittableTransaction", SqlServer({{"42000", 3998}}), true},
    // A lost connection, and a query's timeout, through either driver.
    {"LostConnectionThroughFreeTds", SqlServer({{"08S01", 20004}}), true},
    {"LostConnectionThroughMicrosoftsDriver", SqlServer({{"08S01", 10054}}), true},
    {"QueryTimeout", SqlServer({{"HYT00", 0}}), true},
    // The statement's own errors: a missing table (208), a unique key (2627)
    // followed by "The statement has been terminated" (3621), an error a
    // trigger raised.
    {"InvalidObjectName", SqlServer({{"42S02", 208}}), false},
    {"UniqueKey", SqlServer({{"23000", 2627}, {"01000", 3621}}), false},
    {"RaisedByTheDatabase", SqlServer({{"42000", 50000}}), false},
    // Only the second record says the transaction is gone.
    {"FailureOnTheSecondRecordOnly", SqlServer({{"23000", 2627}, {"42000", 3998}}), true},
    {"DeadlockAfterAWarning", SqlServer({{"01000", 3621}, {"42000", 1205}}), true},
    // Asked after the error, the server no longer held the transaction (a
    // trigger that rolled back, 3609): a failure whatever the state says.
    {"TransactionEndedWithAnUnlistedMessage", SqlServer({{"42000", 3609}}, true), true},
    {"TransactionGoneAfterAMissingTable", SqlServer({{"42S02", 208}}, true), true},
    // A number of no list, on the first statement of a transaction that
    // FreeTDS began with autocommit off: the server's answer decides.
    {"UnlistedNumberTransactionGone", SqlServer({{"HY000", 50001}}, true), true},
    {"UnlistedNumberTransactionStands", SqlServer({{"42000", 50001}}), false},

    // A connection the server closed: FreeTDS reports it as a warning state
    // with its own number 20017 (only 20004, 20006, 20009 and 20020 become
    // 08S01), which alone says nothing; asked after the error, the driver
    // knows the connection dead. Whatever the driver or the codes, a dead
    // connection is a failure, in a transaction or outside.
    {"ServerClosedConnectionFreeTdsDead", SqlServer({{"01000", 20017}}, false, true), true},
    {"ServerClosedConnectionInTransaction", SqlServer({{"01000", 20017}}, true, true), true},
    {"FreeTdsNumber20017NotKnownDead", SqlServer({{"01000", 20017}}), false},
    {"FreeTdsWriteFailed", SqlServer({{"08S01", 20006}}), true},
    {"DeadAfterAMissingTable", SqlServer({{"42S02", 208}}, false, true), true},
    {"SqliteOdbcDead", Odbc(kSqliteOdbc, {{"HY000", SQLITE_ERROR}}, false, true), true},
    {"OtherDatabaseDead", Odbc(ErrorSource::kOtherOdbc, {{"42000", 1}}, false, true), true},

    // Native error 21: SQL Server's fatal error through its drivers, SQLite's
    // misuse of the interface through the SQLite ODBC driver, which reports
    // its engine's result codes as native errors.
    {"SqlServerMessage21", SqlServer({{"HY000", 21}}), true},
    {"SqliteOdbcMisuse21", Odbc(kSqliteOdbc, {{"HY000", 21}}), false},
    {"SqliteOdbcNoSuchTable", Odbc(kSqliteOdbc, {{"HY000", SQLITE_ERROR}}), false},
    {"SqliteOdbcUniqueKey", Odbc(kSqliteOdbc, {{"HY000", SQLITE_CONSTRAINT}}), false},
    {"SqliteOdbcReadFailed", Odbc(kSqliteOdbc, {{"HY000", SQLITE_IOERR}}), true},
    {"SqliteOdbcDiskFull", Odbc(kSqliteOdbc, {{"HY000", SQLITE_FULL}}), true},
    // SQL Server's numbers mean nothing from another database.
    {"OtherDatabaseNumber1205", Odbc(ErrorSource::kOtherOdbc, {{"42000", 1205}}), false},
    {"OtherDatabaseGeneralError", Odbc(ErrorSource::kOtherOdbc, {{"HY000", 21}}), true},
    // A call that failed without a word, and the program's own errors.
    {"OdbcCallWithoutRecords", SqlServer({}), true},
    {"ProgramError", EngineCodes{}, false},
};

class FailureCodes : public ::testing::TestWithParam<Case> {};

TEST_P(FailureCodes, DecideWhetherTheDatabaseFailed) {
  EXPECT_EQ(ado::detail::IsDatabaseFailure(GetParam().codes), GetParam().failure);
}

// The error raised is of that kind, and carries the codes.
TEST_P(FailureCodes, ChooseTheKindOfTheErrorRaised) {
  const auto e = fixtures::RaisedBy([&] { ado::detail::ThrowEngineError("message", GetParam().codes); });
  ASSERT_TRUE(e.raised);
  EXPECT_EQ(e.failure, GetParam().failure);
  EXPECT_EQ(e.codes.source, GetParam().codes.source);
  EXPECT_EQ(e.codes.sqliteCode, GetParam().codes.sqliteCode);
  EXPECT_EQ(e.codes.records.size(), GetParam().codes.records.size());
  EXPECT_EQ(e.codes.transactionGone, GetParam().codes.transactionGone);
  EXPECT_EQ(e.codes.connectionDead, GetParam().codes.connectionDead);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FailureCodes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What RethrowWithContext raised for `error`.
template <class E>
fixtures::RaisedError InContext(const E& error) {
  return fixtures::RaisedBy([&] {
    try {
      throw error;
    } catch (...) {
      ado::RethrowWithContext("Pta7, part number A-1: ");
    }
  });
}

// The context added to an error keeps its kind and its codes.
TEST(FailureCodesInContext, AreKeptWithTheKindOfTheError) {
  const auto deadlock = InContext(ado::DatabaseFailure("deadlocked", SqlServer({{"01000", 3621}, {"42000", 1205}})));
  EXPECT_EQ(deadlock.what, "Pta7, part number A-1: deadlocked");
  EXPECT_TRUE(deadlock.failure);
  EXPECT_FALSE(deadlock.lost);
  ASSERT_EQ(deadlock.codes.records.size(), 2u);
  EXPECT_EQ(deadlock.codes.records[1].state, "42000");
  EXPECT_EQ(deadlock.codes.records[1].native, 1205);

  const auto lost = InContext(ado::EntriesNotSaved("lost", Embedded(SQLITE_IOERR_WRITE)));
  EXPECT_TRUE(lost.lost);
  EXPECT_EQ(lost.codes.source, ErrorSource::kEmbedded);
  EXPECT_EQ(lost.codes.sqliteCode, SQLITE_IOERR_WRITE);

  const auto missing = InContext(ado::Error("Invalid object name 'Pta9'.", SqlServer({{"42S02", 208}})));
  EXPECT_FALSE(missing.failure);
  EXPECT_EQ(missing.codes.source, ErrorSource::kSqlServer);
  ASSERT_EQ(missing.codes.records.size(), 1u);
  EXPECT_EQ(missing.codes.records[0].native, 208);

  const auto program = InContext(std::runtime_error("Overflow"));
  EXPECT_EQ(program.what, "Pta7, part number A-1: Overflow");
  EXPECT_FALSE(program.failure);
  EXPECT_EQ(program.codes.source, ErrorSource::kProgram);
}

}  // namespace
