/*
 * Shows the newest message of the world rooms or the guild room on one line, and opens the chat
 * screen when pressed. Update subscribes to the chat manager once that is ready.
 * RoomMessageDequeue then filters what arrives into held_ and sets pending_, and LateUpdate writes
 * the text, so several messages in one frame cost one layout. In battle, OnUIState decides through
 * ShowsInBattle whether the box is visible.
 */
#include "lobby/social/chat/CL_ChatWidget.h"

#include <algorithm>

#include "battle/core/CB_Manager.h"
#include "battle/hud/CBUI_Manager.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/text/TextExtension.h"
#include "engine/object/RectTransform.h"
#include "data/CB_LevelData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/CL_ChatMessageModel.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/social/chat/ChatUtils.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ChatWidget);

engine::Ref<CL_ChatWidget> CL_ChatWidget::_instance;

// Pure decision without widget state, so it can be checked without a scene. The option and the
// level can each veto; only then does the state count, and a state not listed hides the widget.
bool CL_ChatWidget::ShowsInBattle(EUIState state, bool chatInBattleEnabled, bool levelShowsChat, bool autoMode) {
  if (!chatInBattleEnabled || !levelShowsChat) return false;
  switch (state) {
    case EUIState::PlayerTurn:
    case EUIState::NoUnitTurn:
    case EUIState::EnemyTurn:
    case EUIState::Formation:
      return true;
    // While the player handles a card the chat is hidden, unless auto mode plays the turn.
    case EUIState::PlayerTurn_CardControl:
      return autoMode;
    default:
      return false;
  }
}

void CL_ChatWidget::Awake() {
  _instance = engine::Ref<CL_ChatWidget>(this);
  Bind();
}

void CL_ChatWidget::Bind() {
  // Awake and Start both call this; the flag makes the lookups run once. References that are
  // already set are kept.
  if (bound_) return;
  bound_ = true;
  engine::GameObject* go = gameObject();
  if (!Text)
    if (engine::Transform* t = transform()->Find("Text")) Text = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  if (!Button) Button = engine::Ref<CUI_UGUIButton>(go->GetComponent<CUI_UGUIButton>());
  if (!Group) Group = engine::Ref<engine::CanvasGroup>(go->GetComponent<engine::CanvasGroup>());
  if (!Block)
    if (engine::Transform* t = transform()->Find("Block")) Block = engine::Ref<engine::GameObject>(t->gameObject());
}

void CL_ChatWidget::Start() {
  CBUI_Component_Genernal::Start();
  Bind();
  _instance = engine::Ref<CL_ChatWidget>(this);
  engine::Ref<CL_ChatWidget> self(this);
  // A non-zero handle means the press is already subscribed, so a second Start cannot make one
  // press open the chat twice.
  if (CUI_UGUIButton* b = Button.Get(); b && !pressSubscription_)
    pressSubscription_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ChatWidget* w = self.Get()) w->OnPressed();
    });
}

void CL_ChatWidget::OnDestroy() {
  // The chat manager can outlive this widget, so the handler is taken off here.
  if (CSocketIOManager* chat = CGlobalManager::SocketIO(); chat && subscription_) chat->OnRoomMessageDequeue.Remove(subscription_);
  subscription_ = 0;
  if (CUI_UGUIButton* b = Button.Get(); b && pressSubscription_) b->OnPressed.Remove(pressSubscription_);
  pressSubscription_ = 0;
  // Another widget may have made itself the instance since; only an own entry is cleared.
  if (_instance.Get() == this) _instance = {};
}

void CL_ChatWidget::Update() {
  _instance = engine::Ref<CL_ChatWidget>(this);
  // The chat key opens the chat from wherever the widget is seen, as a press does.
  if (CInputManager* input = CGlobalManager::InputManager(); input && input->IsActionPerformedThisFrame("ToggleChat"))
    CChatPage::AnswerToggleChat();
  // The subscription is to the manager and not to its client, so it lasts through a new login and
  // the polling ends here.
  if (subscription_) return;
  // Subscribes once the chat has logged in and joined its rooms.
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat || !chat->Ready()) return;
  engine::Ref<CL_ChatWidget> self(this);
  subscription_ = chat->OnRoomMessageDequeue.Add([self](const ProcessedMessage& m) {
    if (CL_ChatWidget* w = self.Get()) w->RoomMessageDequeue(m);
  });
  // Messages drained before the subscription never reached this widget; this picks up the newest
  // of them.
  ReSetup();
}

