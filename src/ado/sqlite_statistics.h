#pragma once
// Statistics for the query planner of a database that has none.
#include <sqlite3.h>

namespace ado::detail {

// Gathers sampled statistics (ANALYZE with a row limit per index) for every
// table that has an index but no statistics yet, as a server database keeps
// its own. Without them SQLite cannot tell a selective index (a part number)
// from one that nearly every row shares (a kind) and may search the wrong
// one. Only the engine's own statistics table is written. The step never
// waits for a lock and never fails: a database that another connection is
// writing, or that cannot be written, is left as it is. Restores the busy
// timeout `busyMs` afterwards.
void GatherMissingStatistics(sqlite3* db, int busyMs);

}  // namespace ado::detail
