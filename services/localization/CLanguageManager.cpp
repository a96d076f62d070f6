/*
 * Works out which language the client shows from three inputs: the stored choice, the languages of
 * the edition's publish kit and the set the chosen server gave. GetCurrentSupportedLanguages
 * intersects the last two, and CurrentLanguage tests the stored choice and then the substitutes
 * against the result. Nothing is cached here, so a new kit, server set or choice shows in the next
 * call.
 */
#include "services/localization/CLanguageManager.h"

#include <array>
#include <string_view>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerSetting.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"

namespace {
// The order matters: it is the last order of preference in CurrentLanguage. The codes are compared
// as exact text, so they must be spelled as the kit data and the server spell them.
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
  // With "zh-tw" and "en" already ruled out, this loop can only find "ja-jp" or "zh-cn", in that
  // order.
  for (std::string_view code : kClientLanguages)
    if (supported.count(std::string(code))) return std::string(code);
  return stored;
}

std::set<std::string> CLanguageManager::GetCurrentPublishKitSupportedLanguages() {
  // The existence check comes first so that asking for languages without a global manager gives an
  // empty set.
  CPublishManager* publish = CGlobalManager::IsInstanceExist() ? CGlobalManager::Publish() : nullptr;
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  if (!kit || !kit->PublishKitData) return {};
  const std::vector<std::string> languages = kit->PublishKitData->Languages();
  return {languages.begin(), languages.end()};
}

std::set<std::string> CLanguageManager::GetCurrentSupportedLanguages() const {
  CPublishManager* publish = CGlobalManager::IsInstanceExist() ? CGlobalManager::Publish() : nullptr;
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  std::set<std::string> edition;
  // The kit's data is tested here rather than the set it yields: data that switches every language
  // off gives an empty edition, not the client's four.
  if (kit && kit->PublishKitData)
    edition = GetCurrentPublishKitSupportedLanguages();
  else
    for (std::string_view code : kClientLanguages) edition.insert(std::string(code));
  std::set<std::string> supported;
  // A server code outside the edition is dropped: edition {"en", "zh-cn"} with server {"ja-jp",
  // "zh-cn"} leaves {"zh-cn"}.
  for (const std::string& code : edition)
    if (!serverSupported_ || serverSupported_->empty() || serverSupported_->count(code)) supported.insert(code);
  return supported;
}
