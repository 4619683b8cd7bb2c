// The setup's registration of the FreeTDS driver under the name "SQL Server":
// the entry it writes names a driver library that exists. (The other tests
// reach SQL Server mode through the SQLite ODBC driver in a list of their own.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

struct ShellRun {
  int status = -1;
  std::string out;
};

ShellRun Shell(const std::string& command) {
  ShellRun r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  r.status = ::pclose(p);
  return r;
}

std::string Script() { return std::string(CORRISEL_SOURCE_DIR) + "/scripts/register_sql_server_driver.sh"; }

// The value of `key=` in the text, or "".
std::string ValueOf(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

TEST(SqlServerDriverSetup, EntryNamesTheDriverByAPathThatExists) {
  const ShellRun r = Shell("bash '" + Script() + "' --print");
  if (r.status != 0 && r.out.find("is not installed") != std::string::npos)
    GTEST_SKIP() << "tdsodbc is not installed on this machine (scripts/setup.sh installs it): " << r.out;
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("[SQL Server]\n", 0), 0u) << r.out;
  const std::string driver = ValueOf(r.out, "Driver");
  ASSERT_FALSE(driver.empty()) << r.out;
  EXPECT_TRUE(std::filesystem::path(driver).is_absolute()) << driver;
  EXPECT_TRUE(std::filesystem::is_regular_file(driver)) << driver;
  EXPECT_EQ(r.out.find('@'), std::string::npos) << "a placeholder was left: " << r.out;
}

// After the setup, the system's driver list has "SQL Server", and the library
// it names is there.
TEST(SqlServerDriverSetup, SystemListHasTheDriverAfterSetup) {
  const ShellRun r = Shell("env -u ODBCSYSINI -u ODBCINSTINI odbcinst -q -d -n 'SQL Server'");
  if (r.status != 0)
    GTEST_SKIP() << "no \"SQL Server\" driver in the system list (scripts/setup.sh registers it): " << r.out;
  std::string driver = ValueOf(r.out, "Driver");
  ASSERT_FALSE(driver.empty()) << r.out;
  if (!std::filesystem::path(driver).is_absolute())
    GTEST_SKIP() << "registered by another installer under a bare library name: " << driver;
  EXPECT_TRUE(std::filesystem::is_regular_file(driver)) << driver;
}

}  // namespace
