#pragma once
// UTF-8 <-> UTF-16 for the wide-character ODBC calls.
#include <string>
#include <string_view>

namespace ado::detail {

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

}  // namespace ado::detail
