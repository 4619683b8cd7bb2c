// The refusal of a run whose databases this user may not write, made before
// its first write so that neither database is changed.
#include "frame/frame.h"

namespace corrisel {

WriteRefusals CheckWritable(const std::vector<const ado::Connection*>& connections) {
  WriteRefusals out;
  for (const ado::Connection* cn : connections) {
    if (cn->State() != 1) continue;
    const auto refusal = cn->CheckWritable();
    if (!refusal) continue;
    out.thai += (out.thai.empty() ? "" : "\n") + refusal->Thai();
    out.english += (out.english.empty() ? "" : "\n") + refusal->English();
  }
  return out;
}

std::string WriteRefusals::ThaiMessage() const { return thai + "\nยังไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ"; }

std::string WriteRefusals::Details() const { return ThaiMessage() + "\n\n" + english + "\nNothing was changed."; }

}  // namespace corrisel
