#include "services/localization/CLanguageManager.h"

#include <array>
#include <string_view>

#include "services/CPlayerSetting.h"

namespace {
constexpr std::array<std::string_view, 4> kClientLanguages = {"en", "ja-jp", "zh-cn", "zh-tw"};
}  // namespace

std::string CLanguageManager::CurrentLanguage() const {
  std::string stored = CPlayerSetting::Language();
  if (!serverSupported_) return stored;
  const std::set<std::string>& supported = *serverSupported_;
  if (supported.count(stored)) return stored;
  for (const char* fallback : {"zh-tw", "en"})
    if (supported.count(fallback)) return fallback;
  // The first in the client's own order, then the first the server names.
  for (std::string_view code : kClientLanguages)
    if (supported.count(std::string(code))) return std::string(code);
  if (!supported.empty()) return *supported.begin();
  return stored;
}

std::set<std::string> CLanguageManager::GetCurrentSupportedLanguages() const {
  std::set<std::string> supported;
  for (std::string_view code : kClientLanguages)
    if (!serverSupported_ || serverSupported_->empty() || serverSupported_->count(std::string(code)))
      supported.insert(std::string(code));
  return supported;
}
