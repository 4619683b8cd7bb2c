// Connections: engine choice, open and close, single statements,
// transactions and the hooks the window hands to every connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "ado/engines.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Builds an Access-driver connection string for `path`. Only the password can vary, which lets
// tests tell two strings for the same file apart.
std::string AccessString(const std::string& path, const std::string& pwd = "GOR514") {
  return "driver={Microsoft Access Driver (*.mdb)};dbq=" + path + ";UID=admin;PWD=" + pwd;
}

// Runs `f` and returns the message of the ado::Error it throws, or nullopt when it returns
// normally. Exceptions of any other type pass through uncaught and fail the test on their own.
template <class F>
std::optional<std::string> ErrorOf(F&& f) {
  try {
    f();
  } catch (const ado::Error& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

// Each test gets a fresh temporary folder holding a SQLite file with table T (ID, Name). The file
// carries an Access extension so that Access connection strings reach it.
class AdoConnection : public ::testing::Test {
 protected:
  AdoConnection() {
    fixtures::OdbcDriver::Get();  // a driver list without Access drivers, whatever the host has
    // This SqliteFile is destroyed at the end of the constructor, so the table exists before the
    // test body opens its own connection.
    fixtures::SqliteFile db(path);
    db.Exec("CREATE TABLE T (ID INTEGER, Name TEXT)");
  }
  // Counts rows of T through a separate SqliteFile, so the file is read as another connection sees
  // it. An empty `where` counts every row.
  long Count(const std::string& where = "") { return fixtures::SqliteFile(path, false).Count("T", where); }

  fixtures::TempDir dir;
  // Declared after `dir`, and members are initialised in declaration order, so the folder exists
  // before this path is formed.
  std::string path = dir.file("Parvex.accdb");
};

TEST_F(AdoConnection, AccessDriverStringsOpenTheSqliteFile) {
  // Three spellings: the newer driver name, the older one, and one with other letter case, a space
  // after ';' and no credentials. Each must reach the embedded engine.
  const std::string strings[] = {
      "driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq=" + path + ";UID=admin;PWD=KBT384615",
      "driver={Microsoft Access Driver (*.mdb)};dbq=" + path + ";UID=admin;PWD=ZEL907352",
      "DRIVER={microsoft access driver (*.MDB)}; DBQ=" + path,
  };
  for (const auto& s : strings) {
    SCOPED_TRACE(s);
    ado::Connection cn;
    cn.SetConnectionString(s);
    // The string is kept exactly as given, not rewritten.
    EXPECT_EQ(cn.ConnectionString(), s);
    EXPECT_EQ(cn.State(), 0);
    cn.Open();
    EXPECT_EQ(cn.State(), 1);
    EXPECT_TRUE(cn.SupportsRowids());  // the embedded engine
    cn.Execute("Insert Into T Values( 1, 'x' )");
    cn.Close();
    EXPECT_EQ(cn.State(), 0);
  }
  // Each of the three connections inserted one row, so three rows show that every spelling wrote
  // to the same file.
  EXPECT_EQ(Count(), 3);
}

TEST_F(AdoConnection, MissingOrForeignFilesFailAndCreateNothing) {
  std::string missing = dir.file("none.mdb");
  std::string jet = dir.file("real.mdb");
  std::string empty = dir.file("empty.mdb");
  std::string folder = dir.file("folder.mdb");
  {
    // Writes 19 header bytes plus 2000 zeros, 2019 bytes in all. The explicit length is needed
    // because the literal holds NUL bytes, where the const char* constructor would stop.
    std::ofstream(jet, std::ios::binary) << std::string("\0\1\0\0Standard Jet DB\0", 19) << std::string(2000, '\0');
    // An empty file. Opening it must still fail, and its size must stay 0.
    std::ofstream(empty, std::ios::binary).flush();
    fs::create_directory(folder);
  }
  // The size is taken before the opens so that a later check can show none of them wrote to the
  // file.
  auto jetSize = fs::file_size(jet);
  for (const auto& file : {missing, jet, empty, folder}) {
    SCOPED_TRACE(file);
    ado::Connection cn;
    cn.SetConnectionString(AccessString(file));
    EXPECT_THROW(cn.Open(), ado::Error);
    EXPECT_EQ(cn.State(), 0);
  }
  // A folder is named as one, not as a file that is missing.
  ado::Connection cn;
  cn.SetConnectionString(AccessString(folder));
  // The exact text is compared, so rewording the message breaks this test.
  EXPECT_EQ(ErrorOf([&] { cn.Open(); }), "'" + folder + "' is a folder, not a database file.");
  // Opening a missing file must create neither the database nor a WAL log beside it.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(missing + "-wal"));
  EXPECT_EQ(fs::file_size(jet), jetSize);
  EXPECT_EQ(fs::file_size(empty), 0u);
  EXPECT_FALSE(fs::exists(jet + "-wal"));
}

// A driver name absent from the driver list is refused with that name in the message. A string
// with no driver key is refused too.
TEST_F(AdoConnection, DriverNotInstalledIsAnErrorNamingIt) {
  ado::Connection cn;
  cn.SetConnectionString("driver={Paradox Driver};dbq=" + path);
  auto err = ErrorOf([&] { cn.Open(); });
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("Paradox Driver"), std::string::npos) << *err;
  EXPECT_EQ(cn.State(), 0);

  cn.SetConnectionString("dbq=" + path);
  EXPECT_THROW(cn.Open(), ado::Error);
}

// Each of these calls throws in the wrong state: closing, executing or beginning a transaction
// while closed, opening twice, and changing the string while open.
TEST_F(AdoConnection, StateRules) {
  ado::Connection cn;
  EXPECT_THROW(cn.Close(), ado::Error);  // closed already
  EXPECT_THROW(cn.Execute("Delete From T"), ado::Error);
  EXPECT_THROW(cn.BeginTrans(), ado::Error);
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  EXPECT_THROW(cn.Open(), ado::Error);
  // Refused while open, and the string already held stays unchanged, as checked next.
  EXPECT_THROW(cn.SetConnectionString(AccessString(dir.file("other.mdb"))), ado::Error);
  EXPECT_EQ(cn.ConnectionString(), AccessString(path));
  EXPECT_EQ(cn.State(), 1);
  cn.Close();
  EXPECT_THROW(cn.Close(), ado::Error);
  cn.SetConnectionString(AccessString(path, "ZEL907352"));  // allowed again once closed
  cn.Open();  // and the same object opens again
  EXPECT_EQ(cn.State(), 1);
}

// Trailing semicolons and surrounding whitespace are accepted, and a ';' inside a quoted literal
// ('c;d') does not split the statement.
TEST_F(AdoConnection, ExecuteRunsExactlyOneStatement) {
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  for (const char* sql : {"Insert Into T Values( 1, 'a' )", "Insert Into T Values( 2, 'b' );",
                          "Insert Into T Values( 3, 'c;d' ) ; \n ", "  Insert Into T Values( 4, 'e' )  "})
    EXPECT_NO_THROW(cn.Execute(sql)) << sql;
  EXPECT_EQ(Count(), 4);
  // Anything but whitespace after the first ';' outside quotes makes the text more than one
  // statement, even a second ';'. An empty text and a lone ';' are refused as well.
  for (const char* sql : {"Insert Into T Values( 5, 'x' ); Insert Into T Values( 6, 'y' )",
                          "Insert Into T Values( 7, 'x' );;", "Delete From T; Select 1", "", " ; "}) {
    auto err = ErrorOf([&] { cn.Execute(sql); });
    EXPECT_TRUE(err) << sql;
  }
  EXPECT_EQ(Count(), 4);  // nothing of a refused text ran
}

TEST_F(AdoConnection, EngineErrorsCarryTheEngineMessage) {
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  auto err = ErrorOf([&] { cn.Execute("Update NoSuchTable Set A = 1"); });
  ASSERT_TRUE(err);
  // The engine's own message is kept inside the thrown text, and the failed statement leaves the
  // connection open.
  EXPECT_NE(err->find("no such table: NoSuchTable"), std::string::npos) << *err;
  EXPECT_EQ(cn.State(), 1);
}

TEST_F(AdoConnection, AccessColumnTypesAndCurrencyWork) {
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  // Access type names are accepted in CREATE TABLE: Long, Text(40), Currency and money.
  cn.Execute("Create Table PriceList (BrandID Long, PartNO Text(40), Price Currency, Sale money)");
  cn.Execute("Insert Into PriceList Values( 7, 'A-1', 12.5, 300 )");
  ado::Recordset rs;
  rs.Open("Select BrandID, PartNO, Price, Sale From PriceList", cn);
  EXPECT_EQ(rs.Fields("BrandID").value(), ado::Value(7));
  // FromRaw takes the value scaled by 10,000: 12.5 becomes 125000 and 300 becomes 3000000.
  EXPECT_EQ(rs.Fields("Price").value(), ado::Value(ado::Currency::FromRaw(125000)));
  EXPECT_EQ(rs.Fields("Sale").value(), ado::Value(ado::Currency::FromRaw(3000000)));
  rs.Close();
}

// While it writes (after its first change to a file found in rollback-journal
// mode, see ado_journal_mode_test.cpp) the engine keeps the file in WAL with
// synchronous=NORMAL.
TEST_F(AdoConnection, EmbeddedEngineSettings) {
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.CommandTimeout = 20;
  cn.Open();
  // Two writes are needed because the first change goes in under the rollback journal, so WAL is
  // only expected after the second.
  cn.Execute("Insert Into T Values( 1, 'first' )");
  cn.Execute("Insert Into T Values( 2, 'second' )");
  ado::Recordset rs;
  rs.Open("PRAGMA journal_mode", cn);
  EXPECT_EQ(rs.Fields(0).ToText(), "wal");
  rs.Close();
  rs.Open("PRAGMA synchronous", cn);
  EXPECT_EQ(rs.Fields(0).ToLong(), 1);  // NORMAL
  rs.Close();
  // The busy timeout is the engine's own handler (PRAGMA busy_timeout shows
  // 0 for it); its limit of CommandTimeout is tested with the locking.
}

TEST_F(AdoConnection, TransactionsCommitAndRollBack) {
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  // Commit or rollback with no transaction throws, and so does a second BeginTrans: transactions
  // do not nest.
  EXPECT_THROW(cn.CommitTrans(), ado::Error);
  EXPECT_THROW(cn.RollbackTrans(), ado::Error);

  cn.BeginTrans();
  EXPECT_THROW(cn.BeginTrans(), ado::Error);
  cn.Execute("Insert Into T Values( 1, 'kept' )");
  cn.CommitTrans();
  EXPECT_FALSE(cn.InTransaction());
  EXPECT_EQ(Count(), 1);

  cn.BeginTrans();
  cn.Execute("Insert Into T Values( 2, 'dropped' )");
  cn.Execute("Update T Set Name = 'changed' Where ID = 1");
  // The rollback undoes both the insert and the update of the committed row, so the count stays 1
  // and the name is still 'kept'.
  cn.RollbackTrans();
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Count("Name = 'kept'"), 1);
  EXPECT_THROW(cn.RollbackTrans(), ado::Error);

  // Outside a transaction every statement stands on its own.
  cn.Execute("Insert Into T Values( 3, 'auto' )");
  EXPECT_EQ(Count(), 2);
}

