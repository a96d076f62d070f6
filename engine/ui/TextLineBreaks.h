#pragma once
// Where a wrapped text may break its lines: after a blank, and before or after any character of
// the scripts that write no blanks between words (Chinese, Japanese, Korean, their punctuation
// and full-width forms). Anywhere else a break cuts a word in two; the text layout does that only
// for a word wider than its whole line, and best fit counts such a layout as not fitting.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct UICharInfo;
struct UILineInfo;

namespace TextLineBreaks {

bool IsBlank(char16_t unit);
bool BreaksAround(char16_t unit);
// Whether a line may begin at unit i of the text; units marked in passOver (rich-text tags, say)
// count as nothing between i and the character before it.
bool CanBreakBefore(const std::u16string& text, const std::vector<bool>& passOver, size_t i);
// Whether a layout of the text (one character per UTF-16 unit) begins a wrapped line, one that
// no line feed started, where no break is allowed. Units without an advance count as nothing.
bool CutsAWord(const std::u16string& text, const std::vector<UICharInfo>& characters,
               const std::vector<UILineInfo>& lines);
// The text's UTF-16 units, as the layout counts them (a malformed sequence is one U+FFFD).
std::u16string ToUtf16(std::string_view utf8);

}  // namespace TextLineBreaks
}  // namespace engine
