#pragma once
// The player's language and the fonts that go with it.
#include <optional>
#include <set>
#include <string>

#include "engine/object/MonoBehaviour.h"

class CLanguageManager : public engine::MonoBehaviour {
 public:
  // The stored language; every language the client stores ("zh-cn", "zh-tw", "ja-jp", "en") is
  // supported.
  std::string CurrentLanguage() const;

  // The languages the chosen game server supports; none when it names none.
  void SetServerSupportedLanguages(std::optional<std::set<std::string>> languages) {
    serverSupported_ = std::move(languages);
  }
  const std::optional<std::set<std::string>>& ServerSupportedLanguages() const { return serverSupported_; }

 private:
  std::optional<std::set<std::string>> serverSupported_;
};
