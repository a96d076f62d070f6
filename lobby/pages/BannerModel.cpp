/*
 * Turns the text of a banner document into lists of banners keyed by the document's own top-level
 * keys. The parse is strict about the outer shape, where the root must be an object and each value
 * an array, and lenient inside a banner, where a field of the wrong type keeps its default. The
 * small readers make that leniency work by writing to their target only on a type match.
 */
#include "lobby/pages/BannerModel.h"

#include <nlohmann/json.hpp>

namespace {

void Text(const nlohmann::ordered_json& j, const char* key, std::string& out) {
  if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}

void Integer(const nlohmann::ordered_json& j, const char* key, int64_t& out) {
  // A number with a fraction, such as 1.5, is not an integer here and leaves the target as it was.
  if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = it->get<int64_t>();
}

BannerModel ReadBanner(const nlohmann::ordered_json& j) {
  BannerModel b;
  Text(j, "imageURL", b.ImageUrl);
  Text(j, "webURL", b.WebUrl);
  Text(j, "lobbyURL", b.LobbyUrl);
  if (auto it = j.find("urlType"); it != j.end() && it->is_string())
    b.UrlType = it->get<std::string>() == "LobbyURL" ? BannerModel::URLType::LobbyURL : BannerModel::URLType::WebURL;
  Integer(j, "start", b.StartTime);
  Integer(j, "end", b.EndTime);
  Integer(j, "minAppVersion", b.MinAppVersion);
  Integer(j, "minBundleVersion", b.MinBundleVersion);
  if (auto it = j.find("lobbyURLParam"); it != j.end() && it->is_array())
    for (const auto& p : *it) {
      if (!p.is_object()) continue;
      CL_BottomMenu_MenuBtn::ExtraParam param;
      Text(p, "key", param.key);
      Text(p, "value", param.value);
      int64_t type = 0;
      Integer(p, "type", type);
      // A type outside 0 to 3, say 7, keeps the default type, and the parameter is still added.
      if (type >= 0 && type <= 3) param.type = static_cast<CL_BottomMenu_MenuBtn::ExtraParamType>(type);
      b.LobbyUrlParam.push_back(std::move(param));
    }
  return b;
}

}  // namespace

bool BannerModel::ParseDocument(std::string_view json, Lists& out, std::string& error) {
  out.Clear();
  // With exceptions switched off, malformed text yields a discarded value, which the next check
  // catches.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object of banner lists";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().is_array()) {
      // Lists read before the bad one are dropped too, so a failed parse hands back nothing
      // partial.
      out.Clear();
      error = "the list of \"" + it.key() + "\" is not an array";
      return false;
    }
    std::vector<BannerModel> list;
    for (const auto& banner : it.value())
      if (banner.is_object()) list.push_back(ReadBanner(banner));
    out.Set(it.key(), std::move(list));
  }
  return true;
}
