#include "ado/sqlite_journal_mode.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace ado::detail {

namespace {

struct FileEntry {
  int connections = 0;        // connections of the program that have it open
  bool switchedToWal = false;  // the program switched it from rollback-journal mode
};

std::mutex gMutex;
std::map<std::string, FileEntry> gFiles;

std::string KeyOf(const std::string& path) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  if (!ec) return canonical.string();
  auto absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

// An entry with no connection and no switch to remember says nothing.
void ForgetIfIdle(std::map<std::string, FileEntry>::iterator it) {
  if (it->second.connections == 0 && !it->second.switchedToWal) gFiles.erase(it);
}

}  // namespace

FoundJournalMode::FoundJournalMode(const std::string& path) : key_(KeyOf(path)) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gFiles[key_].connections;
}

FoundJournalMode::~FoundJournalMode() {
  if (!open_) return;
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gFiles.find(key_);
  if (it == gFiles.end()) return;
  --it->second.connections;
  ForgetIfIdle(it);
}

void FoundJournalMode::SwitchedToWal() {
  std::lock_guard<std::mutex> lock(gMutex);
  gFiles[key_].switchedToWal = true;
}

void FoundJournalMode::Close(const std::function<bool()>& putBack) {
  if (!open_) return;
  open_ = false;
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gFiles.find(key_);
  if (it == gFiles.end()) return;
  FileEntry& file = it->second;
  if (--file.connections == 0 && file.switchedToWal && putBack()) file.switchedToWal = false;
  ForgetIfIdle(it);
}

}  // namespace ado::detail
