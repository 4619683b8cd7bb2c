// One whole transfer through the button on generated databases, timed pass
// by pass: a brand price list of N rows in numbered tables of 10,000 (half
// matching existing parts, half new, in turn; some with alternates, a few duplicates
// with another price so that the second pass and the listing run) and a
// "V.31" Parvex database with N parts. The same end state is then written
// with set-based SQL (one transaction per phase) on copies of the same files,
// both end states are compared table by table, and the times are set side by
// side. Run by hand:
//   build/bench/transfer_bench [--statements] [--analyze] [--label LABEL] [N ...]   (default 10000 40000)
// With --statements it also prints the statement kinds that took longest.
// --label times the transfer on a Parvex database of another schema label
// ("P.45 (Bar)", "P.68 (Bar)", ...); the set-based baseline exists for "V.31"
// only, so for another label the port is timed alone and the summary gives
// ratio=none and same=none.
// The generated databases have no planner statistics, as a user's database
// usually has none: the engine gathers its own when the transfer opens them,
// inside the timed transfer. --analyze runs a full ANALYZE on them first.
// --other-writer runs another program beside the port's transfer, committing
// a row every 2 ms into a table of its own (emptied again before the end
// states are compared), and prints how long its commits waited.
// --batch B,E,P sets the engine's batch timing in milliseconds: an outer
// transaction of B, a pause of P once every E (see ado/batch_timing.h).
// --as-found [--label L] [ROWS] times a shop's database as found instead
// (fixtures/shop_as_found.h: side tables of a few rows, only the parts
// table's PartID, FPartNO, PartNO and Kind indexed; planner statistics of
// the parts table taken before its part numbers were filled in, which give
// the right row count but say that every part shares one part number, and
// kinds as four kinds give them) beside the same database fully indexed,
// without statistics: a list of ROWS rows (default 10000) into a shop of 300
// parts and into one of 200,000, each database as found and fully indexed,
// with a check that both end states hold the same rows. Targets: as found
// at most 1.3 times the fully indexed time, and at most 1.5 times the time
// into the small shop in the large one. --shops A,B,... sets the shops' sizes. Its
// last line:
//   as_found label=<L> rows=<ROWS> <shop>: indexed=<s> found=<s> ratio=<found/indexed> ... growth=<found time
//     at the largest shop / at the smallest> same=<yes|no> log_mb=<largest Parvex log>
// Each transfer runs once more on copies of the same files kept in
// rollback-journal mode throughout (bench/rollback_journal.h), as in a folder
// where WAL cannot work; its time is set beside the WAL one (target: at most
// twice it) and its end state checked against the WAL one.
// The last line sums the run up for scripts:
//   whole rows/s <N1>=<rows/s> <N2>=<rows/s> ratio=<largest port/baseline> growth=<time N2 / time N1> same=<yes|no>
//     base_growth=<baseline time N2 / time N1> log_mb=<largest size of the Parvex log during the port's runs>
//     journal_ratio=<largest rollback-journal time / WAL time> journal_same=<yes|no>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fixtures/pricelist_db.h"
#include "fixtures/parvex_db.h"
#include "fixtures/shop_as_found.h"
#include "fixtures/temp_dir.h"
#include "fixtures/transfer_parts.h"
#include "fixtures/transfer_workload.h"
#include "frame/frame.h"
#include "ado/batch_timing.h"
#include "bench_watchers.h"
#include "end_state_compare.h"
#include "rollback_journal.h"
#include "set_based_baseline.h"
#include "transfer/transfer.h"

using namespace fixtures;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kChunkRows = 10000;

bool gProfileStatements = false;  // --statements
bool gAnalyze = false;            // --analyze
bool gOtherWriter = false;        // --other-writer
bool gAsFound = false;            // --as-found
std::vector<int> gShops = {300, 200000};  // --shops
std::string gLabel = "V.31";      // --label
constexpr const char* kBaselineLabel = "V.31";

std::string PartNo(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "P%06d", i);
  return buf;
}