void CL_ChatWidget::LateUpdate() {
  if (pending_) SetMessage();
}

void CL_ChatWidget::RoomMessageDequeue(const ProcessedMessage& message) {
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat) return;
  const auto& worlds = chat->DefaultChatRoomIds();
  const std::string guild = chat->GuildRoomId();
  const bool wanted = std::find(worlds.begin(), worlds.end(), message.roomName) != worlds.end() ||
                      (!guild.empty() && message.roomName == guild);
  if (!wanted) return;
  // Only a strictly older message is dropped. With 2000 held, 1000 is ignored, while another 2000
  // replaces it, so the later arrival wins a tie.
  if (held_ && message.timestamp < held_->timestamp) return;
  held_ = message;
  pending_ = true;
}

void CL_ChatWidget::ReSetup() {
  // This may also empty held_: when the manager has no chat message, as right after a channel
  // switch, the line returns to the "no message" text.
  if (CSocketIOManager* chat = CGlobalManager::SocketIO()) held_ = chat->LastChatMessage;
  pending_ = true;
}

void CL_ChatWidget::SetMessage() {
  // Cleared first, so that the size check below can set it again for the next frame.
  pending_ = false;
  engine::Text* text = Text.Get();
  if (!text) return;
  // Fitting the line needs the label's laid-out size: before the first layout it is tried again.
  if (const engine::RectTransform* rt = text->rectTransform(); rt && (rt->rect().width <= 0.0f || rt->rect().height <= 0.0f)) {
    pending_ = true;
    return;
  }
  const std::string line = held_ ? ChatUtils::FormatMessage(CL_ChatMessageModel(*held_, std::nullopt, std::nullopt), true, true, true)
                                 : CLocalizationManager::GetString("Lobby.Chat.NoMessage");
  TextExtension::SetTextWithEllipsis(text, line);
}

void CL_ChatWidget::Show(bool show, bool) {
  shown_ = show;
  if (engine::CanvasGroup* g = Group.Get()) {
    // Hiding works through the canvas group and leaves this object active, so messages are still
    // taken and the line is current when it shows again.
    g->alpha(show ? 1.0f : 0.0f);
    g->interactable(show);
    g->blocksRaycasts(show);
  }
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
  if (show) pending_ = true;
}

void CL_ChatWidget::OnUIState(EUIState state, bool anim) {
  const bool enabled = CPlayerPrefs::GetPlayerPrefs("ChatPage", "ChatInBattleEnabled", int32_t{1}) != 0;
  if (!enabled) {
    Show(false, false);
    return;
  }
  // The chat shows unless the level's parameters say otherwise; with no battle, level or
  // parameters at hand it stays true.
  bool levelShows = true;
  if (CB_Manager* battle = CB_Manager::Instance())
    if (const auto& level = battle->levelData())
      if (const auto& param = level->m_param()) levelShows = param->GetBoolean("ShowChat", true);
  bool autoMode = false;
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) autoMode = ui->GetGameAutoMode() == IB_BattleUI::EAutoMode::AUTO;
  Show(ShowsInBattle(state, enabled, levelShows, autoMode), anim);
}

void CL_ChatWidget::OnPressed() {
  // Without a battle the chat is a lobby page reached by URL. With neither a battle nor a lobby
  // the press does nothing.
  if (!CB_Manager::Instance() && CLobbyManager::Instance()) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go(CUI_URL::CombineUrl(CLobbyManager::URL, "Chat"), cson);
  }
  // Over a battle the screen opens in place, a battle overlay while it is open.
  else if (CB_Manager::Instance()) {
    if (CChatPage* page = CChatPage::BattleScreen()) page->Show(true, true);
  }
}
