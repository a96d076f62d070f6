#include "core/text/QvStringUtil.h"

// The pattern "<.*?>" ('.' not matching a line feed), matched by a scan: at each "<" the match is
// the span to the first ">" before the next line feed; without one, the "<" is kept and the search
// goes on from the next character.
std::string QvStringUtil::StripTagsRegexCompiled(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t j = i + 1;
      while (j < text.size() && text[j] != '>' && text[j] != '\n') ++j;
      if (j < text.size() && text[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}