// Shows nothing; notes when each pass begins and how long the new-part
// insertion runs inside the passes, from the progress texts.
class TimingHost : public corrisel::FormHost {
 public:
  void ShowMessage(const corrisel::frmBrisvale&, const std::string& text, int) override { messages.push_back(text); }
  void ProcessEvents(corrisel::frmBrisvale& f) override {
    const auto now = Clock::now();
    const std::string& qty = f.txtQTY.Text;
    const bool inserting = qty.rfind("กำลังเพิ่มข้อมูลใหม่  ", 0) == 0 && qty.find('_') != std::string::npos;
    if (wasInserting) insertSeconds += std::chrono::duration<double>(now - last).count();
    wasInserting = inserting;
    last = now;
    if (qty == lastText) return;
    if (qty.rfind("กำลังย้ายข้อมูล  ", 0) == 0 || qty.rfind("กำลังครวจสอบข้อมูล  ", 0) == 0)
      passStarts.push_back(now);
    lastText = qty;
  }

  std::vector<std::string> messages;
  std::vector<Clock::time_point> passStarts;  // first pass, check, second pass, listing
  double insertSeconds = 0;

 private:
  Clock::time_point last = Clock::now();
  bool wasInserting = false;
  std::string lastText;
};

struct Generated {
  long rows = 0;      // price-list rows
  long matching = 0;  // rows of existing parts
  long fresh = 0;     // rows of new parts
  long alternates = 0;
};

// A list of n rows into a shop of `shopParts` parts (n of them by default).
// Half the rows name an existing part (part i modulo the shop's size).
Generated Generate(const std::string& priceList, const std::string& parvex, const ParvexOptions& o, int n,
                   int shopParts = 0) {
  if (shopParts <= 0) shopParts = n;
  const int firstNew = std::max(n, shopParts);
  Generated g;
  std::map<int, std::vector<PriceRow>> chunks;
  for (int i = 0; i < n; ++i) {
    PriceRow r;
    r.Kind = "G";
    r.EName = "PART NAME " + std::to_string(i);
    r.TName = "ชื่ออะไหล่ " + std::to_string(i);
    r.Model[0] = "IMPREZA";
    r.Model[1] = "FORESTER";
    r.Description = "DESC";
    r.Import = "J";
    if (i % 2 == 0) {
      // An existing part; every hundredth one repeats the row before it at
      // another price, which the price check then reports.
      const bool repeat = i % 200 == 198;
      const int part = (repeat ? i - 2 : i) % shopParts;
      r.PartNO = PartNo(part);
      r.Price = 100 + (part % 50) + (repeat ? 7 : 0);
      r.Sale = r.Price + 10;
      ++g.matching;
    } else {
      r.PartNO = PartNo(firstNew + i);
      r.Price = 200 + (i % 50);
      r.Sale = 0;
      if (i % 10 == 1) {
        r.AKind[0] = "K";
        r.AltNO[0] = "A" + PartNo(i);
        r.AltNO[1] = "B" + PartNo(i);
        g.alternates += 2;
      }
      ++g.fresh;
    }
    chunks[i / kChunkRows + 1].push_back(r);
  }
  g.rows = n;
  BuildPriceList(priceList, chunks);

  BuildParvex(parvex, o);
  SqliteFile db(parvex, false);
  std::vector<PartRow> parts;
  parts.reserve(static_cast<std::size_t>(shopParts));
  for (int i = 0; i < shopParts; ++i)
    parts.push_back({i + 1, "G", PartNo(i), 90.0 + (i % 50), 95.0 + (i % 50), 0, "OLD", "เก่า", "OLD", ""});
  AddParts(db, o, parts);
  AddPartCopies(db, o, parts);
  SetPartCounters(db, o, shopParts + 1000);
  db.Exec("CREATE TABLE OtherProgram (N INTEGER)");
  if (gAnalyze) {
    // Full statistics gathered beforehand, instead of the engine's sampled ones.
    db.Exec("ANALYZE");
    SqliteFile(priceList, false).Exec("ANALYZE");
  }
  return g;
}

// The statement with its literals blanked out, so that statements of one
// kind add up.
std::string Shape(const std::string& sql) {
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quoted) {
      if (c == '\'' && i + 1 < sql.size() && sql[i + 1] == '\'') ++i;
      else if (c == '\'') { quoted = false; out += "'?'"; }
      continue;
    }
    if (c == '\'') { quoted = true; continue; }
    if (c >= '0' && c <= '9' && (out.empty() || !std::isalnum(static_cast<unsigned char>(out.back())))) {
      while (i + 1 < sql.size() && ((sql[i + 1] >= '0' && sql[i + 1] <= '9') || sql[i + 1] == '.')) ++i;
      out += '#';
      continue;
    }
    out += c;
  }
  return out.size() > 110 ? out.substr(0, 110) + "..." : out;
}

