// UTF-8 text to code points and back. The game's texts are UTF-8 Japanese; a "character" always
// means one code point, never one byte.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Code points of the text. A malformed sequence (a stray continuation byte, a truncated or
// overlong sequence, a surrogate or a value past U+10FFFF) becomes one U+FFFD per bad byte, so a
// damaged text still shows everything around the damage.
std::u32string decodeUtf8(std::string_view text);
// Appends the code points to `out` (the same rules); `out` is not cleared.
void decodeUtf8(std::string_view text, std::u32string& out);

std::string encodeUtf8(std::u32string_view codePoints);

// The replacement character that stands for bytes that are not UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

} // namespace engine
