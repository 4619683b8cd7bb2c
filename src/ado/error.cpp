#include "ado/error.h"

namespace ado {

void RethrowWithContext(const std::string& context) {
  try {
    throw;
  } catch (const EntriesNotSaved& e) {
    throw EntriesNotSaved(context + e.what(), e.codes());
  } catch (const DatabaseFailure& e) {
    throw DatabaseFailure(context + e.what(), e.codes());
  } catch (const Error& e) {
    throw Error(context + e.what(), e.codes());
  } catch (const std::exception& e) {
    throw Error(context + e.what());
  }
}

void ThrowInvalidUseOfNull() { throw Error("Invalid use of Null"); }
void ThrowOverflow() { throw Error("Overflow"); }
void ThrowTypeMismatch() { throw Error("Type mismatch"); }

}  // namespace ado
