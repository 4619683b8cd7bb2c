// A running statement of the embedded engine that the connection's hook asks
// to end (how corrisel-prep hears Ctrl-C in one long statement): interrupted
// inside a transaction, which then leaves the file as it was; never where an
// interrupt would report as failed what was written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ado/ado.h"
#include "fixtures/access_connection.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

// Counts ten million rows before it writes its one row: seconds of work for
// the engine, unless it is interrupted.
const char kLongWrite[] =
    "Insert Into T (ID, Name) Select Count(*), 'long' From (With Recursive c(x) As (Select 1 Union All "
    "Select x + 1 From c Limit 10000000) Select x From c)";

class AdoInterrupt : public ::testing::Test {
 protected:
  AdoInterrupt() {
    fixtures::OdbcDriver::Get();  // a driver list without Access drivers, whatever the host has
    fixtures::SqliteFile db(path);
    db.Exec("CREATE TABLE T (ID INTEGER, Name TEXT)");
    db.Exec("INSERT INTO T VALUES (1, 'kept')");
  }
  std::unique_ptr<ado::Connection> Open() {
    auto cn = std::make_unique<ado::Connection>(hooks);
    cn->SetConnectionString(fixtures::AccessConnectionString(path));
    cn->Open();
    return cn;
  }
  long Count(const std::string& where) { return fixtures::SqliteFile(path, false).Count("T", where); }

  fixtures::TempDir dir;
  std::string path = dir.file("PriceList.mdb");
  std::shared_ptr<ado::ConnectionHooks> hooks = std::make_shared<ado::ConnectionHooks>();
  int asked = 0;
};

// The third time the hook is asked, the long write stops: it fails as
// interrupted, the engine has ended the transaction (the entry before it is
// gone too), and the connection goes on with the next transaction.
TEST_F(AdoInterrupt, ALongWriteInATransactionStopsWhenTheHookSaysSo) {
  hooks->endStatement = [&] { return ++asked == 3; };
  auto cn = Open();
  cn->BeginTrans();
  cn->Execute("Insert Into T (ID, Name) Values (2, 'before')");
  try {
    cn->Execute(kLongWrite);
    ADD_FAILURE() << "not interrupted";
  } catch (const ado::Error& e) {
    EXPECT_NE(std::string(e.what()).find("interrupted"), std::string::npos) << e.what();
  }
  EXPECT_EQ(asked, 3);
  try {
    cn->RollbackTrans();  // may say once more that the engine ended the transaction
  } catch (const ado::Error&) {
  }
  EXPECT_EQ(Count(""), 1);
  EXPECT_EQ(Count("Name = 'kept'"), 1);

  cn->BeginTrans();
  cn->Execute("Insert Into T (ID, Name) Values (3, 'after')");
  cn->CommitTrans();
  cn->Close();
  EXPECT_EQ(Count("Name = 'after'"), 1);
  EXPECT_EQ(Count("Name In ('before', 'long')"), 0);
}

// The engine asks at the end of a statement too, after it has written what it
// wrote. A hook that says stop all the while the engine begins or commits a
// transaction, or runs a write outside one, interrupts none of them: each is
// done and reported done, however often they come (the engine's own steps
// and the repeated write are kept compiled, and their steps add up from run
// to run).
TEST_F(AdoInterrupt, NeverTheEnginesOwnStepsNorAWriteOutsideATransaction) {
  bool stop = false;
  hooks->endStatement = [&] { return stop; };
  auto cn = Open();
  for (int i = 0; i < 400; ++i) {
    stop = true;
    cn->BeginTrans();
    stop = false;
    cn->Execute("Insert Into T (ID, Name) Values (" + std::to_string(10 + i) + ", 'entry')");
    stop = true;
    cn->CommitTrans();
    cn->Execute("Insert Into T (ID, Name) Values (" + std::to_string(1000 + i) + ", 'alone')");
  }
  cn->Close();
  EXPECT_EQ(Count("Name = 'entry'"), 400);
  EXPECT_EQ(Count("Name = 'alone'"), 400);
}

}  // namespace
