#pragma once
// The one-line chat box of the lobby's bottom menu and of the battle HUD: the newest message of the
// world rooms or the guild room, in the widget's one-line form; pressed, it opens the chat screen.
// In battle it follows the battle UI's states and the player's option to show the chat in battle.
#include <optional>
#include <string>

#include "battle/core/IB_BattleUI.h"
#include "battle/hud/CBUI_Component_Genernal.h"
#include "engine/base/Ref.h"
#include "lobby/social/chat/ProcessedMessage.h"

class CUI_UGUIButton;
namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

class CL_ChatWidget : public CBUI_Component_Genernal {
 public:
  using EUIState = IB_BattleUI::EUIState;

  // The widget that ran last.
  static CL_ChatWidget* Instance() { return _instance.Get(); }

  engine::Ref<engine::Text> Text;
  engine::Ref<CUI_UGUIButton> Button;
  engine::Ref<engine::CanvasGroup> Group;
  engine::Ref<engine::GameObject> Block;

  // Whether the widget shows in a battle UI state, given the player's option, the battle level's
  // "ShowChat" parameter and the auto mode.
  static bool ShowsInBattle(EUIState state, bool chatInBattleEnabled, bool levelShowsChat, bool autoMode);

  // A drained message: kept when it is of a world room or the guild room and not older than the one held.
  void RoomMessageDequeue(const ProcessedMessage& message);
  // Takes the chat manager's newest chat message again (after a world-channel switch).
  void ReSetup();
  void Show(bool show, bool anim) override;
  void OnUIState(EUIState state, bool anim) override;
  void OnPressed();

  const std::optional<ProcessedMessage>& Held() const { return held_; }
  bool Shown() const { return shown_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Bind();
  void SetMessage();

  static engine::Ref<CL_ChatWidget> _instance;
  std::optional<ProcessedMessage> held_;
  bool pending_ = true;
  bool shown_ = true;
  bool bound_ = false;
  int subscription_ = 0;
  int pressSubscription_ = 0;
};
