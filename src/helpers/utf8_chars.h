#pragma once
// Internal to the helpers: UTF-8 text as a sequence of characters.
//
// Decoding never fails. A byte that does not start a well-formed UTF-8
// sequence becomes one character of its own (U+DC80..U+DCFF, a code that
// well-formed UTF-8 never yields), and Encode writes such a character back as
// that single byte, so Encode(Decode(s)) == s for every byte string.
#include <string>
#include <string_view>

namespace corrisel::utf8 {

std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);

// Removes U+0020 at both ends only.
std::u32string_view TrimBlanks(std::u32string_view s);

}  // namespace corrisel::utf8
