/*
 * Fills a request form with "log." fields read from the publish kit, turning numbers into text
 * because the form holds strings only. The basic fields are written on every call, while the two
 * flags add the screen group and the role group. A missing manager or kit leaves no key out: the
 * fields are still written, with placeholder values.
 */
#include "services/analytics/CAnalyticsUtils.h"

#include "services/analytics/CAnalyticsManager.h"

#include "core/app/CGlobalManager.h"
#include "publish/kits/CPublishManager.h"

void CAnalyticsUtils::InjectLogMetadata(Form& form, bool includeUserData, bool includeExtraDeviceData) {
  CPublishManager* publish = CGlobalManager::Publish();
  // The local shared pointer keeps the kit alive until the form is filled.
  std::shared_ptr<IPublishKit> kit = publish ? publish->publishKit : nullptr;
  auto text = [&](const char* name) { return kit ? kit->GetPropString(name) : std::string(); };
  // A number the kit does not know goes as the kit's own no-value (the smallest 32-bit integer),
  // so the log server can tell it from a real 0.
  auto number = [&](const char* name) { return std::to_string(kit ? kit->GetPropInt(name) : IPublishKit::kUnknownInt); };
  form["enableLog"] = "true";
  // Assigning through the key replaces an earlier value, so a second call on the same form
  // refreshes "log.aid" instead of duplicating it.
  for (const char* name : {"aid", "mac_addr", "udid", "os_name", "os_ver"}) form[std::string("log.") + name] = text(name);
  form["log.server"] = number("server");
  for (const char* name : {"app_channel", "device_model", "app_ver", "app_base_ver", "network", "transid",
                           "halvex_deviceid"})
    form[std::string("log.") + name] = text(name);
  form["log.is_emulator"] = number("is_emulator");
  form["log.is_root"] = number("is_root");
  form["log.country_code"] = text("country_code");
  if (includeExtraDeviceData) {
    form["log.device_height"] = number("device_height");
    form["log.device_width"] = number("device_width");
    form["log.isp"] = text("isp");
  }
  if (includeUserData) {
    form["log.role_id"] = text("role_id");
    form["log.role_name"] = text("role_name");
    form["log.role_level"] = number("role_level");
    form["log.vip_level"] = number("vip_level");
    form["log.account_id"] = text("account_id");
    form["log.old_accountid"] = text("old_accountid");
  }
}