// Time from each statement to the next one, added up by statement shape: the
// statement's own run plus the program's work until the next statement.
struct StatementTimes {
  void Note(const std::string& sql) {
    const auto now = Clock::now();
    if (!current.empty()) {
      auto& e = byShape[current];
      e.first += std::chrono::duration<double>(now - since).count();
      ++e.second;
    }
    current = Shape(sql);
    since = now;
  }
  void Print(std::size_t top) const {
    std::vector<std::pair<std::string, std::pair<double, long>>> v(byShape.begin(), byShape.end());
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    for (std::size_t i = 0; i < v.size() && i < top; ++i)
      std::printf("    %7.2f s %8ld x %8.1f us  %s\n", v[i].second.first, v[i].second.second,
                  1e6 * v[i].second.first / static_cast<double>(v[i].second.second), v[i].first.c_str());
  }
  std::map<std::string, std::pair<double, long>> byShape;
  std::string current;
  Clock::time_point since;
};


double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void Line(const char* what, double rows, double seconds) {
  std::printf("  %-34s %8.0f rows %8.2f s %10.0f rows/s\n", what, rows, seconds, seconds > 0 ? rows / seconds : 0.0);
}

double Ratio(double port, double baseline) { return baseline > 0 ? port / baseline : 0.0; }

void Compare(const char* what, double port, double baseline) {
  std::printf("  %-34s port %8.3f s  baseline %8.3f s  ratio %7.2f\n", what, port, baseline, Ratio(port, baseline));
}

struct RunResult {
  double seconds = 0;        // the port's whole transfer
  double baseSeconds = 0;    // the baseline's whole transfer
  double logMb = 0;          // the largest size of the Parvex log during the port's transfer
  double ratio = 0;          // port / baseline, whole transfer
  bool same = false;
  bool compared = false;     // a baseline ran
  double journalRatio = 0;   // the port in rollback-journal mode / in WAL
  bool journalSame = false;  // both modes ended with the same rows
};

double TimedClick(const std::string& folder, const std::string& priceList, const std::string& parvex, double& logMb,
                  std::string& message);