// A full disk makes the engine end the whole transaction by itself. The
// statements after it would run on their own and stay: they are refused
// until the transaction is rolled back, and nothing of it reaches the file.
TEST_F(AdoConnection, AfterTheEngineEndsATransactionItselfNothingMoreRunsInIt) {
  // The same steps run with BatchTransactions off and then on, and each pass must end the same
  // way.
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "batched" : "plain");
    // Empties T through a separate connection so that each pass starts from the same page count.
    fixtures::SqliteFile(path, false).Exec("DELETE FROM T");
    ado::Connection cn;
    cn.SetConnectionString(AccessString(path));
    cn.BatchTransactions = batched;
    cn.Open();
    const long pages = fixtures::SqliteFile(path, false).Scalar("PRAGMA page_count").ToLong();
    // Caps the file at two pages past its current size. For example, 2 pages allows 4, so a few
    // 3000-character rows soon get an error that names the database full.
    cn.Execute("PRAGMA max_page_count = " + std::to_string(pages + 2));
    cn.BeginTrans();
    cn.Execute("Insert Into T Values( 1, 'first' )");
    const std::string big(3000, 'x');
    std::optional<std::string> full;
    for (int i = 0; i < 20 && !full; ++i)
      full = ErrorOf([&] { cn.Execute("Insert Into T Values( 2, '" + big + "' )"); });
    ASSERT_TRUE(full.has_value());
    EXPECT_NE(full->find("full"), std::string::npos) << *full;
    const auto refused = ErrorOf([&] { cn.Execute("Insert Into T Values( 3, 'after' )"); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("ended the transaction itself"), std::string::npos) << *refused;
    EXPECT_TRUE(ErrorOf([&] {
                  ado::Recordset rs;
                  rs.Open("Select ID From T", cn);
                }).has_value());
    // The connection still reports a transaction until the caller rolls back, even though the
    // engine has already ended it.
    EXPECT_TRUE(cn.InTransaction());
    try {
      cn.RollbackTrans();
    } catch (const ado::Error&) {
      // nothing left to roll back in the engine
    }
    EXPECT_FALSE(cn.InTransaction());
    // Nothing of the transaction reached the file, not even the first insert made before the disk
    // filled.
    EXPECT_EQ(Count(), 0);
    cn.Execute("Insert Into T Values( 4, 'next' )");  // the connection goes on
    cn.Close();
    EXPECT_EQ(Count(), 1);
  }
}

