#pragma once
// One row of the join page's guild lists: the guild's name, id, members, introduction, openness
// and acceptance mode on their backgrounds, its icon and up to four labels (two at a time, the
// pairs taking turns when there are more than two), with the apply and withdraw buttons that
// follow the player's own applications as the account holds them, and the button that opens its
// lobby.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/Guild.h"

class CL_GuildPage;
class CUI_GuildIcon;
class IUI_Button;
namespace engine {
class CanvasGroup;
class GameObject;
class Sequence;
class Text;
}  // namespace engine

// A row's data: the guild, the page that owns the list, and the request state the list knows.
struct CL_GuildPage_GuildModel {
  std::shared_ptr<Guild> guild;
  engine::Ref<CL_GuildPage> GuildPage;
  UserGuildRequest::ERequestStatus RequestStatus = UserGuildRequest::ERequestStatus::NOT_REQUESTED;

  // One model per guild in order; the i-th takes the i-th status when there is one.
  static std::vector<CL_GuildPage_GuildModel> FromGuilds(const std::vector<std::shared_ptr<Guild>>& guilds,
                                                          engine::Ref<CL_GuildPage> page,
                                                          const std::vector<UserGuildRequest::ERequestStatus>& statuses = {});
};

class CL_GuildPage_GuildScrollViewItem : public engine::MonoBehaviour {
 public:
  // Seconds a pair of labels holds, and each fade of the label loop.
  static constexpr float kLabelHoldSeconds = 3.0f;
  static constexpr float kLabelFadeSeconds = 0.4f;

  engine::Ref<engine::Text> _name, _guildId, _memberCountText, _introText, _publicText, _autoAcceptText, _typeText,
      _typeText2, _cancelText, _rankText, _levelText;
  engine::Ref<engine::GameObject> _labelObject, _labelObject2, _publicBacker, _nonPublicBacker, _autoAcceptBacker,
      _nonAutoAcceptBacker;
  engine::Ref<engine::CanvasGroup> _labelCanvasGroup;
  engine::Ref<CUI_GuildIcon> _guildIcon;
  engine::Ref<IUI_Button> _applyButton, _cancelButton, _guildButton;

  static constexpr auto Fields() {
    using F = CL_GuildPage_GuildScrollViewItem;
    return record::FieldList{CLIENT_FIELD(F, _name),         CLIENT_FIELD(F, _guildId),      CLIENT_FIELD(F, _memberCountText),
                             CLIENT_FIELD(F, _introText),    CLIENT_FIELD(F, _publicText),   CLIENT_FIELD(F, _autoAcceptText),
                             CLIENT_FIELD(F, _typeText),     CLIENT_FIELD(F, _typeText2),    CLIENT_FIELD(F, _cancelText),
                             CLIENT_FIELD(F, _labelObject),  CLIENT_FIELD(F, _labelObject2), CLIENT_FIELD(F, _applyButton),
                             CLIENT_FIELD(F, _cancelButton), CLIENT_FIELD(F, _guildButton),  CLIENT_FIELD(F, _rankText),
                             CLIENT_FIELD(F, _levelText),    CLIENT_FIELD(F, _publicBacker), CLIENT_FIELD(F, _nonPublicBacker),
                             CLIENT_FIELD(F, _autoAcceptBacker), CLIENT_FIELD(F, _nonAutoAcceptBacker),
                             CLIENT_FIELD(F, _labelCanvasGroup), CLIENT_FIELD(F, _guildIcon)};
  }

  // The labels of a guild's type text: the pieces between commas, empty ones dropped.
  static std::vector<std::string> Labels(const std::string& type);

  void OnSetData(const CL_GuildPage_GuildModel& model);
  // Withdraw (captioned by the request's state) for a pending or rejected application, else apply.
  void UpdateButtonType(int64_t guildId);
  const std::shared_ptr<Guild>& ShownGuild() const { return _guild; }
  const std::vector<std::string>& GuildLabels() const { return _guildLabels; }
  // Whether the label pairs take turns, and how many fades out have ended since the fill.
  bool ShouldPlayLoop() const { return _shouldPlayLoop; }
  int32_t LoopCount() const { return _loopCount; }

  void OnApply();
  void OnCancel();
  void OnOpenGuild();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void StopLabelLoop();
  void ShowLabelPair(size_t first);
  void SetLabelAlpha(float alpha);
  // The loop's two steps: hold and fade out, then fade in. A step that ends starts the other
  // while the loop runs and the guild page is showing; each step is a sequence of its own.
  void PlayFlashOut();
  void PlayFlashIn();
  bool LoopGoesOn() const;

  bool bound_ = false;
  engine::Ref<CL_GuildPage> _guildPage;
  std::shared_ptr<Guild> _guild;
  std::vector<std::string> _guildLabels;
  std::shared_ptr<engine::Sequence> _flashOutSequence, _flashInSequence;
  bool _shouldPlayLoop = false;
  int32_t _loopCount = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
