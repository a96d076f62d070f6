#pragma once
// The player's language and the fonts that go with it.
#include <string>

#include "engine/object/MonoBehaviour.h"

class CLanguageManager : public engine::MonoBehaviour {
 public:
  // The stored language; every language the client stores ("zh-cn", "zh-tw", "ja-jp", "en") is
  // supported.
  std::string CurrentLanguage() const;
};
