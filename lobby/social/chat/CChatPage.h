#pragma once
// The controller of the chat screen: it turns the messages the chat room manager hands out into
// display models per room (250 each, every message id once, a date line before each new local
// day), chooses the room shown by its channel type among the joined rooms, sends texts and
// stickers under a client-side rate limit, marks rooms with unread messages, lets the player
// switch the world channel and locks the input for muted players and those below level 2. The
// widgets are found under its object by name (the chat screen's template); each is optional.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/hud/CBUI_Manager.h"
#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"
#include "lobby/social/chat/CL_ChatMessageModel.h"
#include "lobby/social/chat/ChatUtils.h"
#include "lobby/social/chat/ProcessedMessage.h"
#include "player/StickerModel.h"

class CChatPageOverlay;
class CUI_Transition;
class CL_ChatPageMessageList;
class CL_StickerPanel;
class CUI_Tab;
class CUI_UGUIButton;
namespace engine {
class GameObject;
class InputField;
class Text;
class Toggle;
}  // namespace engine

// Over a battle it is one of the battle screen's overlays: while open it masks the battle controls,
// the battle's back closes it, and auto play waits for it unless the player lets it run on.
class CChatPage : public CSingleton<CChatPage>, public CBUI_Manager::IBattleOverlayItem {
 public:
  using ModelPtr = std::shared_ptr<CL_ChatMessageModel>;
  static constexpr size_t kModelCapacity = 250;
  static constexpr size_t kMaxTextLength = 140;
  static constexpr double kSendTimeoutSeconds = 5.0;
  static constexpr double kChannelSwitchGuardSeconds = 1.0;
  static constexpr int32_t kFilterChannels = 8;
  // The four tabs, in the order of the template's tab row.
  static constexpr const char* kChannelTypes[] = {"global", "global2", "guild", "team"};

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Opens or closes the screen.
  void Show(bool show, bool anim);
  bool Shown() const { return shown_; }
  bool ShownWithKeyboard() const { return shown_ && shownWithKeyboard_; }
  // Closes the screen as its exit button does.
  bool Dismiss() override;
  // Auto play waits while the screen is open, unless the player's "auto when chat open" is on.
  bool StopAutoMode() override;
  // Channel "default" of type "global", models and seen ids cleared.
  void ResetState();
  // Models cleared, then made again from every message the chat room manager keeps.
  void ResetPage();
  // After a world-channel switch: the tab texts of the new channel, the page made again, and one
  // frame later the current channel type chosen again, so the new room is the one shown.
  void ReSetup();
  // Turns a drained message into its room's models (once per id).
  void RoomMessageDequeue(const ProcessedMessage& message);
  // The sticker catalogue of the game constants; empty (logged) without game settings.
  static std::vector<StickerModel> LoadStickerList();
  // Shows the joined room of that type ("default" when none has it).
  void SetCurrentChannelType(const std::string& type);
  void ClearChannelHistoryByType(const std::string& type);
  void ClearChannelHistory(const std::string& room);
  bool HasPendingMessage(const std::string& type) const;
  static bool IsChatInBattleEnabled();
  static void IsChatInBattleEnabled(bool on);
  // Sends a typed text / a sticker to the shown room.
  void SubmitTextMessage(std::string text);
  void SubmitSticker(const std::string& stickerId);
  // Chooses world channel i on the channel panel; refused within a second of the last choice.
  bool ChooseChannel(int32_t index);
  void ToggleChannelPanel();
  // The option panel (the two switches) and the channel panel, each faded in and out by its own
  // transition; shown means asked to show, whatever its fade still does.
  void ShowOptionPanel(bool show, bool anim);
  void ShowChannelPanel(bool show, bool anim);
  bool OptionPanelShown() const { return optionShown_; }
  bool ChannelPanelShown() const { return channelShown_; }
  void ShowCopiedToast();
  void OnExitPressed();
  void ExitIfShowing();
  // The chat key: leaves the shown chat screen, or opens the lobby's chat page while the chat is
  // ready. Whoever sees the key first in a frame answers it, once for the frame.
  static void AnswerToggleChat();
  // The screen to open over a battle. The battle scene carries no chat screen of its own: the
  // first call in a battle makes one from the lobby's chat screen template, on top of the battle
  // screen's canvas, and it goes with the battle scene; its Show then shows and hides it itself,
  // as the lobby's router does for the lobby's. The existing screen when there is one; none
  // outside a battle or without the template.
  static CChatPage* BattleScreen();
  bool IsBattleScreen() const { return battleScreen_; }
  // The open screen's entry in the popup stack; none while hidden.
  CChatPageOverlay* Overlay() const;
  bool CanShow() const;

