#pragma once
// Run-time errors of the program and of the database layer. Every failure that
// the window's error handler must catch is an ado::Error.
#include <stdexcept>
#include <string>

namespace ado {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The words of every error after which transactions a caller had already
// committed are gone: the database engine ended its transaction by itself (a
// full disk, an I/O error) or a batch of them could not be committed.
inline constexpr const char* kEntriesNotSaved = "the entries since the last commit were not saved";

// Such an error. Whoever ignores the failures of a rollback or a close still
// reports this one: nothing else tells the user what was lost.
class EntriesNotSaved : public Error {
 public:
  using Error::Error;
};

// The conversion errors of the original runtime, with their usual wording.
[[noreturn]] void ThrowInvalidUseOfNull();
[[noreturn]] void ThrowOverflow();
[[noreturn]] void ThrowTypeMismatch();

}  // namespace ado
