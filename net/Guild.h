#pragma once
// The game server's guild records: a guild with its icon, members and pending applications, the
// player's own applications and the result of joining or quitting; and the rules a guild's name,
// introduction and notice follow before they are sent.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/cache/ExpirableDataCache.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

struct GuildIcon {
  std::string FlagColorId = "fc0001";
  std::string BaseId = "bs0001";
  std::string BaseColorId = "bc0001";
  std::string EmblemId = "es0001";
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GuildIcon, FlagColorId).Key("flagColorId"), CLIENT_FIELD(GuildIcon, BaseId).Key("baseId"),
                      CLIENT_FIELD(GuildIcon, BaseColorId).Key("baseColorId"),
                      CLIENT_FIELD(GuildIcon, EmblemId).Key("emblemId")};
  }
  // The compact JSON the forms carry, the four keys in this order.
  std::string ToJson() const;
};

struct GuildMember {
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;
  enum class GuildRole : int32_t { GuildMaster = 0, Member = 1, ViceGuildMaster = 2 };
  int64_t Id = 0;
  Instant DateJoined{};
  GuildRole Role = GuildRole::GuildMaster;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GuildMember, Id).Key("id"), CLIENT_FIELD(GuildMember, DateJoined).Key("dateJoined"),
                      CLIENT_FIELD(GuildMember, Role).Key("role")};
  }
};

template <>
struct EnumNameTable<GuildMember::GuildRole> {
  static constexpr EnumEntry<GuildMember::GuildRole> entries[] = {{GuildMember::GuildRole::GuildMaster, "guildMaster"},
                                                                  {GuildMember::GuildRole::Member, "member"},
                                                                  {GuildMember::GuildRole::ViceGuildMaster, "viceGuildMaster"}};
};

// An application to the guild.
struct GuildRequest {
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;
  int64_t Id = 0;
  Instant RequestDate{};
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GuildRequest, Id).Key("id"), CLIENT_FIELD(GuildRequest, RequestDate).Key("requestDate")};
  }
};

// One of the player's own applications.
struct UserGuildRequest {
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;
  // Numbered as the server numbers them (0 is "not requested"), unlike the chat's statuses.
  enum class ERequestStatus : int32_t { NOT_REQUESTED = 0, PENDING = 1, REJECTED = 2, CANCELLED = 3, JOINED = 4, QUITED = 5 };
  int64_t GuildId = 0;
  Instant RequestDate{};
  ERequestStatus Status = ERequestStatus::NOT_REQUESTED;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UserGuildRequest, GuildId).Key("guildId"),
                      CLIENT_FIELD(UserGuildRequest, RequestDate).Key("requestDate"),
                      CLIENT_FIELD(UserGuildRequest, Status).Key("status")};
  }
};

template <>
struct EnumNameTable<UserGuildRequest::ERequestStatus> {
  using S = UserGuildRequest::ERequestStatus;
  static constexpr EnumEntry<S> entries[] = {{S::NOT_REQUESTED, "notRequested"}, {S::PENDING, "pending"},
                                             {S::REJECTED, "rejected"},          {S::CANCELLED, "cancelled"},
                                             {S::JOINED, "joined"},              {S::QUITED, "quited"}};
};

class Guild : public ICacheable<int64_t> {
 public:
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

  std::optional<Instant> CreatedAt;  // ISO 8601 texts on the wire
  std::optional<Instant> UpdatedAt;
  int64_t Id = 0;
  std::string Name;
  std::string Introduction;
  std::string Notice;
  bool AutoAccept = false;
  bool Public = false;
  std::string Type;  // labels joined with ","
  std::optional<GuildIcon> Param;
  std::optional<GuildIcon> Icon;
  std::vector<GuildMember> Members;
  std::vector<GuildRequest> Requests;
  bool Active = false;
  int32_t MemberLimit = 0;
  int32_t MemberCount = 0;

  static inline int32_t GuildNameCharLimit = 14;
  static inline int32_t GuildIntroCharLimit = 30;
  static inline int32_t GuildNoticeCharLimit = 200;
  static constexpr const char* AllTagsRegex = "<[^>]*>";

  int64_t GetCacheId() const override { return Id; }
  bool IsFull() const { return MemberCount >= MemberLimit; }
  const GuildMember* GuildMaster() const;
  bool IsGuildMember(std::string_view userId) const;
  // With no guild master only an absent user id is the master.
  bool IsGuildMaster(const std::optional<std::string>& userId) const;
  bool IsViceGuildMaster(std::string_view userId) const;

  static bool NameValid(const std::optional<std::string>& name);
  static bool IntroductionValid(std::string_view text);
  static bool NoticeValid(std::string_view text);

  // The guild of a JSON object text; none (with the reason in error) when it cannot be read.
  static std::optional<Guild> FromJson(std::string_view json, std::string* error = nullptr);
  std::string ToJson() const;
  Guild DeepClone() const;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Guild, Id).Key("id"),
                      CLIENT_FIELD(Guild, Name).Key("name"),
                      CLIENT_FIELD(Guild, Introduction).Key("message"),
                      CLIENT_FIELD(Guild, Notice).Key("notice"),
                      CLIENT_FIELD(Guild, AutoAccept).Key("autoAccept"),
                      CLIENT_FIELD(Guild, Public).Key("public"),
                      CLIENT_FIELD(Guild, Type).Key("type"),
                      CLIENT_FIELD(Guild, Param).Key("param"),
                      CLIENT_FIELD(Guild, Icon).Key("icon"),
                      CLIENT_FIELD(Guild, Members).Key("members"),
                      CLIENT_FIELD(Guild, Requests).Key("requests"),
                      CLIENT_FIELD(Guild, Active).Key("active"),
                      CLIENT_FIELD(Guild, MemberLimit).Key("memberLimit"),
                      CLIENT_FIELD(Guild, MemberCount).Key("memberCount")};
  }
};

// The result of joining or quitting.
struct GuildStatus {
  UserGuildRequest::ERequestStatus Status = UserGuildRequest::ERequestStatus::NOT_REQUESTED;
  std::optional<::Guild> Guild;
};