// Close rolls back an open transaction, and so does destruction at the end of the block. Zero rows
// afterwards covers both cases.
TEST_F(AdoConnection, CloseOrDestructionRollsBackAnOpenTransaction) {
  {
    ado::Connection cn;
    cn.SetConnectionString(AccessString(path));
    cn.Open();
    cn.BeginTrans();
    cn.Execute("Insert Into T Values( 1, 'x' )");
    cn.Close();
    EXPECT_FALSE(cn.InTransaction());
    cn.Open();
    cn.BeginTrans();  // a fresh start, not "already in a transaction"
    cn.Execute("Insert Into T Values( 2, 'y' )");
  }
  EXPECT_EQ(Count(), 0);
}

TEST_F(AdoConnection, HooksSeeEveryStatementInOrder) {
  auto hooks = std::make_shared<ado::ConnectionHooks>();
  std::vector<std::pair<std::string, std::string>> seen;
  // Gets the connection string and the SQL text of each statement sent, including those the
  // Recordset builds for Update and AddNew.
  hooks->onStatement = [&](const std::string& cs, const std::string& sql) { seen.emplace_back(cs, sql); };
  ado::Connection cn(hooks);
  std::string cs = AccessString(path);
  cn.SetConnectionString(cs);
  cn.Open();
  cn.Execute("Insert Into T Values( 1, 'a' )");
  ado::Recordset rs;
  rs.Open("Select ID, Name From T Where ID = 1", cn);
  rs.Fields("Name") = "b";
  rs.Update();
  rs.AddNew();
  rs.Fields("ID") = 2;
  rs.Update();
  rs.Close();
  // Reported even though it fails, since the hook runs before the engine sees the statement.
  EXPECT_THROW(cn.Execute("Delete From Nowhere"), ado::Error);
  cn.BeginTrans();
  // Beginning and rolling back a transaction reach the hook as no statement, so the count stays at
  // five.
  cn.RollbackTrans();

  std::vector<std::string> sqls;
  for (const auto& [c, sql] : seen) {
    EXPECT_EQ(c, cs);
    sqls.push_back(sql);
  }
  ASSERT_EQ(sqls.size(), 5u);
  EXPECT_EQ(sqls[0], "Insert Into T Values( 1, 'a' )");
  EXPECT_EQ(sqls[1], "Select ID, Name From T Where ID = 1");
  // Only the start of the generated UPDATE is compared; its WHERE clause is left unchecked.
  EXPECT_EQ(sqls[2].rfind("UPDATE T SET Name = 'b' WHERE ", 0), 0u) << sqls[2];
  // The INSERT built by AddNew names only the field that was set.
  EXPECT_EQ(sqls[3], "INSERT INTO T (ID) VALUES (2)");
  EXPECT_EQ(sqls[4], "Delete From Nowhere");  // reported before it ran
}

