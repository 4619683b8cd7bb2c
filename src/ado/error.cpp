#include "ado/error.h"

namespace ado {

void ThrowInvalidUseOfNull() { throw Error("Invalid use of Null"); }
void ThrowOverflow() { throw Error("Overflow"); }
void ThrowTypeMismatch() { throw Error("Type mismatch"); }

}  // namespace ado
