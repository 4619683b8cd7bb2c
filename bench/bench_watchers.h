#pragma once
// What the transfer bench watches beside the transfer: the size of the
// Parvex log file, and another program writing the same database.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// The largest size the file reached, sampled every 2 ms from a thread.
class FileSizeWatch {
 public:
  explicit FileSizeWatch(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        Sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      Sample();
    });
  }
  ~FileSizeWatch() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::uintmax_t Largest() const { return largest_; }

 private:
  void Sample() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    if (!ec) largest_ = std::max<std::uintmax_t>(largest_, size);
  }
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uintmax_t> largest_{0};
  std::thread thread_;
};

// Another program on the same database: a connection of its own that
// commits one row into `table` every 2 ms with a busy timeout of 30 s
// (SQLite's own busy handler, whose sleeps grow to 100 ms), and notes how
// long each commit took and whether it was refused.
class OtherWriter {
 public:
  OtherWriter(const std::string& path, std::string table) : table_(std::move(table)) {
    thread_ = std::thread([this, path] { Run(path); });
  }
  ~OtherWriter() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  void Print() const {
    std::vector<double> w = waitsMs_;
    std::sort(w.begin(), w.end());
    const auto at = [&](double q) { return w.empty() ? 0.0 : w[static_cast<std::size_t>(q * (w.size() - 1))]; };
    std::printf("  another program: %zu commits, %d refused, wait p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                w.size(), refused_, at(0.5), at(0.99), w.empty() ? 0.0 : w.back());
  }
  double MaxMs() const { return waitsMs_.empty() ? 0.0 : *std::max_element(waitsMs_.begin(), waitsMs_.end()); }
  int Refused() const { return refused_; }

 private:
  void Run(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      ++refused_;
      sqlite3_close(db);
      return;
    }
    sqlite3_busy_timeout(db, 30000);
    const std::string sql = "INSERT INTO " + table_ + " VALUES( 1 )";
    while (!stop_) {
      const auto start = std::chrono::steady_clock::now();
      const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      const auto end = std::chrono::steady_clock::now();
      if (rc != SQLITE_OK) ++refused_;
      else waitsMs_.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sqlite3_close(db);
  }

  std::string table_;
  std::atomic<bool> stop_{false};
  std::vector<double> waitsMs_;
  int refused_ = 0;
  std::thread thread_;
};

}  // namespace bench
