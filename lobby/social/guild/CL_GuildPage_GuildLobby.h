#pragma once
// A guild's lobby as the guild pages show it: the guild's name, id, member count, introduction and
// notice, its members with their ranks and when they were last seen, and, for a player in no
// guild, the button that applies to it. It tells the router when it has loaded, or that its guild
// could not be loaded, so the router's wait always ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/Guild.h"

class CL_GuildPage;
class IUI_Button;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

class CL_GuildPage_GuildLobby : public engine::MonoBehaviour {
 public:
  static constexpr const char* URL = "GuildLobby";
  enum class LoadState : int32_t { Loading = 0, Ready = 1, Failed = 2 };

  engine::Ref<engine::Text> _name, _guildId, _memberCount, _intro, _notice, _master;
  std::vector<engine::Ref<engine::Text>> _memberRows;
  engine::Ref<IUI_Button> _joinButton;
  engine::Ref<CL_GuildPage> GuildPage;

  static constexpr auto Fields() {
    using F = CL_GuildPage_GuildLobby;
    return record::FieldList{CLIENT_FIELD(F, _name),   CLIENT_FIELD(F, _guildId),    CLIENT_FIELD(F, _memberCount),
                             CLIENT_FIELD(F, _intro),  CLIENT_FIELD(F, _notice),     CLIENT_FIELD(F, _master),
                             CLIENT_FIELD(F, _memberRows), CLIENT_FIELD(F, _joinButton)};
  }

  // Loads and shows the guild (0: the player's own).
  void GoToThisPage(int64_t guildId);
  LoadState State() const { return state_; }
  const std::shared_ptr<Guild>& ShownGuild() const { return _guild; }
  // The member rows' texts as written.
  std::vector<std::string> MemberTexts() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator CoLoad(int64_t guildId, int64_t generation);
  void Fill();
  void OnJoin();

  LoadState state_ = LoadState::Loading;
  int64_t generation_ = 0;
  std::shared_ptr<Guild> _guild;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