TEST_F(AdoConnection, OnOpenCanMakeAnOpenFail) {
  auto hooks = std::make_shared<ado::ConnectionHooks>();
  int opens = 0;
  std::vector<std::string> strings;
  // Called with the connection string on each Open. A throw from it makes Open fail and leaves the
  // connection closed.
  hooks->onOpen = [&](const std::string& cs) {
    strings.push_back(cs);
    // Throws only on the first call: `opens` is 0 then, and the post-increment makes it 1.
    if (opens++ == 0) throw ado::Error("first open refused");
  };
  ado::Connection cn(hooks);
  cn.SetConnectionString(AccessString(path, "KBT384615"));
  // A failed open names the file, as every error of the connection does.
  EXPECT_EQ(ErrorOf([&] { cn.Open(); }), "first open refused (file: " + path + ")");
  EXPECT_EQ(cn.State(), 0);
  cn.SetConnectionString(AccessString(path, "ZEL907352"));
  cn.Open();
  EXPECT_EQ(cn.State(), 1);
  // Both strings reached the hook in order, the refused one included.
  EXPECT_EQ(strings, (std::vector<std::string>{AccessString(path, "KBT384615"), AccessString(path, "ZEL907352")}));
}

TEST_F(AdoConnection, AutoNewGivesAFreshClosedConnectionAfterRelease) {
  ado::AutoNew<ado::Connection> cn;
  cn->SetConnectionString(AccessString(path));
  cn->Open();
  ado::Connection* first = cn.peek();
  cn->Close();
  // reset drops the held connection. peek shows what is held without creating anything, while ->
  // creates a fresh, closed connection with an empty string.
  cn.reset();
  EXPECT_EQ(cn.peek(), nullptr);
  EXPECT_EQ(cn->State(), 0);
  EXPECT_EQ(cn->ConnectionString(), "");
  EXPECT_NE(cn.peek(), nullptr);
  (void)first;
}

