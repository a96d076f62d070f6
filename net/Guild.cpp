/*
 * Answers who holds which role in a guild, checks guild texts against their limits, and converts a
 * guild to and from JSON. FromJson fills most members through the record's field list and then
 * adds the two ISO 8601 times itself. ToJson writes the same keys by hand, and DeepClone depends
 * on the two matching.
 */
#include "net/Guild.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>

#include <nlohmann/json.hpp>

#include "core/text/CTextUtils.h"
#include "core/text/StringExtensions.h"
#include "net/Converter.h"
#include "net/JsonRecordReader.h"

namespace {

// Visual lengths are fractional: with a limit of 14, a text of 14.05 passes and one of 14.5 does
// not.
constexpr float kTolerance = 0.1f;

bool WithinLimit(std::string_view text, int32_t limit) {
  return CTextUtils::GetTextVisualLength(text) - static_cast<float>(limit) <= kTolerance;
}

std::string IsoText(Guild::Instant at) {
  using namespace std::chrono;
  // floor rounds down before 1970 too: one millisecond before the epoch is 23:59:59.999 on
  // 1969-12-31, where truncation would leave a negative time of day.
  const sys_days day = floor<days>(at);
  const year_month_day ymd(day);
  const hh_mm_ss<milliseconds> hms(at - day);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
  return buf;
}

// The ordered type keeps the keys as listed; plain nlohmann::json would sort them.
nlohmann::ordered_json IconJson(const GuildIcon& icon) {
  return {{"flagColorId", icon.FlagColorId},
          {"baseId", icon.BaseId},
          {"baseColorId", icon.BaseColorId},
          {"emblemId", icon.EmblemId}};
}

}  // namespace

std::string GuildIcon::ToJson() const { return IconJson(*this).dump(); }

// The pointer leads into Members, so it is valid only until that vector changes or the guild goes
// away.
const GuildMember* Guild::GuildMaster() const {
  for (const auto& m : Members)
    if (m.Role == GuildMember::GuildRole::GuildMaster) return &m;
  return nullptr;
}

bool Guild::IsGuildMember(std::string_view userId) const {
  // Ids are compared as decimal text, so "042" does not match member 42.
  return std::any_of(Members.begin(), Members.end(), [&](const auto& m) { return std::to_string(m.Id) == userId; });
}

bool Guild::IsGuildMaster(const std::optional<std::string>& userId) const {
  const GuildMember* master = GuildMaster();
  if (!master) return !userId;
  return userId && std::to_string(master->Id) == *userId;
}

bool Guild::IsViceGuildMaster(std::string_view userId) const {
  return std::any_of(Members.begin(), Members.end(), [&](const auto& m) {
    return m.Role == GuildMember::GuildRole::ViceGuildMaster && std::to_string(m.Id) == userId;
  });
}

bool Guild::NameValid(const std::optional<std::string>& name) {
  // Blank in Unicode terms (the ideographic and no-break spaces too) is no name.
  if (StringExtensions::IsNullOrWhitespace(name)) return false;
  // The null check above must come first, as name is dereferenced from here on.
  if (!WithinLimit(*name, GuildNameCharLimit)) return false;
  static const std::regex tags(AllTagsRegex);
  // A tag anywhere refuses the name: "a<b>c" fails, while "a<b" passes because nothing closes it.
  return !std::regex_search(*name, tags);
}

bool Guild::IntroductionValid(std::string_view text) { return WithinLimit(text, GuildIntroCharLimit); }
bool Guild::NoticeValid(std::string_view text) { return WithinLimit(text, GuildNoticeCharLimit); }

std::optional<Guild> Guild::FromJson(std::string_view json, std::string* error) {
  std::string failure;
  auto guild = jsonrecord::Parse<Guild>(json, &failure);
  if (guild && failure.empty()) {
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    // These two are not in Fields(), so the record reader leaves them empty and the text is parsed
    // again for them. An absent or null time stays empty; a number or an unreadable text refuses
    // the whole guild.
    for (auto [key, target] : {std::pair{"createdAt", &guild->CreatedAt}, std::pair{"updatedAt", &guild->UpdatedAt}}) {
      auto it = j.find(key);
      if (it == j.end() || it->is_null()) continue;
      std::optional<Instant> at = it->is_string() ? Converter::ParseDateTime(it->get<std::string>()) : std::nullopt;
      if (!at) {
        failure = std::string("The member \"") + key + "\" is no date-time";
        break;
      }
      *target = at;
    }
  }
  if (!failure.empty() || !guild) {
    if (error) *error = failure;
    return std::nullopt;
  }
  return guild;
}

std::string Guild::ToJson() const {
  nlohmann::ordered_json j;
  // Absent times and icons are left out, not written as null. These two times are texts, whereas
  // the dates of members and requests below are millisecond numbers.
  if (CreatedAt) j["createdAt"] = IsoText(*CreatedAt);
  if (UpdatedAt) j["updatedAt"] = IsoText(*UpdatedAt);
  j["id"] = Id;
  j["name"] = Name;
  j["message"] = Introduction;
  j["notice"] = Notice;
  j["autoAccept"] = AutoAccept;
  j["public"] = Public;
  j["type"] = Type;
  if (Param) j["param"] = IconJson(*Param);
  if (Icon) j["icon"] = IconJson(*Icon);
  j["members"] = nlohmann::ordered_json::array();
  for (const auto& m : Members)
    j["members"].push_back({{"id", m.Id}, {"dateJoined", m.DateJoined.time_since_epoch().count()}, {"role", enumnames::Text(m.Role)}});
  j["requests"] = nlohmann::ordered_json::array();
  for (const auto& r : Requests) j["requests"].push_back({{"id", r.Id}, {"requestDate", r.RequestDate.time_since_epoch().count()}});
  j["active"] = Active;
  j["memberLimit"] = MemberLimit;
  j["memberCount"] = MemberCount;
  return j.dump();
}

// Copies by writing and rereading, so a new member must be handled by both ToJson and FromJson or
// clones lose it. If the text cannot be read back, the result is a default guild with id 0.
Guild Guild::DeepClone() const { return FromJson(ToJson()).value_or(Guild{}); }
