/*
 * Strips the tags first, then narrows two indexes over the UTF-16 units from both ends, so text of
 * nothing but white space gives 0.
 */
#include "core/text/CStringOperation.h"

#include <unicode/uchar.h>

#include "core/text/QvStringUtil.h"
#include "core/text/Utf16.h"

int32_t CStringOperation::TextVisibleLength(std::string_view text) {
  std::u16string units = utf16::FromUtf8(QvStringUtil::StripTagsRegexCompiled(text));
  size_t begin = 0, end = units.size();
  while (begin < end && u_isUWhiteSpace(units[begin])) ++begin;
  while (end > begin && u_isUWhiteSpace(units[end - 1])) --end;
  return static_cast<int32_t>(end - begin);
}
