#pragma once
// The player's language and the fonts that go with it.
#include <optional>
#include <set>
#include <string>

#include "engine/object/MonoBehaviour.h"

class CLanguageManager : public engine::MonoBehaviour {
 public:
  // The stored language when the supported set holds it, else "zh-tw", else "en", else the first
  // supported language in the order "en", "ja-jp", "zh-cn", "zh-tw", else the stored one. Without
  // a set from the server (or with an empty one) every language of the client is supported.
  std::string CurrentLanguage() const;

  // The languages the chosen game server supports; none when it names none.
  void SetServerSupportedLanguages(std::optional<std::set<std::string>> languages) {
    serverSupported_ = std::move(languages);
  }
  const std::optional<std::set<std::string>>& ServerSupportedLanguages() const { return serverSupported_; }
  // The edition's languages, narrowed to the server's set when that set names any. Without a
  // publish kit (or its data) the client's four languages stand for the edition's.
  std::set<std::string> GetCurrentSupportedLanguages() const;
  // The languages the edition's publish-kit data switches on; empty without a kit or its data.
  static std::set<std::string> GetCurrentPublishKitSupportedLanguages();
  const std::optional<std::set<std::string>>& GetCurrentServerSupportedLanguages() const { return serverSupported_; }

 private:
  std::optional<std::set<std::string>> serverSupported_;
};
