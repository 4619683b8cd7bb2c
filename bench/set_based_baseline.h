#pragma once
// The end state of the benchmark's transfer ("V.31", brand 7, the generated
// price list) written with set-based SQL, one transaction per phase, as the
// yardstick for the port's row-by-row transfer. It relies on what the
// generator makes: every part has UpRec 0, alternates are already packed,
// no alternate names an existing part, every part number is unique, the new
// alternates ("A...", "B...") sort before the new part numbers ("P...") and no
// part has a group yet.
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/pricelist_db.h"
#include "fixtures/sqlite_file.h"
#include "helpers/helpers.h"

namespace bench {

struct PhaseSeconds {
  double firstPass = 0, priceCheck = 0, secondPass = 0, finalCheck = 0, whole = 0;
};

namespace baseline_detail {

inline std::string Text(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
}

inline void ThaiKey(sqlite3_context* c, int, sqlite3_value** a) {
  const std::string k = corrisel::MakeThaiSortKey(ado::Value(Text(a[0])));
  sqlite3_result_text(c, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
}

inline void ModelText(sqlite3_context* c, int, sqlite3_value** a) {
  std::string m[12];
  for (int i = 0; i < 12; ++i) m[i] = Text(a[i]);
  const std::string t = corrisel::MakeModelText(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  sqlite3_result_text(c, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// "<prefix>1, <prefix>2, ..." for n columns.
inline std::string List(const std::string& prefix, int n, const std::string& suffix = "") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += (i > 1 ? ", " : "") + prefix + std::to_string(i) + suffix;
  return s;
}

// The columns of an entry after its part number, in one place.
inline std::string EntryTail(const std::string& r) {
  return r + "EName, " + r + "TName, " + r + "IndTName, " + r + "ModelText, " + r + "Description, " + r +
         "Import, " + r + "Price, " + r + "Sale";
}

// The rows of a price table as entries (trimmed, sale defaulting to price);
// each row's entry gets sequence seq * 8, its alternate entries seq * 8 + k.
inline std::string ChunkEntries(const std::string& table) {
  std::string trimmedAlts;
  for (int k = 1; k <= 5; ++k)
    trimmedAlts += ", trim(AKind_" + std::to_string(k) + ") AS K" + std::to_string(k) + ", trim(AltNO_" +
                   std::to_string(k) + ") AS A" + std::to_string(k);
  std::string models;
  for (int m = 1; m <= 12; ++m) models += std::string(m > 1 ? ", " : "") + "trim(Model_" + std::to_string(m) + ")";
  const std::string rows =
      "SELECT ROW_NUMBER() OVER (ORDER BY PartNO, rowid) AS seq, trim(Kind) AS Kind, trim(PartNO) AS PartNO" +
      trimmedAlts + ", trim(EName) AS EName, trim(TName) AS TName, thai_key(trim(TName)) AS IndTName, "
      "model_text(" + models + ") AS ModelText, trim(Description) AS Description, trim(Import) AS Import, "
      "Price, CASE WHEN Sale = 0 THEN Price ELSE Sale END AS Sale FROM pl." + table;
  std::string sql = "WITH r AS (" + rows + ") SELECT seq * 8 AS seq, Kind, PartNO, ";
  sql += "K1, A1, K2, A2, K3, A3, K4, A4, K5, A5, " + EntryTail("") + " FROM r";
  for (int k = 1; k <= 5; ++k) {
    const std::string K = "K" + std::to_string(k), A = "A" + std::to_string(k);
    sql += " UNION ALL SELECT seq * 8 + " + std::to_string(k) + ", " + K + ", " + A +
           ", '', '', '', '', '', '', '', '', '', '', " + EntryTail("") + " FROM r WHERE " + A + " <> '' AND " + A +
           " <> PartNO AND (" + K + " = '' OR " + K + " <> Kind)";
  }
  return sql;
}

inline std::string DifferenceEntries() {
  return "SELECT rowid * 8 AS seq, Kind, PartNO, '' AS K1, '' AS A1, '' AS K2, '' AS A2, '' AS K3, '' AS A3, "
         "'' AS K4, '' AS A4, '' AS K5, '' AS A5, EName, TName, thai_key(TName) AS IndTName, model_text(" +
         List("Model_", 12) +
         ") AS ModelText, Description, Import, Price, CASE WHEN Sale = 0 THEN Price ELSE Sale END AS Sale "
         "FROM pl.PriceListAll";
}

// The part of an entry (kind when not blank, part number), as the port's lookups find it.
inline std::string PartOf(const std::string& e) {
  return "p.PartNO = " + e + ".PartNO AND (" + e + ".Kind = '' OR p.Kind = " + e + ".Kind)";
}

// Applies the entries in temp table e: updates the parts they match (the last
// entry of a part wins), then makes new parts of the others in the order the
// staged rows would be taken, with their price rows and groups.
inline void ApplyEntries(fixtures::SqliteFile& db, const std::string& entries) {
  db.Exec("CREATE TEMP TABLE e AS " + entries);
  db.Exec("CREATE TEMP TABLE hit AS SELECT * FROM (SELECT p.PartID, p.UpRec, e.*, ROW_NUMBER() OVER "
          "(PARTITION BY p.PartID ORDER BY e.seq DESC) AS rn FROM e JOIN Pta7 p ON " + PartOf("e") + ") WHERE rn = 1");
  db.Exec("UPDATE Pta7 SET lAtNO = CASE WHEN h.UpRec = 0 AND h.A1 <> '' THEN h.A1 ELSE lAtNO END, "
          "EName = CASE WHEN h.UpRec = 0 AND h.EName <> '' THEN h.EName ELSE Pta7.EName END, "
          "IndTName = CASE WHEN h.UpRec = 0 AND h.TName <> '' THEN h.IndTName ELSE Pta7.IndTName END, "
          "TName = CASE WHEN h.UpRec = 0 AND h.TName <> '' THEN h.TName ELSE Pta7.TName END, "
          "Model = CASE WHEN h.UpRec = 0 AND h.ModelText <> '' THEN h.ModelText ELSE Model END, "
          "Description = CASE WHEN h.UpRec = 0 AND h.Description <> '' THEN h.Description ELSE Pta7.Description END, "
          "Import = CASE WHEN h.UpRec = 0 AND h.Import <> '' THEN h.Import ELSE Pta7.Import END, "
          "Price = CASE WHEN h.Price <> 0 THEN h.Price ELSE Pta7.Price END, "
          "Sale = CASE WHEN h.Sale <> 0 THEN h.Sale ELSE Pta7.Sale END FROM hit h WHERE Pta7.PartID = h.PartID");
  const char* const copies[] = {"MovementStock", "SPG", "Price", "Sale"};
  for (const char* t : copies) {
    const std::string T = t;
    std::string set = "TName = CASE WHEN h.TName <> '' THEN h.TName ELSE " + T + ".TName END, "
                      "Model = CASE WHEN h.ModelText <> '' THEN h.ModelText ELSE " + T + ".Model END";
    if (T == "MovementStock" || T == "SPG")
      set += ", EName = CASE WHEN h.EName <> '' THEN h.EName ELSE " + T + ".EName END";
    if (T == "SPG") set += ", Price = CASE WHEN h.Price <> 0 THEN h.Price ELSE SPG.Price END";
    db.Exec("UPDATE " + T + " SET " + set + " FROM hit h WHERE " + T + ".PartID = h.PartID AND " + T +
            ".BrandID = 7 AND h.UpRec = 0");
  }
  db.Exec("UPDATE Alt7 SET APrice = h.Price FROM hit h WHERE Alt7.AltID = h.PartID AND h.Price <> 0");

  // The queued entries, in the order the insertion takes them.
  db.Exec("CREATE TEMP TABLE staged AS SELECT ROW_NUMBER() OVER (ORDER BY PartNO COLLATE NOCASE, seq) AS ord, * "
          "FROM e WHERE NOT EXISTS (SELECT 1 FROM Pta7 p WHERE " + PartOf("e") + ")");
  std::string want = "SELECT ord * 8 AS w, ord, Kind, PartNO, 1 AS isMain FROM staged";
  for (int k = 1; k <= 5; ++k) {
    const std::string K = "K" + std::to_string(k), A = "A" + std::to_string(k);
    want += " UNION ALL SELECT ord * 8 + " + std::to_string(k) + ", ord, " + K + ", " + A +
            ", 0 FROM staged WHERE " + A + " <> '' AND " + A + " <> PartNO";
  }
  db.Exec("CREATE TEMP TABLE want AS " + want);
  db.Exec("CREATE INDEX temp.want_PartNO ON want (PartNO COLLATE NOCASE)");
  db.Exec("CREATE TEMP TABLE newid AS SELECT w.*, (SELECT LastID FROM LastID WHERE NameID = 'Pta7') + "
          "ROW_NUMBER() OVER (ORDER BY w.w) AS PartID FROM want w WHERE NOT EXISTS (SELECT 1 FROM Pta7 p WHERE " +
          PartOf("w") + ") AND NOT EXISTS (SELECT 1 FROM want v WHERE v.PartNO = w.PartNO COLLATE NOCASE AND "
          "v.w < w.w AND (w.Kind = '' OR v.Kind = w.Kind COLLATE NOCASE))");
  db.Exec("INSERT INTO Pta7 SELECT 0, n.PartID, n.Kind, '', n.PartNO, CASE WHEN n.isMain THEN s.K1 ELSE '' END, "
          "CASE WHEN n.isMain THEN s.A1 ELSE '' END, '', s.EName, "
          "CASE WHEN s.TName = '' THEN thai_key(s.EName) ELSE s.IndTName END, "
          "CASE WHEN s.TName = '' THEN s.EName ELSE s.TName END, CASE WHEN n.isMain THEN s.Description ELSE '' END, "
          "s.ModelText, '', CASE WHEN n.isMain THEN s.Import ELSE '' END, '', s.Price, 0, s.Sale, 0, TRUE, FALSE, "
          "'', 0, 0, 0, 0, 0, 7, 0, 0, CASE WHEN n.Kind = '' THEN n.PartNO ELSE n.Kind || '-' || n.PartNO END, "
          "0, 0, 0, 0, 0, 0, 0 FROM newid n JOIN staged s ON s.ord = n.ord ORDER BY n.PartID");
  db.Exec("INSERT INTO Alt7 SELECT n.PartID, n.Kind, n.PartNO, s.Price FROM newid n JOIN staged s ON s.ord = n.ord "
          "ORDER BY n.PartID");
  db.Exec("UPDATE LastID SET LastID = LastID + (SELECT count(*) FROM newid) WHERE NameID = 'Pta7'");

  // Groups: a staged row without alternates pairs its part with 0; one with
  // alternates rewrites the group of its part and alternates.
  db.Exec("CREATE TEMP TABLE member AS SELECT w.ord, w.isMain, (SELECT p.PartID FROM Pta7 p WHERE " + PartOf("w") +
          " LIMIT 1) AS PartID FROM want w");
  db.Exec("CREATE TEMP TABLE grouped AS SELECT DISTINCT ord FROM member WHERE isMain = 0");
  db.Exec("INSERT INTO AltG7 SELECT 0, PartID, 0 FROM member WHERE isMain = 1 AND ord NOT IN (SELECT ord FROM grouped)");
  db.Exec("DELETE FROM AltG7 WHERE PartID IN (SELECT PartID FROM member WHERE ord IN (SELECT ord FROM grouped))");
  db.Exec("INSERT INTO AltG7 SELECT DISTINCT 0, x.PartID, y.PartID FROM member x JOIN member y ON x.ord = y.ord "
          "AND x.PartID <> y.PartID WHERE x.ord IN (SELECT ord FROM grouped)");
  db.Exec("DELETE FROM AltG7 WHERE PartID = 0");
  db.Exec("DELETE FROM Alt7 WHERE AltID = 0");
  db.Exec("INSERT INTO Alt7 VALUES( 0, '', '', 0 )");
  for (const char* t : {"e", "hit", "staged", "want", "newid", "member", "grouped"})
    db.Exec(std::string("DROP TABLE temp.") + t);
}

// The price-table rows whose part is missing or priced otherwise, as the
// price check judges them.
inline std::string DifferingRows(const std::string& table) {
  const std::string part = "FROM Pta7 p WHERE p.PartNO = trim(r.PartNO) AND (trim(r.Kind) = '' OR p.Kind = trim(r.Kind)) LIMIT 1";
  return "SELECT * FROM (SELECT r.*, (SELECT p.Price " + part + ") AS pp, (SELECT p.Sale " + part +
         ") AS ps, (SELECT 1 " + part + ") AS found FROM pl." + table + " r) "
         "WHERE (Price <> 0 OR Sale <> 0) AND (found IS NULL OR (Price <> pp AND Price <> 0) OR "
         "(Price = pp AND Sale <> ps AND Sale <> 0))";
}

inline std::vector<int> TableNumbers(fixtures::SqliteFile& db) {
  std::vector<int> numbers;
  for (const auto& row : db.Rows("SELECT Count FROM pl.PriceList_Count ORDER BY Count"))
    numbers.push_back(static_cast<int>(row[0].ToLong()));
  return numbers;
}

}  // namespace baseline_detail

// Writes the end state into the two (copied) files and times each phase.
inline PhaseSeconds RunSetBasedBaseline(const std::string& parvex, const std::string& priceList) {
  using namespace baseline_detail;
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  PhaseSeconds s;
  const auto start = Clock::now();
  fixtures::SqliteFile db(parvex, false);
  db.Exec("PRAGMA journal_mode=WAL");
  db.Exec("PRAGMA synchronous=NORMAL");
  db.Run("ATTACH ? AS pl", {ado::Value(priceList)});
  db.Exec("PRAGMA pl.journal_mode=WAL");
  sqlite3_create_function_v2(db.handle(), "thai_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ThaiKey,
                             nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db.handle(), "model_text", 12, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ModelText,
                             nullptr, nullptr, nullptr);
  const std::vector<int> tables = TableNumbers(db);

  auto t = Clock::now();
  db.Exec("BEGIN");
  db.Exec("DELETE FROM PriceList WHERE BrandID = 7");
  for (int n : tables) ApplyEntries(db, ChunkEntries("PriceList_" + std::to_string(n)));
  db.Exec("COMMIT");
  s.firstPass = since(t);

  t = Clock::now();
  db.Exec("BEGIN");
  db.Exec("DELETE FROM pl.PriceListAll");
  std::string trimmed;
  for (const auto& c : fixtures::PriceColumnNames())
    trimmed += std::string(trimmed.empty() ? "" : ", ") + (c == "Price" || c == "Sale" ? c : "trim(" + c + ")");
  for (int n : tables)
    db.Exec("INSERT INTO pl.PriceListAll SELECT " + trimmed + " FROM (" + DifferingRows("PriceList_" + std::to_string(n)) + ")");
  db.Exec("COMMIT");
  s.priceCheck = since(t);

  t = Clock::now();
  if (db.Scalar("SELECT count(*) FROM pl.PriceListAll").ToLong() > 0) {
    db.Exec("BEGIN");
    ApplyEntries(db, DifferenceEntries());
    db.Exec("COMMIT");
    s.secondPass = since(t);

    t = Clock::now();
    long listed = 0;
    for (int n : tables)
      listed += db.Scalar("SELECT count(*) FROM (" + DifferingRows("PriceList_" + std::to_string(n)) + ")").ToLong();
    (void)listed;
    s.finalCheck = since(t);
  }
  s.whole = since(start);
  return s;
}

}  // namespace bench
