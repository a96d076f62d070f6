#pragma once
// The top strip of the lobby shell: the right-hand menu with its notification bubbles, the centre
// bar with the page title, the back button, the help button, the player panel and the resources
// bar. The page manager sets each part on every navigation; pages adjust it further. Parts slide
// vertically: shown with a cubic ease-out, hidden with a cubic ease-in.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu_IntructionBtn.h"
#include "lobby/shell/CL_TopPlayerInfo.h"

class CMission;

class CUI_CharacterSpacing;

class CL_TopMenu : public engine::MonoBehaviour {
 public:
  static constexpr float kSlideSeconds = 0.4f;
  static constexpr float kHiddenY = 200.0f;
  static constexpr int32_t kMailCheckFrames = 60;

  engine::Ref<CL_TopPlayerInfo> PlayerInfo;
  engine::Ref<CL_TopBackBtn> BackButton;
  engine::Ref<engine::Text> Title;
  engine::Ref<CUI_CharacterSpacing> TitleSpacing;
  engine::Ref<CL_ResourcesBar> ResourcesBar;
  std::vector<engine::Ref<engine::GameObject>> QuestBtnBubble;
  std::vector<engine::Ref<engine::GameObject>> MailBoxBubble;
  std::vector<engine::Ref<engine::GameObject>> EventBubble;
  engine::Ref<engine::GameObject> SettingsBubble;
  engine::Ref<CL_TopMenu_IntructionBtn> IntructionBtn;
  engine::Ref<engine::RectTransform> Right;
  engine::Ref<engine::RectTransform> Center;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_TopMenu, PlayerInfo),     CLIENT_FIELD(CL_TopMenu, BackButton),
                      CLIENT_FIELD(CL_TopMenu, Title),          CLIENT_FIELD(CL_TopMenu, TitleSpacing),
                      CLIENT_FIELD(CL_TopMenu, ResourcesBar),
                      CLIENT_FIELD(CL_TopMenu, QuestBtnBubble), CLIENT_FIELD(CL_TopMenu, MailBoxBubble),
                      CLIENT_FIELD(CL_TopMenu, EventBubble),    CLIENT_FIELD(CL_TopMenu, SettingsBubble),
                      CLIENT_FIELD(CL_TopMenu, IntructionBtn),  CLIENT_FIELD(CL_TopMenu, Right),
                      CLIENT_FIELD(CL_TopMenu, Center)};
  }

  // The right-hand menu; hiding it also refreshes the bubbles.
  void Show(bool show, bool animated);
  // The centre bar with the title.
  void ShowBar(bool show, bool animated);
  bool IsShowed() const { return _isOpened; }
  bool IsShowedBar() const { return _isOpenedBar; }
  // The title from localisation ids (none: an empty title), kept for a language change.
  void SetTitle(const std::optional<std::vector<std::string>>& localizationIds);
  void SetTitle(const std::string& text);
  // Shown only when asked and the game settings do not switch the help entry off.
  void ShowInstructionBtn(bool show, const std::string& category = {}, const std::string& pageName = {});

  // Over the day's mission list: the list held since the last check is tested at once while it is
  // the mission manager's current one; otherwise a task on the global manager takes the list
  // again (a call while it runs asks for one more run after it instead of starting another).
  void UpdateQuestBtnBubble();
  void UpdateMailBoxBubble();
  // Follows the game-event manager's answer for the open event pages.
  void UpdateEventBubble();
  void SetMailBoxBubble(bool hasNew);
  // The settings bubble follows the publish kit's custom-button bubble flag.
  static constexpr const char* kSettingsBubbleSprite = "UI_Mission_UTILITY_6";
  void ApplySettingsBubble();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active);
  void Slide(engine::RectTransform* rect, bool show, bool animated);
  static engine::IEnumerator QuestBubbleTask(engine::Ref<CL_TopMenu> self);

  std::shared_ptr<std::vector<std::shared_ptr<CMission>>> questMissions_;
  bool questCheckRunning_ = false;
  bool questCheckAgain_ = false;

  bool _isOpened = true;
  bool _isOpenedBar = true;
  std::optional<std::vector<std::string>> _titleLocalizationIds;
  int languageSubscription_ = 0;
  int bubbleSubscription_ = 0;
};