RunResult Run(int n) {
  TempDir dir;
  ParvexOptions o;
  o.label = gLabel;
  const std::string parvex = dir.file("Parvex.accdb");
  const std::string priceList = dir.file("PriceList_SUBARU.mdb");
  const auto g0 = Clock::now();
  const Generated g = Generate(priceList, parvex, o, n);
  const double generateSeconds = Seconds(g0, Clock::now());
  const std::string parvexCopy = dir.file("Parvex_baseline.accdb");
  const std::string priceListCopy = dir.file("PriceList_baseline.mdb");
  std::filesystem::copy_file(parvex, parvexCopy);
  std::filesystem::copy_file(priceList, priceListCopy);
  const std::string journalDir = dir.file("rollback_journal");
  std::filesystem::create_directory(journalDir);
  const std::string parvexJournal = bench::RollbackJournalCopy(parvex, journalDir + "/Parvex.accdb");
  const std::string priceListJournal = bench::RollbackJournalCopy(priceList, journalDir + "/PriceList_SUBARU.mdb");

  TimingHost host;
  corrisel::frmBrisvale f(host);
  LoadFormForTransfer(f, dir.path().string(), priceList, parvex);

  StatementTimes times;
  if (gProfileStatements)
    f.connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { times.Note(sql); };
  bench::FileSizeWatch logSize(parvex + "-wal");
  std::unique_ptr<bench::OtherWriter> other;
  if (gOtherWriter) other = std::make_unique<bench::OtherWriter>(parvex, "OtherProgram");
  const auto start = Clock::now();
  corrisel::cmdUpDate_Click(f);
  const auto end = Clock::now();
  if (other) {
    other->Stop();
    other->Print();
    SqliteFile(parvex, false).Exec("DELETE FROM OtherProgram");
  }
  logSize.Stop();
  const double logMb = static_cast<double>(logSize.Largest()) / (1024.0 * 1024.0);

  SqliteFile check(priceList, false);
  const long differences = check.Count("PriceListAll");
  std::printf("%s, N = %d%s (%ld matching, %ld new, %ld alternates; generated in %.1f s): %s\n", o.label.c_str(), n,
              gAnalyze ? ", analyzed" : "", g.matching, g.fresh,
              g.alternates, generateSeconds, host.messages.empty() ? "(no message)" : host.messages.back().c_str());
  const auto& s = host.passStarts;
  auto at = [&](std::size_t i) { return i < s.size() ? s[i] : end; };
  bench::PhaseSeconds port;
  port.firstPass = Seconds(at(0), at(1));
  port.priceCheck = Seconds(at(1), at(2));
  if (s.size() >= 4) {
    port.secondPass = Seconds(at(2), at(3));
    port.finalCheck = Seconds(at(3), end);
  }
  port.whole = Seconds(start, end);
  Line("first pass (update + insertion)", g.rows, port.firstPass);
  Line("  of which new-part insertion", static_cast<double>(g.fresh + g.alternates), host.insertSeconds);
  Line("price check into PriceListAll", g.rows, port.priceCheck);
  if (s.size() >= 4) {
    Line("second pass over PriceListAll", differences, port.secondPass);
    Line("final price check and listing", g.rows, port.finalCheck);
  }
  Line("whole transfer", g.rows, port.whole);
  std::printf("  largest Parvex log: %.1f MB\n", logMb);
  std::printf("  grid rows listed: %s\n", f.msgDetail.TextMatrix(1, 1).empty() ? "none" : "yes");
  if (gProfileStatements) {
    std::printf("  slowest statement kinds (time until the next statement):\n");
    times.Print(15);
  }

  // The same transfer on the same files in rollback-journal mode.
  double journalLogMb = 0;
  std::string journalMessage;
  const double journalSeconds = TimedClick(journalDir, priceListJournal, parvexJournal, journalLogMb, journalMessage);
  bool journalSame = false;
  {
    SqliteFile a(parvex, false), b(parvexJournal, false), c(priceList, false), d(priceListJournal, false);
    journalSame = bench::SameRows(a.handle(), b.handle(), "Parvex") && bench::SameRows(c.handle(), d.handle(), "price list");
  }
  const double journalRatio = Ratio(journalSeconds, port.whole);
  std::printf("  %-34s %8.0f rows %8.2f s  %.2f times WAL  %s, %s\n", "whole, rollback-journal mode", double(g.rows),
              journalSeconds, journalRatio, journalMessage.c_str(),
              journalSame ? "the same rows as in WAL" : "rows DIFFERENT from WAL");

  if (o.label != kBaselineLabel) {
    std::printf("  no set-based baseline for %s (it is written for %s only): the port is timed alone\n",
                o.label.c_str(), kBaselineLabel);
    std::fflush(stdout);
    return {port.whole, 0.0, logMb, 0.0, false, false, journalRatio, journalSame};
  }

  // The same end state, set-based, on the copies; then both end states side by
  // side. The copies get full statistics before the baseline's clock starts,
  // so that its set-based plans are the best the engine finds.
  SqliteFile(parvexCopy, false).Exec("ANALYZE");
  SqliteFile(priceListCopy, false).Exec("ANALYZE");
  const bench::PhaseSeconds base = bench::RunSetBasedBaseline(parvexCopy, priceListCopy);
  Compare("first pass", port.firstPass, base.firstPass);
  Compare("price check", port.priceCheck, base.priceCheck);
  Compare("second pass", port.secondPass, base.secondPass);
  Compare("final check", port.finalCheck, base.finalCheck);
  Compare("whole transfer", port.whole, base.whole);
  bool same = false;
  {
    SqliteFile a(parvex, false), b(parvexCopy, false), c(priceList, false), d(priceListCopy, false);
    const bool sameParvex = bench::SameRows(a.handle(), b.handle(), "Parvex");
    const bool samePriceList = bench::SameRows(c.handle(), d.handle(), "price list");
    same = sameParvex && samePriceList;
  }
  std::printf("  end states: %s\n", same ? "the same rows in every table" : "DIFFERENT");
  std::fflush(stdout);
  return {port.whole, base.whole, logMb, Ratio(port.whole, base.whole), same, true, journalRatio, journalSame};
}

// One click on the given files, timed; the largest size of the Parvex log
// is added to logMb.
double TimedClick(const std::string& folder, const std::string& priceList, const std::string& parvex, double& logMb,
                  std::string& message) {
  TimingHost host;
  corrisel::frmBrisvale f(host);
  LoadFormForTransfer(f, folder, priceList, parvex);
  StatementTimes times;
  if (gProfileStatements)
    f.connectionHooks->onStatement = [&](const std::string&, const std::string& sql) { times.Note(sql); };
  bench::FileSizeWatch logSize(parvex + "-wal");
  const auto start = Clock::now();
  corrisel::cmdUpDate_Click(f);
  const double seconds = Seconds(start, Clock::now());
  logSize.Stop();
  if (gProfileStatements) {
    std::printf("  %s: slowest statement kinds (time until the next statement):\n", parvex.c_str());
    times.Print(12);
  }
  logMb = std::max(logMb, static_cast<double>(logSize.Largest()) / (1024.0 * 1024.0));
  message = host.messages.empty() ? "(no message)" : host.messages.back();
  return seconds;
}