  // Whether the player may not write: muted, or below level 2; and the text the lock shows.
  static bool ChatLocked();
  static std::string LockText();

  // The models of a room, oldest first; none before its first message.
  const std::deque<ModelPtr>* Models(const std::string& room) const;
  // Grows with every change of the models or the channel, so a view knows when to redraw.
  uint64_t Version() const { return version_; }
  std::map<int32_t, std::vector<std::shared_ptr<IChatMessageFilter>>>& ChannelFilters() { return filters_; }
  // Sending times still counted by the two windows (seconds of real time).
  size_t TenSecondCount() const { return tenSeconds_.size(); }
  size_t MinuteCount() const { return minute_.size(); }
  bool Sending() const { return sendStarted_.has_value(); }
  const std::string& PreviewText() const { return preview_; }
  CL_StickerPanel* StickerPanel() const;
  CL_ChatPageMessageList* MessageList() const;
  int32_t MaxMessageCountPerTenSecond() const { return maxTen_; }
  int32_t MaxMessageCountPerMinute() const { return maxMinute_; }

  std::string Channel = "default";
  std::string ChannelType = "global";
  bool Initialized = false;
  int ResetCount() const { return resets_; }

 private:
  void Subscribe();
  void BindViews();
  void ReadLimits();
  // The option panel's two switches show the player's settings.
  void SyncOptionToggles();
  bool TryTakeRate();
  void PruneWindows();
  void SendText(const std::string& text);
  void StopSending();
  void StartTokenRefresh();
  void UpdatePending(const std::string& room, bool pending, int64_t id);
  void UpdateMuteLock(bool force);
  void UpdateWorldTabTexts();
  void RefreshView();
  void PushModel(const std::string& room, ModelPtr model);
  ModelPtr MakeModel(const ProcessedMessage& message);

  std::map<std::string, std::deque<ModelPtr>> models_;
  std::map<std::string, std::set<int64_t>> seen_;
  std::map<std::string, bool> pending_;
  std::map<int32_t, std::vector<std::shared_ptr<IChatMessageFilter>>> filters_;
  std::deque<double> tenSeconds_, minute_;
  int32_t maxTen_ = 5, maxMinute_ = 12;
  std::optional<double> sendStarted_;
  std::optional<double> lastSwitch_;
  std::optional<double> toastUntil_;
  std::string preview_;
  uint64_t version_ = 0;
  int resets_ = 0;
  int subscription_ = 0;
  bool viewsBound_ = false, setupDone_ = false, shown_ = false, shownWithKeyboard_ = false, refreshView_ = true, tokenTask_ = false;
  bool battleScreen_ = false;
  std::optional<bool> locked_;
  int32_t worldRoomNumber_ = 0;

  engine::Ref<CL_ChatPageMessageList> list_;
  engine::Ref<CL_StickerPanel> stickerPanel_;
  engine::Ref<CUI_Tab> tabs_, channelTabs_;
  engine::Ref<engine::InputField> input_;
  engine::Ref<engine::Text> inputText_, lockText_, previewLabel_, switchLabel_;
  engine::Ref<engine::GameObject> submitGo_, loadingGo_, stickerGo_, inputGo_, lockedGo_, optionPanel_, channelPanel_,
      toast_, connecting_, newMessage_;
  engine::Ref<engine::Toggle> chatInBattleToggle_, autoToggle_;
  std::vector<engine::Ref<engine::GameObject>> dots_;
  std::vector<engine::Ref<engine::Text>> worldTabLabels_;
  std::vector<std::pair<engine::Ref<CUI_UGUIButton>, int>> presses_;
  engine::Ref<CChatPageOverlay> overlay_;
  // The frame's show and hide (a fade); played after every show or hide.
  engine::Ref<CUI_Transition> transition_;
  void PlayTransition(bool show, bool anim);
  bool optionShown_ = false, channelShown_ = false;
  static inline int32_t toggleFrame_ = -1;
};
