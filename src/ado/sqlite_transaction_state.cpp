/*
 * Notes when the engine ended an open transaction by itself and turns that end into an error
 * raised on later steps. NoteEnd records it once per transaction. RefuseAfterEnd, RaiseIfEnded and
 * EndPending each check for an end through it, and RaiseEndOnce raises it a last time and forgets
 * it.
 */
#include "ado/sqlite_transaction_state.h"

#include <utility>

namespace ado::detail {

namespace {
const char kEnded[] = "the transaction was ended";
// An end found by a later step, not by the error that made it: the codes say
// only that the engine ended it.
EngineCodes EndedCodes() {
  EngineCodes codes;
  codes.source = ErrorSource::kEmbedded;
  codes.sqliteCode = SQLITE_ABORT;
  return codes;
}
}  // namespace

void TransactionState::Began() {
  open_ = true;
  releasedInBatch_ = 0;
}

void TransactionState::Closed() {
  open_ = false;
  releasedInBatch_ = 0;
  ended_.clear();
}

void TransactionState::NoteEnd(const std::string& cause, const EngineCodes& codes) {
  // An end already noted keeps its first cause. Autocommit back on while a transaction was
  // believed open is what shows the engine ended it.
  if (!ended_.empty() || !open_ || !sqlite3_get_autocommit(db_)) return;
  open_ = false;
  endedCodes_ = codes;
  // Committed work is lost only in a batch with entries released since its last commit.
  endedLost_ = batched_ && releasedInBatch_ > 0;
  releasedInBatch_ = 0;
  ended_ = cause + (endedLost_ ? std::string(" (the database engine ended the transaction itself: ") +
                                     kEntriesNotSaved + ")"
                   : batched_ ? " (the database engine ended the transaction itself: only the failing entry was "
                                "undone)"
                              : " (the database engine ended the transaction itself and undid it)");
}

void TransactionState::RaiseEnd(const std::string& text) const {
  if (endedLost_) throw EntriesNotSaved(text, endedCodes_);
  throw DatabaseFailure(text, endedCodes_);
}

void TransactionState::RefuseAfterEnd() {
  NoteEnd(kEnded, EndedCodes());
  if (!ended_.empty()) RaiseEnd(ended_);
}

void TransactionState::RaiseIfEnded(const Error& cause) {
  NoteEnd(cause.what(), cause.codes());
  if (!ended_.empty()) RaiseEnd(ended_);
}

bool TransactionState::EndPending() {
  NoteEnd(kEnded, EndedCodes());
  return !ended_.empty();
}

void TransactionState::RaiseEndOnce() {
  // Clearing after the move matters because a moved-from string's contents are unspecified.
  // Without it, later steps would keep refusing.
  const std::string text = std::move(ended_);
  ended_.clear();
  RaiseEnd(text);
}

}  // namespace ado::detail
