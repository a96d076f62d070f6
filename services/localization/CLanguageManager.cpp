#include "services/localization/CLanguageManager.h"

#include <array>
#include <string_view>

#include "core/device/CPlayerSetting.h"

namespace {
constexpr std::array<std::string_view, 4> kClientLanguages = {"en", "ja-jp", "zh-cn", "zh-tw"};
}  // namespace

std::string CLanguageManager::CurrentLanguage() const {
  std::string stored = CPlayerSetting::Language();
  // Only languages this client has and the server names count; a server naming none of them
  // leaves the player's choice.
  const std::set<std::string> supported = GetCurrentSupportedLanguages();
  if (supported.count(stored)) return stored;
  for (const char* fallback : {"zh-tw", "en"})
    if (supported.count(fallback)) return fallback;
  for (std::string_view code : kClientLanguages)
    if (supported.count(std::string(code))) return std::string(code);
  return stored;
}

std::set<std::string> CLanguageManager::GetCurrentSupportedLanguages() const {
  std::set<std::string> supported;
  for (std::string_view code : kClientLanguages)
    if (!serverSupported_ || serverSupported_->empty() || serverSupported_->count(std::string(code)))
      supported.insert(std::string(code));
  return supported;
}