// The parts table of a shop as found keeps its own indexes on PartNO and Kind,
// with statistics taken before the part numbers were filled in: the right
// row count, one part number shared by every part, four kinds. The planner
// then looks parts up by kind unless the transfer takes them afresh.
void AddOldPartStatistics(const std::string& parvex, const ParvexOptions& o) {
  SqliteFile db(parvex, false);
  const std::string parts = PartsTable(o);
  const std::vector<std::string> columns = db.Columns(parts);
  const auto has = [&](const char* c) { return std::find(columns.begin(), columns.end(), c) != columns.end(); };
  if (!has("PartNO") || !has("Kind")) return;
  db.Exec("CREATE INDEX " + parts + "_PartNO ON " + parts + " (PartNO)");
  db.Exec("CREATE INDEX " + parts + "_Kind ON " + parts + " (Kind)");
  db.Exec("ANALYZE " + parts);
  const long rows = db.Count(parts);
  db.Exec("UPDATE sqlite_stat1 SET stat = '" + std::to_string(rows) + " 1' WHERE tbl = '" + parts + "'");
  db.Exec("UPDATE sqlite_stat1 SET stat = '" + std::to_string(rows) + " " + std::to_string(rows) + "' WHERE idx = '" +
          parts + "_PartNO'");
  db.Exec("UPDATE sqlite_stat1 SET stat = '" + std::to_string(rows) + " " + std::to_string(std::max(1L, rows / 4)) +
          "' WHERE idx = '" + parts + "_Kind'");
}

// A list of `rows` rows into shops of 300 and 200,000 parts, each shop's
// database as found and fully indexed (copies of one generated database).
int RunAsFound(int rows) {
  const std::vector<int>& shops = gShops;
  std::string line = "as_found label=" + gLabel + " rows=" + std::to_string(rows);
  double logMb = 0;
  bool same = true;
  std::vector<double> found;
  for (int shop : shops) {
    TempDir dir;
    ParvexOptions o;
    o.label = gLabel;
    const std::string parvex = dir.file("Parvex.accdb");
    const std::string priceList = dir.file("PriceList_SUBARU.mdb");
    const auto g0 = Clock::now();
    const Generated g = Generate(priceList, parvex, o, rows, shop);
    KeepFewSideRows(parvex, o);
    const double generateSeconds = Seconds(g0, Clock::now());
    const std::string shopDir = dir.file("as_found");
    std::filesystem::create_directory(shopDir);
    const std::string parvexFound = shopDir + "/Parvex.accdb";
    const std::string priceListFound = shopDir + "/PriceList_SUBARU.mdb";
    std::filesystem::copy_file(parvex, parvexFound);
    std::filesystem::copy_file(priceList, priceListFound);
    StripToShopIndexes(parvexFound, o);
    AddOldPartStatistics(parvexFound, o);

    std::string indexedMessage, foundMessage;
    const double indexedSeconds = TimedClick(dir.path().string(), priceList, parvex, logMb, indexedMessage);
    const double foundSeconds = TimedClick(shopDir, priceListFound, parvexFound, logMb, foundMessage);
    found.push_back(foundSeconds);
    bool sameHere = false;
    {
      SqliteFile a(parvex, false), b(parvexFound, false), c(priceList, false), d(priceListFound, false);
      const bool sameParvex = bench::SameRows(a.handle(), b.handle(), "Parvex");
      const bool samePriceList = bench::SameRows(c.handle(), d.handle(), "price list");
      sameHere = sameParvex && samePriceList;
    }
    same = same && sameHere;
    std::printf("%s, %d rows into a shop of %d parts (%ld matching, %ld new, %ld alternates; generated in %.1f s)\n",
                o.label.c_str(), rows, shop, g.matching, g.fresh, g.alternates, generateSeconds);
    std::printf("  fully indexed   %8.2f s  %s\n", indexedSeconds, indexedMessage.c_str());
    std::printf("  as found        %8.2f s  %s  (%.2f times)\n", foundSeconds, foundMessage.c_str(),
                Ratio(foundSeconds, indexedSeconds));
    std::printf("  end states: %s\n", sameHere ? "the same rows in every table" : "DIFFERENT");
    std::fflush(stdout);
    char buf[128];
    std::snprintf(buf, sizeof buf, " %d: indexed=%.2f found=%.2f ratio=%.2f", shop, indexedSeconds, foundSeconds,
                  Ratio(foundSeconds, indexedSeconds));
    line += buf;
  }
  char tail[96];
  std::snprintf(tail, sizeof tail, " growth=%.2f same=%s log_mb=%.1f", Ratio(found.back(), found.front()),
                same ? "yes" : "no", logMb);
  std::printf("%s%s\n", line.c_str(), tail);
  return 0;
}

