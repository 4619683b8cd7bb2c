#include "ado/sqlite_journal_mode.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace ado::detail {

namespace {

struct FileEntry {
  int connections = 0;   // connections of the program that have it open
  bool changed = false;  // one of them committed a change to it
  // The marker, held while a connection of the program writes the file in
  // WAL, until the program's last connection to the file closes.
  std::unique_ptr<WalMarker> held;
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

// Counts a connection out; gives whether it was the program's last on the
// file and what the program did to it, and forgets the file then. The
// program's hold on the marker goes with it.
std::optional<FileEntry> CountOut(const std::string& key) {
  auto it = gFiles.find(key);
  if (it == gFiles.end() || --it->second.connections > 0) return std::nullopt;
  FileEntry last = std::move(it->second);
  gFiles.erase(it);
  last.held.reset();
  return last;
}

}  // namespace

FoundJournalMode::FoundJournalMode(const std::string& path) : key_(KeyOf(path)) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gFiles[key_].connections;
}

FoundJournalMode::~FoundJournalMode() {
  if (!open_) return;
  std::lock_guard<std::mutex> lock(gMutex);
  CountOut(key_);
}

std::unique_ptr<WalMarker> FoundJournalMode::MarkSwitch() { return WalMarker::Write(key_); }

void FoundJournalMode::WritesInWal() {
  std::lock_guard<std::mutex> lock(gMutex);
  FileEntry& entry = gFiles[key_];
  if (!entry.held) entry.held = WalMarker::Hold(key_);
}

void FoundJournalMode::Changed() {
  if (changed_) return;
  changed_ = true;
  std::lock_guard<std::mutex> lock(gMutex);
  gFiles[key_].changed = true;
}

void FoundJournalMode::Close(const std::function<bool()>& putBack, const std::function<bool()>& inWal) {
  if (!open_) return;
  open_ = false;
  std::lock_guard<std::mutex> lock(gMutex);
  const auto last = CountOut(key_);
  if (last && last->changed && WalMarker::Exists(key_) && putBack()) WalMarker::Remove(key_, inWal);
}

}  // namespace ado::detail
