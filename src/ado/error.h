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

// The conversion errors of the original runtime, with their usual wording.
[[noreturn]] void ThrowInvalidUseOfNull();
[[noreturn]] void ThrowOverflow();
[[noreturn]] void ThrowTypeMismatch();

}  // namespace ado
