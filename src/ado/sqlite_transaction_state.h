#pragma once
// What the embedded engine knows of the transaction it began on a connection:
// whether it is open, how many entries were released into it (in a batch),
// and whether the engine of the database ended it by itself.
//
// Some errors (a full disk or an I/O error in a statement, a failed commit)
// make SQLite roll back and end the whole transaction itself, entries released
// into the batch before included. From then on every statement would run and
// be committed on its own, outside the entry it belongs to: each step of the
// connection is refused with the error that says so, until the entry is
// rolled back or the batch committed (which raise it once more and leave the
// connection ready), or the connection closes. The error is a loss of
// committed work (EntriesNotSaved) only when entries had been released into
// the batch since its last commit; otherwise the failing entry (or, without
// batches, the transaction) alone was undone.
#include <sqlite3.h>

#include <string>

#include "ado/error.h"

namespace ado::detail {

class TransactionState {
 public:
  explicit TransactionState(sqlite3* db) : db_(db) {}

  void SetBatched(bool batched) { batched_ = batched; }

  // A transaction of the engine began: open, nothing released into it yet.
  void Began();
  // An entry was released into the open batch.
  void Released() { ++releasedInBatch_; }
  // The transaction was committed, rolled back or dropped: none is open and
  // no end is left to raise.
  void Closed();
  // Entries were released into the batch since it began or was last committed.
  bool HoldsReleasedEntries() const { return releasedInBatch_ > 0; }

  // Each step of the connection first: raises the end the engine made, if any.
  void RefuseAfterEnd();
  // While a failed statement's error (`cause`) is handled: when it ended the
  // transaction, raises the error that says so, with the cause's codes.
  void RaiseIfEnded(const Error& cause);
  // Whether the engine ended the transaction (noted now, if it just did).
  bool EndPending();
  // Raises the end noted and forgets it: the step that ends the entry (its
  // rollback, or the commit of the batch outside one) says it once more,
  // after which the connection is ready for the next transaction.
  [[noreturn]] void RaiseEndOnce();

 private:
  void NoteEnd(const std::string& cause, const EngineCodes& codes);
  [[noreturn]] void RaiseEnd(const std::string& text) const;

  sqlite3* db_;
  bool batched_ = false;
  // A transaction the engine began (the batch, or one of its own without
  // batches) is open as far as it knows.
  bool open_ = false;
  // Entries released into the open batch since it began or was last committed.
  int releasedInBatch_ = 0;
  // The error to raise after the engine ended the transaction by itself, and
  // whether committed entries went with it.
  std::string ended_;
  EngineCodes endedCodes_;
  bool endedLost_ = false;
};

}  // namespace ado::detail