std::vector<int> ShopSizes(const std::string& text) {
  std::vector<int> sizes;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t comma = text.find(',', at);
    const int n = std::atoi(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at).c_str());
    if (n <= 0) {
      std::fprintf(stderr, "--shops wants sizes above 0, separated by commas\n");
      std::exit(2);
    }
    sizes.push_back(n);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return sizes;
}

void SetTiming(const std::string& text) {
  ado::BatchTiming t;
  long b = 0, e = 0, p = 0;
  if (std::sscanf(text.c_str(), "%ld,%ld,%ld", &b, &e, &p) != 3) {
    std::fprintf(stderr, "--batch wants three numbers: batch,pause-every,pause (ms)\n");
    std::exit(2);
  }
  t.batch = std::chrono::milliseconds(b);
  t.pauseEvery = std::chrono::milliseconds(e);
  t.pause = std::chrono::milliseconds(p);
  ado::SetBatchTiming(t);
  std::printf("batch timing: %ld ms batches, a %ld ms pause every %ld ms\n", b, p, e);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--statements")
      gProfileStatements = true;
    else if (std::string(argv[i]) == "--analyze")
      gAnalyze = true;
    else if (std::string(argv[i]) == "--other-writer")
      gOtherWriter = true;
    else if (std::string(argv[i]) == "--batch" && i + 1 < argc)
      SetTiming(argv[++i]);
    else if (std::string(argv[i]) == "--no-analyze")
      gAnalyze = false;
    else if (std::string(argv[i]) == "--label" && i + 1 < argc)
      gLabel = argv[++i];
    else if (std::string(argv[i]) == "--as-found")
      gAsFound = true;
    else if (std::string(argv[i]) == "--shops" && i + 1 < argc)
      gShops = ShopSizes(argv[++i]);
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (gAsFound) return RunAsFound(sizes.empty() ? 10000 : sizes.front());
  if (sizes.empty()) sizes = {10000, 40000};
  std::vector<RunResult> results;
  for (int n : sizes) results.push_back(Run(n));

  std::string line = "whole rows/s";
  double worstRatio = 0;
  double logMb = 0;
  bool same = true;
  double journalRatio = 0;
  bool journalSame = true;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %d=%.0f", sizes[i], results[i].seconds > 0 ? sizes[i] / results[i].seconds : 0.0);
    line += buf;
    worstRatio = std::max(worstRatio, results[i].ratio);
    logMb = std::max(logMb, results[i].logMb);
    same = same && results[i].same;
    journalRatio = std::max(journalRatio, results[i].journalRatio);
    journalSame = journalSame && results[i].journalSame;
  }
  const double growth = results.front().seconds > 0 ? results.back().seconds / results.front().seconds : 0.0;
  const bool compared = std::all_of(results.begin(), results.end(), [](const RunResult& r) { return r.compared; });
  char ratio[32] = "none";
  if (compared) std::snprintf(ratio, sizeof ratio, "%.2f", worstRatio);
  char baseGrowth[32] = "none";
  if (compared && results.front().baseSeconds > 0)
    std::snprintf(baseGrowth, sizeof baseGrowth, "%.2f", results.back().baseSeconds / results.front().baseSeconds);
  char tail[224];
  std::snprintf(tail, sizeof tail,
                " ratio=%s growth=%.2f same=%s base_growth=%s log_mb=%.1f journal_ratio=%.2f journal_same=%s", ratio,
                growth, !compared ? "none" : same ? "yes" : "no", baseGrowth, logMb, journalRatio,
                journalSame ? "yes" : "no");
  std::printf("%s%s\n", line.c_str(), tail);
  return 0;
}
