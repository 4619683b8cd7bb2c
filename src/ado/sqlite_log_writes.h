#pragma once
// Fewer, larger writes of the write-ahead log.
#include <sqlite3.h>

namespace ado::detail {

// The name of a file layer over the system's default SQLite one that gathers
// the writes of the write-ahead log of one transaction into one write.
// SQLite writes each log page as two writes (a 24-byte page header, then the
// page), and a transfer commits thousands of transactions of ten or more
// pages each; the operating system's cost per write then outweighs the
// copying. Every other file, and every other call on the log, goes straight
// through. A transaction's pages reach the file at the latest when its commit
// page is written, before SQLite marks the transaction as committed to any
// reader, so readers, syncs and a crash see the log as they did before.
// Registered on first use; nullptr when it cannot be registered (the default
// layer is then used as it is).
const char* LogGatheringVfs();

}  // namespace ado::detail
