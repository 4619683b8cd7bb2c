// What stops this user from writing a file of the embedded engine, asked of
// the connection before a run writes, and the source that every error of a
// connection names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ado/connection.h"
#include "ado/recordset.h"
#include "ado/write_access.h"
#include "fixtures/access_connection.h"
#include "fixtures/forked_program.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/ordinary_user.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using What = ado::WriteRefusal::What;

// The tests' own driver list, set before any connection asks the driver
// manager: "SQL Server" is the SQLite ODBC driver, and no Access driver is
// listed, whatever the host has.
[[maybe_unused]] const bool kDriverList = (fixtures::OdbcDriver::Get(), true);

// True when what occurs anywhere in text; an empty what always gives true, since find of an empty
// string returns 0.
bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Records a fatal failure naming the path when chmod does not return 0; as an ASSERT in a void
// helper it returns only from this helper, so the caller goes on.
void Mode(const std::string& path, unsigned mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

// A database in a folder of its own ("db"), everything writable by the
// ordinary user until a case locks some of it.
struct Files {
  // Members are initialised in declaration order (dir, then folder, then database), so folder can
  // be built from dir's path and database from folder.
  Files() : folder((dir.path() / "db").string()), database((fs::path(folder) / "Parvex.accdb").string()) {
    Mode(dir.path().string(), fixtures::kOpenFolderMode);
    fs::create_directory(folder);
    Mode(folder, fixtures::kOpenFolderMode);
    // The database is a SQLite file under an .accdb name, holding one table T that the forked run
    // below inserts into.
    fixtures::SqliteFile(database).Exec("CREATE TABLE T (A INTEGER)");
    Mode(database, fixtures::kOpenFileMode);
  }
  // This body runs before the dir member is destroyed, so no folder a case locked is still locked
  // then. Links are skipped, since chmod acts on what a link leads to rather than on the link.
  ~Files() {
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      if (entry.is_directory() && !entry.is_symlink()) ::chmod(entry.path().c_str(), fixtures::kOpenFolderMode);
  }
  // Creates database plus suffix, for example Parvex.accdb-wal, with some text in it, and sets it
  // to kLockedFileMode.
  void Beside(const std::string& suffix) {
    std::ofstream(database + suffix) << "left by a run of another user";
    Mode(database + suffix, fixtures::kLockedFileMode);
  }

  fixtures::TempDir dir;
  std::string folder;
  // A case may reassign this after moving the database, and expected then reads the new path.
  std::string database;
};

// The reasons, one a line: what, then the path.
std::string Described(const std::optional<ado::WriteRefusal>& r) {
  // No refusal gives the empty string, which is what the cases expecting nothing compare with.
  if (!r) return "";
  std::string out;
  for (const auto& reason : r->reasons) {
    const char* what = reason.what == What::kFile ? "file" : reason.what == What::kFolder ? "folder" : "beside";
    // Example: a kBeside reason for /d/Parvex.accdb-wal with ofARunGoingOn set becomes the line
    // "beside /d/Parvex.accdb-wal (a run going on)".
    out += std::string(what) + " " + reason.path + (reason.ofARunGoingOn ? " (a run going on)" : "") + "\n";
  }
  return out;
}

// arrange runs on fresh Files before the check and expected runs after it, so expected sees any
// path arrange changed.
struct AccessCase {
  const char* name;
  std::function<std::string(Files&)> arrange;  // gives the path to check
  std::function<std::string(const Files&)> expected;  // the reasons, as Described
};

class WriteAccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(WriteAccessTest, NamesWhatThisUserMayNotWrite) {
  const AccessCase& c = GetParam();
  // The files and the modes arrange sets are made here, outside the run as the ordinary user that
  // follows.
  Files files;
  const std::string path = c.arrange(files);
  // Only the connection and its check run as the ordinary user, so permissions are judged for that
  // user; the lambda's string comes back as run.result.
  const auto run = fixtures::RunAsOrdinaryUser(files.dir.file("stderr.txt"), [&] {
    ado::Connection cn;
    cn.SetConnectionString(fixtures::AccessConnectionString(path));
    // CheckWritable is asked only after Open, of the connection for path, which may be a link.
    cn.Open();
    return Described(cn.CheckWritable());
  });
  ASSERT_TRUE(run.endedWell) << run.err;
  EXPECT_EQ(run.result, c.expected(files));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteAccessTest,
    ::testing::Values(
        AccessCase{"Writable", [](Files& f) { return f.database; }, [](const Files&) { return std::string(); }},
        AccessCase{"FileReadOnly",
                   [](Files& f) {
                     // Only the file is locked and the folder stays open, so the one reason
                     // expected is the file.
                     Mode(f.database, fixtures::kLockedFileMode);
                     return f.database;
                   },
                   [](const Files& f) { return "file " + f.database + "\n"; }},
        AccessCase{"FolderOfAnotherUser",
                   [](Files& f) {
                     // Locking the folder alone gives one folder reason that names the folder, not
                     // the file inside it.
                     Mode(f.folder, fixtures::kLockedFolderMode);
                     return f.database;
                   },
                   [](const Files& f) { return "folder " + f.folder + "\n"; }},
        AccessCase{"FileAndFolderBoth",
                   [](Files& f) {
                     // With both locked, both reasons come, the file's before the folder's, each
                     // on its own line.
                     Mode(f.database, fixtures::kLockedFileMode);
                     Mode(f.folder, fixtures::kLockedFolderMode);
                     return f.database;
                   },
                   [](const Files& f) { return "file " + f.database + "\nfolder " + f.folder + "\n"; }},
        // The marker is no reason to refuse: a run only removes a marker it
        // did not make, which the folder allows.
        AccessCase{"EveryFileBesideIt",
                   [](Files& f) {
                     // Four files are left beside the database but only three are expected, in the
                     // order journal, wal, shm.
                     for (const char* s : {"-journal", "-wal", "-shm", "-corrisel-wal"}) f.Beside(s);
                     return f.database;
                   },
                   [](const Files& f) {
                     std::string out;
                     for (const char* s : {"-journal", "-wal", "-shm"}) out += "beside " + f.database + s + "\n";
                     return out;
                   }},
        AccessCase{"MarkerOfAnotherUserAlone",
                   [](Files& f) {
                     f.Beside("-corrisel-wal");
                     return f.database;
                   },
                   [](const Files&) { return std::string(); }},
        // Through a link, the files beside the real file are the ones asked
        // about; files beside the link are no concern of the engine's.
        AccessCase{"LogBesideTheRealFileOfALink",
                   [](Files& f) {
                     // The link is made in the temp folder, outside db, and leads to the database
                     // there.
                     const std::string link = f.dir.file("Link.accdb");
                     fs::create_symlink(f.database, link);
                     f.Beside("-wal");
                     std::ofstream(link + "-shm") << "beside the link";
                     Mode(link + "-shm", fixtures::kLockedFileMode);
                     return link;
                   },
                   [](const Files& f) { return "beside " + f.database + "-wal\n"; }},
        AccessCase{"WritableFileBesideIt",
                   [](Files& f) {
                     // Beside locks the -wal; reopening it here leaves a file beside that this
                     // user may write, which gives no reason.
                     f.Beside("-wal");
                     Mode(f.database + "-wal", fixtures::kOpenFileMode);
                     return f.database;
                   },
                   [](const Files&) { return std::string(); }},
        AccessCase{"LinkIntoAFolderOfAnotherUser",
                   [](Files& f) {
                     const std::string link = f.dir.file("Link.accdb");
                     fs::create_symlink(f.database, link);
                     // The folder reason names the locked folder of the real file, not the temp
                     // folder that holds the link.
                     Mode(f.folder, fixtures::kLockedFolderMode);
                     return link;
                   },
                   [](const Files& f) { return "folder " + f.folder + "\n"; }},
        AccessCase{"LinkFromAFolderOfAnotherUser",
                   [](Files& f) {
                     const std::string link = (fs::path(f.folder) / "Link.accdb").string();
                     // The database moves out to the temp folder, so the locked db folder then
                     // holds only the link, which gives no reason.
                     fs::rename(f.database, f.dir.file("Parvex.accdb"));
                     f.database = f.dir.file("Parvex.accdb");
                     fs::create_symlink(f.database, link);
                     Mode(f.folder, fixtures::kLockedFolderMode);
                     return link;
                   },
                   [](const Files&) { return std::string(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteAccess, RefusalNamesTheLinkAndTheFileItLeadsTo) {
  ado::WriteRefusal r;
  // file and realFile differ, so both texts name the link and the file it leads to.
  r.file = "/a/Link.accdb";
  r.realFile = "/b/Parvex.accdb";
  // Each reason is an aggregate of what, path and an errno; two reasons give two lines of the Thai
  // text, each starting with the same heading.
  r.reasons = {{What::kFolder, "/b", EACCES}, {What::kBeside, "/b/Parvex.accdb-wal", EACCES}};
  EXPECT_EQ(r.Thai(),
            "ไม่สามารถเขียนไฟล์ /a/Link.accdb (ซึ่งชี้ไปยัง /b/Parvex.accdb) ได้: ผู้ใช้นี้ไม่มีสิทธิ์เขียนโฟลเดอร์ /b "
            "ซึ่งเป็นที่ที่โปรแกรมต้องสร้างไฟล์ journal ของฐานข้อมูลไว้ข้างไฟล์นี้\n"
            "ไม่สามารถเขียนไฟล์ /a/Link.accdb (ซึ่งชี้ไปยัง /b/Parvex.accdb) ได้: ผู้ใช้นี้ไม่มีสิทธิ์เขียนไฟล์ "
            "/b/Parvex.accdb-wal ที่อยู่ข้างไฟล์นี้ (อาจค้างจากการทำงานของผู้ใช้อื่น) "
            "ให้ผู้ใช้ที่เป็นเจ้าของไฟล์นั้นเปิดโปรแกรมทำงานกับไฟล์นี้หนึ่งครั้ง "
            "หรือให้ผู้ดูแลระบบเปลี่ยนเจ้าของไฟล์นั้นเป็นผู้ใช้นี้");
  EXPECT_TRUE(Has(r.English(), "Cannot write /a/Link.accdb (a link to /b/Parvex.accdb): this user may not write its "
                               "folder /b"))
      << r.English();
  // With realFile equal to file, the texts leave out the part about a link.
  r.realFile = r.file;
  // EROFS gives the read-only file system wording instead of the wording about this user's rights
  // that EACCES gives above.
  r.reasons = {{What::kFile, r.file, EROFS}};
  EXPECT_EQ(r.Thai(), "ไม่สามารถเขียนไฟล์ /a/Link.accdb ได้: ไฟล์นี้ อยู่ในระบบไฟล์ที่อ่านได้อย่างเดียว");
  EXPECT_EQ(r.English(), "Cannot write /a/Link.accdb: the file is on a read-only file system.");
}

TEST(WriteAccess, AFileBesideItOfARunGoingOnIsNamedSo) {
  ado::WriteRefusal r;
  r.file = r.realFile = "/b/Parvex.accdb";
  // The fourth value sets ofARunGoingOn, which turns the text into one saying another run is
  // writing now and to try again later.
  r.reasons = {{What::kBeside, "/b/Parvex.accdb-wal", EACCES, true}};
  EXPECT_EQ(r.Thai(),
            "ไม่สามารถเขียนไฟล์ /b/Parvex.accdb ได้: การทำงานอีกรายการหนึ่งของโปรแกรมกำลังเขียนไฟล์นี้อยู่ในขณะนี้ "
            "(ไฟล์ /b/Parvex.accdb-wal ที่อยู่ข้างไฟล์นี้ ซึ่งผู้ใช้นี้ไม่มีสิทธิ์เขียน เป็นของการทำงานนั้น) "
            "ให้ลองใหม่เมื่อการทำงานนั้นเสร็จแล้ว");
  EXPECT_EQ(r.English(),
            "Cannot write /b/Parvex.accdb: another run of the program is writing the file now (/b/Parvex.accdb-wal "
            "beside it, which this user may not write, is that run's): try again when it has finished.");
}

// A run of the program in a process of its own writes the file in WAL and
// holds its marker; a log beside the file that this user may not write is
// that run's, and named so. Once the run has ended, the same log is one left
// behind.
TEST(WriteAccess, AFileBesideTheDatabaseOfARunGoingOnIsThatRunsNotOneLeft) {
  Files files;
  // The lambda runs in a process of its own with its own connection, so the lock and the files
  // beside the database belong to another process than the check.
  fixtures::ForkedProgram run(files.dir.file("run.txt"), [&](fixtures::ForkedProgram& me) {
    ado::Connection cn;
    cn.SetConnectionString(fixtures::AccessConnectionString(files.database));
    cn.Open();
    cn.Execute("Insert Into T Values( 1 )");
    cn.Execute("Insert Into T Values( 2 )");  // in WAL from here
    // Pause holds the child with its connection still open, so both files beside the database stay
    // while the parent checks.
    me.Pause();
    cn.Close();
  });
  ASSERT_TRUE(run.WaitUntilPaused()) << run.Err();
  ASSERT_TRUE(fs::exists(files.database + "-wal"));
  ASSERT_TRUE(fs::exists(files.database + "-corrisel-wal"));
  // Locks the run's -wal so the ordinary user may not write it.
  Mode(files.database + "-wal", fixtures::kLockedFileMode);
  // Calls CheckWriteAccess on the path directly, with no connection, as the ordinary user; the
  // same check runs while the run is paused and after it is killed.
  auto check = [&] {
    return fixtures::RunAsOrdinaryUser(files.dir.file("stderr.txt"),
                                       [&] { return Described(ado::CheckWriteAccess(files.database)); });
  };
  const auto during = check();
  ASSERT_TRUE(during.endedWell) << during.err;
  EXPECT_EQ(during.result, "beside " + files.database + "-wal (a run going on)\n");

  // The run is gone, killed where it was: what it left is left behind.
  run.Kill();
  // The same locked -wal now gives a reason without "(a run going on)".
  const auto after = check();
  ASSERT_TRUE(after.endedWell) << after.err;
  EXPECT_EQ(after.result, "beside " + files.database + "-wal\n");
}

TEST(WriteAccess, AMissingFileIsLeftToTheOpen) {
  fixtures::TempDir dir;
  // CheckWriteAccess gives an empty optional for a path where no file exists, so EXPECT_FALSE
  // holds.
  EXPECT_FALSE(ado::CheckWriteAccess(dir.file("nowhere.accdb")));
}

// Every error of a connection names its database once, whichever step
// raised it, and keeps its kind.
struct SourceCase {
  const char* name;
  std::function<void(ado::Connection&)> fail;
};

class ErrorSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ErrorSourceTest, EmbeddedErrorNamesTheFileOnce) {
  fixtures::TempDir dir;
  const std::string path = dir.file("Parvex.accdb");
  // The second row holds the smallest 64-bit integer, written as -9223372036854775807 - 1 because
  // 9223372036854775808 does not fit; SQLite reports abs of it as an integer overflow error.
  fixtures::SqliteFile(path).Exec("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1), (-9223372036854775807 - 1)");
  ado::Connection cn;
  cn.SetConnectionString(fixtures::AccessConnectionString(path));
  cn.Open();
  try {
    GetParam().fail(cn);
    FAIL() << "no error";
  } catch (const ado::Error& e) {
    const std::string text = e.what();
    // The file must be named exactly once: a first match, then none from the position after it.
    const auto at = text.find("(file: " + path + ")");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("(file: " + path + ")", at + 1), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ErrorSourceTest,
    ::testing::Values(SourceCase{"Execute", [](ado::Connection& cn) { cn.Execute("DELETE FROM Missing"); }},
                      SourceCase{"Query", [](ado::Connection& cn) { cn.Query("SELECT B FROM T", false); }},
                      SourceCase{"NextRow",
                                 [](ado::Connection& cn) {
                                   ado::Recordset rs;
                                   // abs(A) fails only on the row holding the smallest integer, so
                                   // the error comes from stepping through rows, not from
                                   // preparing the statement.
                                   rs.Open("SELECT abs(A) FROM T", cn);
                                   while (!rs.Eof()) rs.MoveNext();
                                 }},
                      SourceCase{"InsideATransaction",
                                 [](ado::Connection& cn) {
                                   // The failing insert runs inside the transaction BeginTrans
                                   // opened, which is still open when the error is raised.
                                   cn.BeginTrans();
                                   cn.Execute("INSERT INTO Missing VALUES (1)");
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorSource, AnErrorThatNamesTheFileAlreadyIsLeftAsItIs) {
  fixtures::TempDir dir;
  const std::string path = dir.file("nowhere.accdb");
  ado::Connection cn;
  cn.SetConnectionString(fixtures::AccessConnectionString(path));
  try {
    cn.Open();
    FAIL() << "opened a missing file";
  } catch (const ado::Error& e) {
    // The message for a missing file already holds its path; the exact comparison shows no "(file:
    // ...)" is added.
    EXPECT_EQ(std::string(e.what()), "Could not find file '" + path + "'.");
  }
}

TEST(ErrorSource, AFailureOfTheDatabaseStaysOneAndIsNamedOnce) {
  fixtures::TempDir dir;
  const std::string path = dir.file("Parvex.accdb");
  fixtures::SqliteFile(path).Exec("CREATE TABLE T (A INTEGER)");
  fixtures::SqliteFile other(path);
  // BEGIN IMMEDIATE takes the write lock at once, so cn's insert has to wait for it.
  other.Exec("BEGIN IMMEDIATE");
  ado::Connection cn;
  // A CommandTimeout of 1 keeps that wait short, so the insert ends in a failure rather than
  // waiting on.
  cn.CommandTimeout = 1;
  cn.SetConnectionString(fixtures::AccessConnectionString(path));
  cn.Open();
  try {
    cn.Execute("INSERT INTO T VALUES (1)");
    FAIL() << "wrote past another writer's lock";
  } catch (const ado::DatabaseFailure& e) {
    // The wait's own message names the file already: not named twice.
    EXPECT_TRUE(Has(e.what(), "another program is writing " + path)) << e.what();
    EXPECT_FALSE(Has(e.what(), "(file: ")) << e.what();
    // A nonzero sqliteCode shows the failure kept SQLite's own result code.
    EXPECT_NE(e.codes().sqliteCode, 0);
  }
  other.Exec("ROLLBACK");
}

TEST(ErrorSource, OdbcErrorNamesTheDatabaseAndServer) {
  const auto& driver = fixtures::OdbcDriver::Get();
  if (!driver.available()) GTEST_SKIP() << "the SQLite ODBC driver is not installed";
  fixtures::TempDir dir;
  const std::string path = dir.file("Parvex.db");
  fixtures::SqliteFile(path).Exec("CREATE TABLE T (A INTEGER)");
  ado::Connection cn;
  cn.SetConnectionString(fixtures::OdbcDriver::ConnectionString(path));
  cn.Open();
  try {
    cn.Execute("DELETE FROM Missing");
    FAIL() << "no error";
  } catch (const ado::Error& e) {
    // Over ODBC the error names the database path and the server, localhost here.
    EXPECT_TRUE(Has(e.what(), "(database: " + path + " on server localhost)")) << e.what();
  }
}

}  // namespace
