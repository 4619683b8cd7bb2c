/*
 * Re-raises the error being handled with new text, keeping its most specific type and its engine
 * codes, and formats refusals for display in both languages.
 */
#include "ado/error.h"

namespace ado {

namespace {

// Raises the error being handled once more with the text `text`, as the same
// kind of error with the same engine codes.
[[noreturn]] void RethrowWithText(const std::string& text) {
  // Derived types are caught first: EntriesNotSaved is a DatabaseFailure and both are Errors, so
  // another order would demote a lost batch.
  try {
    throw;
  } catch (const Refusal& e) {
    throw Refusal(e.thai(), text, e.codes());
  } catch (const EntriesNotSaved& e) {
    throw EntriesNotSaved(text, e.codes());
  } catch (const DatabaseFailure& e) {
    throw DatabaseFailure(text, e.codes());
  } catch (const Error& e) {
    throw Error(text, e.codes());
  } catch (const std::exception&) {
    // A non-ado exception becomes a plain Error without codes.
    throw Error(text);
  }
}

}  // namespace

void RethrowWithContext(const std::string& context) {
  try {
    throw;
  } catch (const std::exception& e) {
    RethrowWithText(context + e.what());
  }
}

void RethrowNamingSource(const std::string& name, const std::string& source) {
  // An exception that is not an ado::Error escapes this catch unchanged.
  try {
    throw;
  } catch (const Error& e) {
    const std::string text = e.what();
    if (name.empty() || text.find(name) != std::string::npos) throw;
    RethrowWithText(text + " (" + source + ")");
  }
}

std::string BothLanguages(const std::exception& e) {
  if (const auto* refusal = dynamic_cast<const Refusal*>(&e)) return refusal->thai() + "\n" + refusal->what();
  return e.what();
}

void ThrowInvalidUseOfNull() { throw Error("Invalid use of Null"); }
void ThrowOverflow() { throw Error("Overflow"); }
void ThrowTypeMismatch() { throw Error("Type mismatch"); }

}  // namespace ado