// A value holding ";" or starting with "{" is braced when a connection string
// is built, and read back whole by our own parsing.
TEST(ConnectionStringValue, BracesWhatWouldBeCutAndReadsItBackWhole) {
  struct Case {
    std::string value, written;
  };
  // A value holding ';' or starting with '{' is wrapped in braces with each '}' doubled: "{odd}"
  // becomes "{{odd}}}" and "p;w}d" becomes "{p;w}}d}". "a}b" has neither, so it is written as is.
  const Case cases[] = {
      {"/data/Parvex.accdb", "/data/Parvex.accdb"},
      {"", ""},
      {" srv ", " srv "},
      {"a}b", "a}b"},
      {"/data/shop;2024/Parvex.accdb", "{/data/shop;2024/Parvex.accdb}"},
      {"{odd}", "{{odd}}}"},
      {"p;w}d", "{p;w}}d}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ado::ConnectionStringValue(c.value), c.written);
    // The written value sits between other keys, so parsing must end it at the right ';'.
    const ado::detail::ConnectionStringParts parts("driver={X};dbq=" + c.written + ";UID=admin;PWD=x");
    // A value with a leading space is not compared after parsing; only the keys around it are.
    if (c.value.empty() || c.value.front() != ' ') {
      EXPECT_EQ(parts.Get("dbq"), c.value);
    }
    // Written as UID and PWD but found as "uid" and "pwd", so key lookup ignores case.
    EXPECT_EQ(parts.Get("uid"), "admin");
    EXPECT_EQ(parts.Get("pwd"), "x");
  }
}

// A NUL inside a text is refused before the engine sees the statement, with
// an error that says so; nothing is written.
TEST_F(AdoConnection, NulInsideATextIsRefusedSayingSo) {
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  // The NUL is added by concatenation because a string literal would end at it.
  const std::string sql = std::string("Insert Into T Values( 1, 'a") + '\0' + "b' )";
  const auto error = ErrorOf([&] { cn.Execute(sql); });
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("NUL character"), std::string::npos) << *error;
  // The message shows the literal with '?' in place of the NUL.
  EXPECT_NE(error->find("'a?b'"), std::string::npos) << *error;
  ado::Recordset rs;
  // Recordset::Open refuses a NUL inside a text just as Execute does.
  EXPECT_THROW(rs.Open(std::string("Select ID From T Where Name = '") + '\0' + "'", cn), ado::Error);
  EXPECT_EQ(Count(), 0);
}

TEST_F(AdoConnection, PathWithSemicolonOpensWhenBraced) {
  fs::create_directories(dir.file("shop;2024"));
  // The ';' in this folder name would cut an unbraced dbq value short.
  const std::string odd = dir.file("shop;2024") + "/Parvex.accdb";
  fs::copy_file(path, odd);
  ado::Connection cn;
  cn.SetConnectionString("driver={Microsoft Access Driver (*.mdb)};dbq=" + ado::ConnectionStringValue(odd) +
                         ";UID=admin;PWD=KBT384615");
  cn.Open();
  cn.Execute("Insert Into T Values( 1, 'there' )");
  cn.Close();
  // The row reached the copy at the full braced path.
  EXPECT_EQ(fixtures::SqliteFile(odd, false).Count("T"), 1);
}

}  // namespace
