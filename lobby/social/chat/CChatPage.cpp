/*
 * Runs the chat screen: it keeps the messages of each room, shows the chosen channel, sends text
 * and stickers, and opens and closes over the lobby or a battle. Messages arrive through the
 * socket manager's event or its replayed history, become row models in RoomMessageDequeue and
 * reach the list in LateUpdate. A channel type such as "global" is stable while the room id behind
 * it can change, so the id is looked up again after each switch. Work that must outlive a hidden
 * page runs on the global manager and holds the page by reference, checking it after each wait.
 */
#include "lobby/social/chat/CChatPage.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "battle/core/CB_Manager.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/device/CInputManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/text/CompositeFormat.h"
#include "core/text/Utf16.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/app/Resources.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "lobby/pages/TabButtons.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/social/chat/CChatPageOverlay.h"
#include "lobby/social/chat/CL_ChatPage.h"
#include "lobby/social/chat/CL_ChatPageMessageItem.h"
#include "lobby/social/chat/CL_StickerPanel.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "data/CLocalizationManager.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CChatPage);

namespace {
// The rate windows, the send timeout, the switch guard and the toast all compare times from this
// one clock, so none of them may be set from another.
double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// A panel with a transition of its own plays it (the transition switches the panel on and off);
// one without is switched at once.
void ShowChatPanel(const engine::Ref<engine::GameObject>& go, bool on, bool anim) {
  engine::GameObject* g = go.Get();
  if (!g) return;
  // A panel being shown takes its contents at once (its buttons are laid out as it opens); its
  // fade then brings it in.
  if (on) g->SetActive(true);
  if (CUI_Transition* transition = g->GetComponent<CUI_Transition>())
    transition->Show(on, anim);
  else
    g->SetActive(on);
}

int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Called from the success answers only, so a refused or failed message is not counted. For a
// sticker the content is the "sticker:" text that was sent.
void SendAnalytics(const std::string& content, const std::string& channel, const char* type) {
  CAnalyticsManager* analytics = CGlobalManager::Analytics();
  if (!analytics) return;
  auto params = CSON::New();
  params->SetString("content", content);
  params->SetString("channel", channel);
  params->SetLong("chat_time", UnixSeconds());
  params->SetString("message_type", type);
  analytics->OnEvent(CAnalyticsEventType::Chat, params);
}
}  // namespace

CL_StickerPanel* CChatPage::StickerPanel() const { return stickerPanel_.Get(); }
CL_ChatPageMessageList* CChatPage::MessageList() const { return list_.Get(); }

void CChatPage::Awake() {
  CSingleton<CChatPage>::Awake();
  // The list and its row template are bound before the list first lays out.
  BindViews();
}

// The order matters: the views must be bound and the event subscribed before ResetPage replays the
// history. A message that comes both live and in the replay is added once, because its id is
// already in seen_. setupDone_ is set near the end, so CanShow refuses the page until then.
void CChatPage::Start() {
  ReadLimits();
  // Indexing the map creates an empty filter list for each channel number, so a lookup by room
  // number finds an entry even before any filter is added.
  for (int32_t i = 0; i < kFilterChannels; ++i) filters_[i];
  BindViews();
  Subscribe();
  ResetPage();
  if (CL_StickerPanel* panel = stickerPanel_.Get()) {
    panel->SetData(LoadStickerList());
    panel->Show(false, false);
  }
  for (auto& d : dots_) SetActive(d, false);
  setupDone_ = true;
  SetCurrentChannelType(ChannelType);
}

// Missing settings leave both limits as they are. If the "Chat" section exists but lacks a key, 5
// messages in ten seconds and 12 in a minute apply.
void CChatPage::ReadLimits() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant) {
    CLog::Error("Failed to load gameSetting, CChatPage.Start");
    return;
  }
  if (auto chat = settings->GameConstant->GetObject("Chat")) {
    maxTen_ = chat->GetInt("MaxMessageCountPerTenSecond", 5);
    maxMinute_ = chat->GetInt("MaxMessageCountPerMinute", 12);
  }
}

// Awake and Start both call this, and the flag makes the second call do nothing; otherwise every
// button and tab handler would be added twice. A path missing from the template leaves an empty
// reference, which the users of that view check for.
void CChatPage::BindViews() {
  if (viewsBound_) return;
  viewsBound_ = true;
  engine::Transform* root = transform();
  auto object = [root](const char* path) {
    engine::Ref<engine::GameObject> ref;
    TemplateViews::BindObject(ref, root, path);
    return ref;
  };
  engine::Ref<CChatPage> self(this);
  // Adds a press handler and keeps the button with its handle, so that OnDestroy can take it off
  // again. The handler holds the page by reference and does nothing once the page is gone.
  auto press = [this, root](const char* path, std::function<void(CChatPage&)> action) {
    engine::Transform* t = root->Find(path);
    CUI_UGUIButton* b = t ? t->gameObject()->GetComponent<CUI_UGUIButton>() : nullptr;
    if (!b) return;
    engine::Ref<CChatPage> me(this);
    presses_.emplace_back(engine::Ref<CUI_UGUIButton>(b), b->OnPressed.Add([me, action](IUI_Button*) {
      if (CChatPage* p = me.Get()) action(*p);
    }));
  };
  if (engine::Transform* t = root->Find("Frame/Body/Content"))
    if (auto* list = t->gameObject()->GetComponent<CL_ChatPageMessageList>()) {
      list_ = engine::Ref<CL_ChatPageMessageList>(list);
      BindToParentViewport<CL_ChatPageMessageItem>(*list);
    }
  if (engine::Transform* t = root->Find("Frame/StickerPanel"))
    stickerPanel_ = engine::Ref<CL_StickerPanel>(t->gameObject()->GetComponent<CL_StickerPanel>());
  if (engine::Transform* t = root->Find("Frame")) transition_ = engine::Ref<CUI_Transition>(t->gameObject()->GetComponent<CUI_Transition>());
  TemplateViews::Bind(input_, root, "Frame/Bottom/Input");
  if (engine::Transform* t = root->Find("Frame/Bottom/Input/Text")) inputText_ = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  if (engine::Transform* t = root->Find("Frame/Bottom/Locked/Text")) lockText_ = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  if (engine::Transform* t = root->Find("Frame/Preview")) previewLabel_ = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  if (engine::Transform* t = root->Find("Frame/Header/SwitchChannel/Label"))
    switchLabel_ = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  inputGo_ = object("Frame/Bottom/Input");
  submitGo_ = object("Frame/Bottom/Submit");
  loadingGo_ = object("Frame/Bottom/Loading");
  stickerGo_ = object("Frame/Bottom/Sticker");
  lockedGo_ = object("Frame/Bottom/Locked");
  optionPanel_ = object("Frame/OptionPanel");
  channelPanel_ = object("Frame/ChannelPanel");
  toast_ = object("Frame/Toast");
  connecting_ = object("Frame/Connecting");
  newMessage_ = object("Frame/NewMessage");
  SetActive(loadingGo_, false);
  ShowChatPanel(optionPanel_, false, false);
  ShowChatPanel(channelPanel_, false, false);
  SetActive(toast_, false);
  if (engine::Transform* t = root->Find("Frame/OptionPanel/Window/ChatInBattle"))
    chatInBattleToggle_ = engine::Ref<engine::Toggle>(t->gameObject()->GetComponent<engine::Toggle>());
  if (engine::Transform* t = root->Find("Frame/OptionPanel/Window/AutoWhenChatOpen"))
    autoToggle_ = engine::Ref<engine::Toggle>(t->gameObject()->GetComponent<engine::Toggle>());
  if (engine::Toggle* t = chatInBattleToggle_.Get()) t->onValueChanged.Add([](bool on) { IsChatInBattleEnabled(on); });
  if (engine::Toggle* t = autoToggle_.Get()) t->onValueChanged.Add([](bool on) { CPlayerSetting_GameSetting::AutoWhenChatOpen(on); });

  // The four channel tabs, each with its dot of unread messages.
  TemplateViews::Bind(tabs_, root, "Frame/Tabs");
  if (CUI_Tab* tab = tabs_.Get()) {
    // The order of these names must match kChannelTypes: the tab index, the index into dots_ and
    // the channel type are the same number. Show also relies on Guild being at index 2.
    const char* names[] = {"World", "World2", "Guild", "Team"};
    for (const char* name : names) {
      const std::string path = std::string("Frame/Tabs/") + name;
      tab->Tabs.emplace_back(TabButtons::Bind(root, path));
      dots_.push_back(object((path + "/Dot").c_str()));
      if (std::string(name) == "World")
        for (const char* look : {"/On/Label", "/Off/Label"})
          if (engine::Transform* t = root->Find(path + look))
            worldTabLabels_.emplace_back(t->gameObject()->GetComponent<engine::Text>());
    }
    // Done before the handler is added, so this first selection does not reach
    // SetCurrentChannelType while the page is still being bound.
    tab->ReInit(0);
    tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      if (CChatPage* p = self.Get(); p && index >= 0 && index < 4) p->SetCurrentChannelType(kChannelTypes[index]);
      return true;
    });
  }
  TemplateViews::Bind(channelTabs_, root, "Frame/ChannelPanel/Window/Buttons");
  if (CUI_Tab* tab = channelTabs_.Get()) TabButtons::BindChildren(*tab);
  if (CUI_Tab* tab = channelTabs_.Get())
    tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      CChatPage* p = self.Get();
      // The answer is ChooseChannel's own: false while the switch guard is still running or when
      // the page is gone.
      return p && p->ChooseChannel(index);
    });

  press("Block", [](CChatPage& p) { p.OnExitPressed(); });
  press("Frame/Header/Exit", [](CChatPage& p) { p.OnExitPressed(); });
  press("Frame/Header/Option", [](CChatPage& p) {
    p.SyncOptionToggles();
    p.ShowOptionPanel(true, true);
  });
  press("Frame/OptionPanel/Background", [](CChatPage& p) { p.ShowOptionPanel(false, true); });
  press("Frame/OptionPanel/Window/Exit", [](CChatPage& p) { p.ShowOptionPanel(false, true); });
  press("Frame/Header/SwitchChannel", [](CChatPage& p) { p.ToggleChannelPanel(); });
  press("Frame/Bottom/Submit", [](CChatPage& p) {
    if (engine::InputField* in = p.input_.Get()) p.SubmitTextMessage(in->text());
  });
  press("Frame/Bottom/Sticker", [](CChatPage& p) {
    // locked_ is unset until UpdateMuteLock has run once, and that counts as not locked here.
    if (p.locked_.value_or(false)) return;
    if (CL_StickerPanel* panel = p.stickerPanel_.Get()) panel->Toggle(true);
  });
  press("Frame/NewMessage", [](CChatPage& p) {
    if (CL_ChatPageMessageList* l = p.list_.Get()) l->ScrollToBottom(false);
  });
}

// Reads the stored settings back into the toggles. It runs before the option panel opens and on
// each Show, as the settings can change while the page is not looking.
void CChatPage::SyncOptionToggles() {
  if (engine::Toggle* t = chatInBattleToggle_.Get()) t->isOn(IsChatInBattleEnabled());
  if (engine::Toggle* t = autoToggle_.Get()) t->isOn(CPlayerSetting_GameSetting::AutoWhenChatOpen());
}

// A non-zero subscription_ means the handler is already in place, so a repeated call does not
// deliver each message twice.
void CChatPage::Subscribe() {
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat || subscription_) return;
  engine::Ref<CChatPage> self(this);
  subscription_ = chat->OnRoomMessageDequeue.Add([self](const ProcessedMessage& m) {
    if (self) self->RoomMessageDequeue(m);
  });
}

// Takes back everything the page registered elsewhere: the message event, the button handlers, its
// entry in the overlay stack and its entry in the battle screen. The base class comes last, after
// all use of the page's own state.
void CChatPage::OnDestroy() {
  if (CSocketIOManager* chat = CGlobalManager::SocketIO(); chat && subscription_) chat->OnRoomMessageDequeue.Remove(subscription_);
  subscription_ = 0;
  for (auto& [ref, handle] : presses_)
    if (CUI_UGUIButton* b = ref.Get()) b->OnPressed.Remove(handle);
  presses_.clear();
  if (CChatPageOverlay* overlay = overlay_.Get()) {
    if (CUI_OverlayManager* m = CGlobalManager::UIOverlay()) m->RemoveOverlayItem(overlay);
    engine::Object::Destroy(overlay->gameObject());
  }
  overlay_ = {};
  // A battle screen that outlives the chat must not keep it among its overlays.
  if (CBUI_Manager::IsInstanceExist()) CBUI_Manager::Instance()->UnregisterOverlayItem(this);
  CSingleton<CChatPage>::OnDestroy();
}

// Being bound is not enough: Start must have run and the socket manager must be ready.
bool CChatPage::CanShow() const {
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  return setupDone_ && chat && chat->Ready();
}

// Gives the overlay only while it is in the stack. Hiding the page takes it out but keeps the
// object for the next Show, so overlay_ alone does not tell whether the chat is open.
CChatPageOverlay* CChatPage::Overlay() const {
  CChatPageOverlay* overlay = overlay_.Get();
  CUI_OverlayManager* m = CGlobalManager::UIOverlay();
  return overlay && m && m->IsItemInManage(overlay) ? overlay : nullptr;
}

// Opens or closes the screen and keeps its entries in the overlay stack and the battle screen in
// step with shown_. Both registrations are checked first, so showing an already open page adds no
// second entry. On opening, the panels, option toggles, lock state, channel and tab labels are all
// brought up to date before the transition plays, because they may have changed while the page was
// hidden.
void CChatPage::Show(bool show, bool anim) {
  shown_ = show;
  if (battleScreen_) {
    // A battle's screen has its whole object switched, unlike the lobby page. It is moved to the
    // last place among its siblings so that it is drawn over the rest of the battle UI.
    gameObject()->SetActive(show);
    if (show) transform()->SetAsLastSibling();
  }
  CUI_OverlayManager* overlays = CGlobalManager::UIOverlay();
  CBUI_Manager* battle = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
  if (!show) {
    if (CChatPageOverlay* overlay = overlay_.Get(); overlay && overlays) overlays->RemoveOverlayItem(overlay);
    if (battle) battle->UnregisterOverlayItem(this);
    PlayTransition(false, anim);
    return;
  }
  if (battle && !battle->IsItemInManage(this)) battle->RegisterOverlayItem(this);
  if (overlays) {
    // The overlay entry is made on the first opening and used again afterwards.
    if (!overlay_) {
      engine::GameObject* go = engine::GameObject::CreateUI("ChatPageOverlay");
      CChatPageOverlay* overlay = go->AddComponent<CChatPageOverlay>();
      overlay->Page = engine::Ref<CChatPage>(this);
      overlay_ = engine::Ref<CChatPageOverlay>(overlay);
    }
    if (!overlays->IsItemInManage(overlay_.Get())) overlays->AddOverlayItem(overlay_.Get());
  }
  ShowChannelPanel(false, false);
  if (CL_ChatPageMessageList* l = list_.Get()) l->gameObject()->SetActive(true);
  SyncOptionToggles();
  // Forced, so the lock text is written anew even when the locked state is the same as last time;
  // a mute may have got a new end date.
  UpdateMuteLock(true);
  if (CL_StickerPanel* panel = stickerPanel_.Get()) {
    panel->Show(false, false);
    panel->RefreshStickerOwnership();
  }
  SetCurrentChannelType(ChannelType);
  UpdateWorldTabTexts();
  // The guild tab shows only for a player in a guild. It is looked up by index, so the size is
  // checked first: the template may have fewer tabs.
  if (CUI_Tab* tab = tabs_.Get(); tab && tab->Tabs.size() > 2)
    if (CUI_TabButton* guild = tab->Tabs[2].Get()) {
      CPlayerInfo* info = CGlobalManager::PlayerInfo();
      const bool inGuild = info && info->AccountInfo() && info->AccountInfo()->IsInAGuild();
      guild->gameObject()->SetActive(inGuild);
    }
  if (CSocketIOManager* chat = CGlobalManager::SocketIO(); chat && !chat->IsAuthTokenValid() && !tokenTask_) StartTokenRefresh();
  PlayTransition(true, anim);
}

void CChatPage::PlayTransition(bool show, bool anim) {
  CUI_Transition* transition = transition_.Get();
  if (!transition) return;
  engine::Ref<CChatPage> self(this);
  transition->Show(show, anim, [self, show] {
    // The list has its size once the screen is in: the channel is chosen again for it.
    CChatPage* page = self.Get();
    // shown_ is checked again because the page can be closed before its opening transition ends.
    if (show && page && page->shown_ && page->list_) page->SetCurrentChannelType(page->ChannelType);
  });
}

// Goes through the same exit as the button, so a dismissed page also steps back from its lobby
// address.
bool CChatPage::Dismiss() {
  OnExitPressed();
  return true;
}

// The setting says that auto mode goes on while the chat is open, so the answer is its opposite.
bool CChatPage::StopAutoMode() { return !CPlayerSetting_GameSetting::AutoWhenChatOpen(); }

void CChatPage::OnExitPressed() {
  Show(false, true);
  CLobbyManager* lobby = CLobbyManager::Instance();
  // The chat key shows the screen over whatever page is open, without an address of its own:
  // going back then would leave that page instead.
  const bool keyboard = shownWithKeyboard_;
  // Cleared on each exit; otherwise a later opening through the page's address would be closed
  // without going back.
  shownWithKeyboard_ = false;
  if (!CB_Manager::Instance() && lobby && !keyboard) lobby->UrlBack();
}

void CChatPage::ExitIfShowing() {
  if (shown_) OnExitPressed();
}

// Gives the existing chat page if there is one, even a page that was not made for the battle, so
// callers check battleScreen_. Otherwise it makes one from the template under the battle UI. It
// returns null without a battle, without the template or without a controller.
CChatPage* CChatPage::BattleScreen() {
  if (IsInstanceExist()) return Instance();
  CBUI_Manager* ui = CBUI_Manager::IsInstanceExist() ? CBUI_Manager::Instance() : nullptr;
  if (!ui || !CB_Manager::Instance()) return nullptr;
  const std::string id = CLobbyManager::Instance() ? CLobbyManager::Instance()->ChatPagePrefabId : "Lobby_ChatPage";
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>(id);
  engine::GameObject* made = tpl ? tpl->Instantiate(ui->transform()) : nullptr;
  CL_ChatPage* page = made ? made->GetComponent<CL_ChatPage>() : nullptr;
  if (!page) {
    CLog::Error("The chat screen cannot be opened over the battle: no template " + id);
    if (made) engine::Object::Destroy(made);
    return nullptr;
  }
  // The set-up steps are run to their end at once, without waiting between them, so that the
  // controller can be used in the same frame.
  engine::IEnumerator setUp = page->SetUp();
  while (setUp.MoveNext()) {
  }
  CChatPage* controller = page->Controller();
  if (!controller) return nullptr;
  // Set before Show, which switches the whole object only for a battle's screen; in the other
  // order the new screen would stay active.
  controller->battleScreen_ = true;
  controller->Show(false, false);
  return controller;
}

// Answers the chat key. An open page closes, whether or not the chat is ready; otherwise the
// battle's own screen, the existing page or the page's lobby address is tried, in that order.
void CChatPage::AnswerToggleChat() {
  const int32_t frame = engine::Time::frameCount();
  // One answer a frame. A second call for the same key press would find the page just opened and
  // close it again.
  if (toggleFrame_ == frame) return;
  toggleFrame_ = frame;
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  const bool ready = chat && chat->Ready();
  CChatPage* page = IsInstanceExist() ? Instance() : nullptr;
  if (page && page->shown_) {
    page->OnExitPressed();
    return;
  }
  // Over a battle the key opens the battle's own screen once the chat is ready, made now when
  // this is the battle's first (a screen just made has not started yet, which is no reason to wait).
  if (CB_Manager::Instance() && ready) {
    if (!page) page = BattleScreen();
    // A page found here may belong to the lobby, so only one made for the battle is shown this
    // way.
    if (page && page->battleScreen_) {
      page->Show(true, true);
      return;
    }
  }
  if (page && page->CanShow()) {
    page->Show(true, true);
    // Set only after Show and only in the lobby. It tells OnExitPressed that no address was
    // opened, so there is none to go back from.
    page->shownWithKeyboard_ = !CB_Manager::Instance() && CLobbyManager::Instance();
    return;
  }
  // In the lobby a chat screen not made yet is a page: it opens at its address, as the widget's press does.
  if (CB_Manager::Instance() || !CLobbyManager::Instance() || !ready) return;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  CUI_URL::Go(CUI_URL::CombineUrl(CLobbyManager::URL, "Chat"), cson);
}

// Returns to the "default" room and the "global" type and forgets all messages. Unlike ResetPage
// it does not replay the history and does change the chosen channel.
void CChatPage::ResetState() {
  CLog::Debug("[" + std::to_string(GetInstanceID()) + "] Reset state", "CChatPage");
  Channel = "default";
  ChannelType = "global";
  models_.clear();
  seen_.clear();
  Initialized = false;
  ++resets_;
  ++version_;
}

void CChatPage::ResetPage() {
  CLog::Debug("[" + std::to_string(GetInstanceID()) + "] Reset page", "CChatPage");
  SetActive(toast_, false);
  toastUntil_.reset();
  models_.clear();
  seen_.clear();
  // Makes the next RefreshView run even without news and scroll to the bottom.
  Initialized = false;
  ++version_;
  if (CSocketIOManager* chat = CGlobalManager::SocketIO())
    for (const auto& m : chat->GetRecentMessageHistory()) RoomMessageDequeue(m);
}

void CChatPage::ReSetup() {
  // The page is passed as a parameter, not captured: parameters are copied into the coroutine and
  // live as long as it does, while captures would be lost with this lambda when ReSetup returns.
  auto run = [](engine::Ref<CChatPage> page) -> engine::IEnumerator {
    if (CChatPage* p = page.Get()) {
      p->UpdateWorldTabTexts();
      p->ResetPage();
    }
    co_yield nullptr;
    // Looked up again because the page may have been destroyed during the frame's wait.
    if (CChatPage* p = page.Get()) p->SetCurrentChannelType(p->ChannelType);
  };
  engine::Ref<CChatPage> self(this);
  // A hidden screen's object is switched off and runs no tasks: it is brought up to date at once.
  if (!gameObject()->activeInHierarchy()) {
    engine::IEnumerator steps = run(self);
    while (steps.MoveNext()) {
    }
    return;
  }
  StartCoroutine(run(self));
}

// Measures the text with the list's template row before any real row exists, so the list can know
// the size of each message. Whether the text wraps is stored in the style together with the size.
// Without a list or a template the size is zero and the style is the default one.
CChatPage::ModelPtr CChatPage::MakeModel(const ProcessedMessage& message) {
  std::optional<engine::Vector2> size;
  std::optional<MessageItemStyleSetting> style;
  CL_ChatPageMessageList* list = list_.Get();
  if (CL_ChatPageMessageItem* item = list ? list->TemplateItem() : nullptr) {
    MessageItemStyleSetting s = item->GetMessageItemStyleSetting();
    auto [measured, wraps] = item->GetPreferredSizeOfText(message.textMessage, message.author);
    s.HorizontalOverflow = wraps ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
    size = measured;
    style = s;
  } else {
    style = MessageItemStyleSetting{};
    size = engine::Vector2{0.0f, 0.0f};
  }
  return std::make_shared<CL_ChatMessageModel>(message, size, style);
}

// Adds a row and drops the oldest ones over the capacity. Date rows count towards it too. The ids
// in seen_ are not dropped, so a message pushed out this way is not added again if it is repeated.
void CChatPage::PushModel(const std::string& room, ModelPtr model) {
  auto& models = models_[room];
  models.push_back(std::move(model));
  while (models.size() > kModelCapacity) models.pop_front();
}

// Takes in one message, live or replayed. Rooms without a known name and ids already seen are
// ignored. The others are marked unread, turned into a row, preceded by a date row if needed, and
// stored under their room even when another channel is open.
void CChatPage::RoomMessageDequeue(const ProcessedMessage& message) {
  const std::string& room = message.roomName;
  if (!ChatUtils::GetChannelNameById(room)) return;
  if (seen_[room].count(message.id)) return;
  UpdatePending(room, true, message.id);
  refreshView_ = true;
  ModelPtr model = MakeModel(message);
  auto& models = models_[room];
  // A date row goes before the first message and wherever the local day changes: messages at 23:59
  // and 00:01 get one between them. It carries the new message's timestamp, so it shows the day
  // that begins there.
  if (models.empty() || models.back()->LocalDay() != model->LocalDay()) {
    ProcessedMessage date;
    date.author = "date";
    date.metaMessage = "date:";
    date.timestamp = message.timestamp;
    date.roomName = room;
    PushModel(room, std::make_shared<CL_ChatMessageModel>(date, std::nullopt, MessageItemStyleSetting{}));
  }
  PushModel(room, model);
  seen_[room].insert(message.id);
  ++version_;
  // The preview follows the open channel only; messages for other rooms just raise their dots.
  if (room == Channel) preview_ = ChatUtils::FormatMessage(*model, false, false, false);
  // A world room joined after the page chose its channel is shown once it has messages.
  if (Channel == "default") SetCurrentChannelType(ChannelType);
}

// Chooses the channel by type and fills the list at once from the stored rows. The room id is
// looked up on each call, so calling this with the current type is how the page follows a changed
// room. A type without a room gives "default".
void CChatPage::SetCurrentChannelType(const std::string& type) {
  ChannelType = type;
  std::string channel = ChatUtils::GetChannelIdByType(type).value_or("default");
  if (channel != Channel) {
    Channel = std::move(channel);
    ++version_;
  }
  refreshView_ = true;
  const auto* models = Models(Channel);
  // The last row is a message and not a date, since a date row is pushed only right before its
  // message.
  preview_ = models && !models->empty() ? ChatUtils::FormatMessage(*models->back(), false, false, false) : std::string();
  if (CL_ChatPageMessageList* l = list_.Get()) {
    if (models)
      l->SetData(std::vector<ModelPtr>(models->begin(), models->end()));
    else
      l->SetData({});
    l->ScrollToBottom(false);
  }
  if (CUI_Tab* tab = tabs_.Get())
    for (int32_t i = 0; i < 4; ++i)
      if (type == kChannelTypes[i] && tab->GetCurrentIndex() != i) tab->SetTab(i);
}

void CChatPage::ClearChannelHistoryByType(const std::string& type) {
  if (auto room = ChatUtils::GetChannelIdByType(type)) ClearChannelHistory(*room);
}

// Forgets the ids along with the rows, so the same messages can come in again. A room that was
// never filled gets no entry. The list itself changes at the next RefreshView.
void CChatPage::ClearChannelHistory(const std::string& room) {
  if (auto it = models_.find(room); it != models_.end()) it->second.clear();
  if (auto it = seen_.find(room); it != seen_.end()) it->second.clear();
  ++version_;
  refreshView_ = true;
}

// Null means that the room has never had a message; a cleared room gives an empty queue instead.
// The pointer is good only until models_ is cleared.
const std::deque<CChatPage::ModelPtr>* CChatPage::Models(const std::string& room) const {
  auto it = models_.find(room);
  return it == models_.end() ? nullptr : &it->second;
}

bool CChatPage::HasPendingMessage(const std::string& type) const {
  auto room = ChatUtils::GetChannelIdByType(type);
  if (!room) return false;
  auto it = pending_.find(*room);
  return it != pending_.end() && it->second;
}

// Stored as 1 or 0, and on when nothing has been stored yet.
bool CChatPage::IsChatInBattleEnabled() { return CPlayerPrefs::GetPlayerPrefs("ChatPage", "ChatInBattleEnabled", int32_t{1}) != 0; }
void CChatPage::IsChatInBattleEnabled(bool on) { CPlayerPrefs::SetPlayerPrefs("ChatPage", "ChatInBattleEnabled", int32_t{on ? 1 : 0}); }

// Compares a message id with the last one stored for the room and sets the unread state from that.
// The argument only says which change is wanted: if the state already matches, nothing happens;
// otherwise the ids decide, so asking for false can still give true.
void CChatPage::UpdatePending(const std::string& room, bool pending, int64_t id) {
  if (auto it = pending_.find(room); it != pending_.end() && it->second == pending) return;
  const std::string key = room + "_LastMessageId";
  const int64_t stored = CPlayerPrefs::GetPlayerPrefs("ChatPage", key, int32_t{-1});
  bool now = false;
  // With 500 stored, id 501 is new and is stored, and id 450 is old. Id 300 is more than 100
  // behind, so it counts as new and replaces the stored one. With nothing stored the value is -1,
  // and id 0 is already new.
  if (stored < id || stored - id > 100) {
    CPlayerPrefs::SetPlayerPrefs("ChatPage", key, static_cast<int32_t>(id));
    now = true;
  }
  pending_[room] = now;
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat) return;
  auto info = chat->AllChannelInfos.find(room);
  if (info == chat->AllChannelInfos.end()) return;
  // The room is matched to its dot by channel type. The second limit covers a template without
  // tabs, where dots_ is empty.
  for (int32_t i = 0; i < 4 && i < static_cast<int32_t>(dots_.size()); ++i)
    if (info->second.Type == kChannelTypes[i]) SetActive(dots_[static_cast<size_t>(i)], now);
}

// ---- sending ----

bool CChatPage::TryTakeRate() {
  // Either full window refuses the message. With the default limits the sixth within ten seconds
  // gets the dialog, and so does the thirteenth within a minute. A refused try is not recorded, so
  // repeating it does not lengthen the wait.
  if (static_cast<int32_t>(tenSeconds_.size()) >= maxTen_ || static_cast<int32_t>(minute_.size()) >= maxMinute_) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->MessageBoxOk(CLocalizationManager::GetString("Lobby.Chat.HitRateLimitDialog"));
    return false;
  }
  const double now = Now();
  tenSeconds_.push_back(now);
  minute_.push_back(now);
  return true;
}

// Times are added in order, so the oldest is at the front and the loops can stop at the first one
// still inside its window. Update calls this every 15 frames, so a slot comes free slightly after
// the window ends.
void CChatPage::PruneWindows() {
  const double now = Now();
  while (!tenSeconds_.empty() && now - tenSeconds_.front() > 10.0) tenSeconds_.pop_front();
  while (!minute_.empty() && now - minute_.front() > 60.0) minute_.pop_front();
}

// Prepares a typed text and sends it: cut to length, sanitized, reviewed by the publish kit,
// checked by the filters and only then counted against the rate limit. That order keeps a refused
// text from using up a slot.
void CChatPage::SubmitTextMessage(std::string text) {
  if (text.empty()) return;
  // The length is counted in UTF-16 units, not bytes, so it is cut with the same helper that
  // measures it.
  if (utf16::Length(text) > kMaxTextLength) text = utf16::Substring(text, 0, kMaxTextLength);
  text = ChatUtils::SanitizeString(text);
  CPublishManager* publish = CGlobalManager::Publish();
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  if (kit) {
    auto [status, replaced] = kit->ReviewWordsDetailed(text);
    if (status == ReviewStatus::Fail) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_TEXT_NOT_ALLOWED");
      return;
    }
    if (status == ReviewStatus::Replace) text = replaced;
  }
  // The filters are chosen by the number of the world room, whichever channel is open. An empty
  // refusal string counts as no refusal.
  if (auto it = filters_.find(ChatUtils::GetWorldChannelRoomNumber()); it != filters_.end())
    for (const auto& filter : it->second)
      if (auto refusal = filter ? filter->MessageCheck(text) : std::nullopt; refusal && !refusal->empty()) {
        if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(*refusal);
        return;
      }
  if (!TryTakeRate()) return;
  engine::Ref<CChatPage> self(this);
  // With a kit the text goes through a second review that answers through a callback, and what
  // comes back is what gets sent. The page may be gone by then, so it is held by reference.
  if (kit)
    kit->ReviewWordsDetailedCallback(text, [self](std::string reviewed) {
      if (CChatPage* p = self.Get()) p->SendText(reviewed);
    });
  else
    SendText(text);
}

void CChatPage::SendText(const std::string& text) {
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat) return;
  SetActive(loadingGo_, true);
  SetActive(submitGo_, false);
  // Starts the timeout that Update watches; it ends in StopSending if no answer comes.
  sendStarted_ = Now();
  engine::Ref<CChatPage> self(this);
  // Copied so that the analytics name the room the message went to, even if the player changes
  // channel before the answer.
  const std::string channel = Channel;
  chat->RoomMessage(
      channel, text,
      [self, text, channel](int32_t n) {
        CLog::Debug("Sent message " + std::to_string(n), "CChatPage");
        if (CChatPage* p = self.Get()) p->StopSending();
        // Needs nothing from the page, so a sent message is counted even if the page has been
        // destroyed meanwhile.
        SendAnalytics(text, channel, "text");
      },
      [self](const std::string& error) {
        CChatPage* p = self.Get();
        // The answer can arrive while the program is shutting down, when neither the page nor the
        // global manager may be left to show the error.
        if (!p || !CGlobalManager::IsInstanceExist()) return;
        CLog::Error("Send message error " + error);
        if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(error.empty() ? std::string("null") : error);
        p->StopSending();
      });
  if (engine::InputField* in = input_.Get()) in->text("");
  if (CL_ChatPageMessageList* l = list_.Get()) l->ScrollToBottom(false);
}

// Sends a sticker to the open room as a meta message. It shares the rate limit and the send
// timeout with text but passes no word review, and an error is only logged. The socket manager is
// checked first, so no slot is used when there is none.
void CChatPage::SubmitSticker(const std::string& stickerId) {
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat || !TryTakeRate()) return;
  SetActive(loadingGo_, true);
  SetActive(submitGo_, false);
  sendStarted_ = Now();
  engine::Ref<CChatPage> self(this);
  const std::string channel = Channel;
  const std::string meta = "sticker:" + stickerId;
  chat->MetaRoomMessage(
      channel, meta,
      [self, meta, channel](int32_t n) {
        CLog::Debug("Sent message " + std::to_string(n) + " to " + channel, "CChatPage");
        if (CChatPage* p = self.Get()) p->StopSending();
        SendAnalytics(meta, channel, "sticker");
      },
      [self](const std::string& error) {
        CLog::Error("Send message error " + error);
        if (CChatPage* p = self.Get()) p->StopSending();
      });
  if (CL_StickerPanel* panel = stickerPanel_.Get()) panel->Show(false, true);
  if (CL_ChatPageMessageList* l = list_.Get()) l->ScrollToBottom(false);
}

// Ends the waiting state for a success, an error or a timeout. The submit button comes back only
// if the chat is not locked, since the lock may have been set while the message was on its way.
void CChatPage::StopSending() {
  sendStarted_.reset();
  SetActive(loadingGo_, false);
  SetActive(submitGo_, !locked_.value_or(false));
}

// Asks the server for a new chat token, one request at a time. It runs on the global manager, so
// hiding the page does not stop it and leave tokenTask_ set. Without a server or a user nothing
// starts and the flag stays clear.
void CChatPage::StartTokenRefresh() {
  if (tokenTask_) return;
  CGameServer* server = CGlobalManager::GameServer();
  CGlobalManager* global = CGlobalManager::Instance();
  if (!server || !server->User() || !global) return;
  tokenTask_ = true;
  engine::Ref<CChatPage> self(this);
  auto run = [](std::shared_ptr<CGameServer::CUser::CAPI_ChatToken> request, engine::Ref<CChatPage> page) -> engine::IEnumerator {
    engine::IEnumerator step = request->Request(std::nullopt, true);
    co_yield CGlobalManager::Instance()->StartCoroutine(std::move(step));
    if (CChatPage* p = page.Get()) p->tokenTask_ = false;
  };
  global->StartCoroutine(run(server->User()->API_ChatToken(), self));
}

// ---- channels ----

void CChatPage::UpdateWorldTabTexts() {
  auto global = ChatUtils::GetChannelIdByType("global");
  const std::string name = ChatUtils::GetChannelNameById(global).value_or(CLocalizationManager::GetString("Lobby.Chat.World"));
  for (auto& l : worldTabLabels_)
    if (engine::Text* t = l.Get()) t->text(name);
  if (engine::Text* t = switchLabel_.Get()) t->text(name);
  worldRoomNumber_ = ChatUtils::GetWorldChannelRoomNumber();
}

void CChatPage::ShowOptionPanel(bool show, bool anim) {
  optionShown_ = show;
  ShowChatPanel(optionPanel_, show, anim);
}

void CChatPage::ShowChannelPanel(bool show, bool anim) {
  // Kept apart from the object's active state, because a transition can leave the object active
  // for a while after the panel was told to close.
  channelShown_ = show;
  ShowChatPanel(channelPanel_, show, anim);
}

// Opens or closes the world room chooser. The message list is hidden while it is open. On opening,
// the row is given one button for each room.
void CChatPage::ToggleChannelPanel() {
  if (!channelPanel_.Get()) return;
  const bool open = !channelShown_;
  ShowChannelPanel(open, true);
  if (CL_ChatPageMessageList* l = list_.Get()) l->gameObject()->SetActive(!open);
  if (!open) return;
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  CUI_Tab* tab = channelTabs_.Get();
  if (!chat || !tab) return;
  // At least one button stays, even if the server gave no count or gave zero; this also keeps the
  // upper bound of the clamp below from going under 0.
  const int32_t n = std::max(1, chat->MaxChannelCount.value_or(1));
  engine::Transform* row = tab->transform();
  // The first button is the template of the others.
  if (row->childCount() == 0) return;
  engine::GameObject* first = row->GetChild(0)->gameObject();
  // Copies are only ever added, so opening the panel again uses the ones already there. The count
  // includes the new copy, so the second button is named Channel1.
  while (row->childCount() < n) {
    engine::GameObject* copy = engine::Object::Instantiate(first, row);
    copy->name("Channel" + std::to_string(row->childCount() - 1));
  }
  // The tab has to know every button, so it is bound again whenever the number of buttons has
  // changed.
  if (static_cast<int32_t>(tab->Tabs.size()) != row->childCount()) {
    tab->Tabs.clear();
    TabButtons::BindChildren(*tab);
  }
  for (int32_t i = 0; i < row->childCount(); ++i) {
    engine::GameObject* button = row->GetChild(i)->gameObject();
    // If the count has dropped, the extra buttons are hidden, not destroyed: with three buttons
    // and n at 2, the third is switched off.
    button->SetActive(i < n);
    // Buttons are placed 130 apart from the top: y is -20, -150 and -280 for the first three.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(button->transform()))
      rt->anchoredPosition({0.0f, -20.0f - 130.0f * static_cast<float>(i)});
    if (i < static_cast<int32_t>(chat->DefaultChannelList.size()))
      for (const char* look : {"On/Label", "Off/Label"})
        if (engine::Transform* t = button->transform()->Find(look))
          if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->text(chat->DefaultChannelList[static_cast<size_t>(i)].Name);
  }
  // Selects the room the player is in. The clamp keeps the index on a visible button when the room
  // number is outside the list.
  tab->ReInit(std::clamp(ChatUtils::GetWorldChannelRoomNumber(), 0, n - 1));
}

// Starts the move to another world room. False means the last switch was too recent, and nothing
// is started. The guard time is taken before the socket manager is checked, so a try without one
// also counts.
bool CChatPage::ChooseChannel(int32_t index) {
  const double now = Now();
  if (lastSwitch_ && now - *lastSwitch_ < kChannelSwitchGuardSeconds) return false;
  lastSwitch_ = now;
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  CGlobalManager* global = CGlobalManager::Instance();
  if (!chat || !global) return true;
  engine::Ref<CChatPage> self(this);
  // Runs on the global manager so that closing the page cannot stop it halfway and leave the
  // loading box up. The index and the page are parameters because the coroutine outlives this
  // lambda.
  auto run = [](int32_t i, engine::Ref<CChatPage> page) -> engine::IEnumerator {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant) : std::nullopt;
    if (CSocketIOManager* c = CGlobalManager::SocketIO()) {
      engine::IEnumerator step = c->CoSwitchChannel(i);
      co_yield CGlobalManager::Instance()->StartCoroutine(std::move(step));
    }
    // The two waits keep the box up for at least a second in all; the panel closes behind it
    // between them.
    co_yield engine::WaitForSeconds(0.5f);
    if (CChatPage* p = page.Get()) p->ShowChannelPanel(false, true);
    co_yield engine::WaitForSeconds(0.5f);
    // Dismissed before the page is checked, so the box goes away even if the page was destroyed
    // during the switch.
    if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
    CChatPage* p = page.Get();
    if (!p) co_return;
    if (CL_ChatPageMessageList* l = p->list_.Get()) l->gameObject()->SetActive(true);
    p->UpdateWorldTabTexts();
    // The type is unchanged, but its room id is now the new room's; choosing it again loads that
    // room's messages.
    p->SetCurrentChannelType(p->ChannelType);
    // The list was just shown and filled, so the scroll is repeated a frame later, once it has had
    // time to lay out.
    co_yield nullptr;
    if (CChatPage* q = page.Get())
      if (CL_ChatPageMessageList* l = q->list_.Get()) l->ScrollToBottom(false);
  };
  global->StartCoroutine(run(index, self));
  return true;
}

void CChatPage::ShowCopiedToast() {
  SetActive(toast_, true);
  // Copying again while the toast is up starts its 1.5 seconds anew; Update hides it.
  toastUntil_ = Now() + 1.5;
}

// ---- the lock ----

bool CChatPage::ChatLocked() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // An account not loaded yet counts as locked, so nothing can be typed before mute and level are
  // known.
  if (!info || !info->AccountInfo()) return true;
  const auto& ac = info->AccountInfo();
  return ac->IsMuted() || ac->PlayerLevel() < 2;
}

// The reason shown in place of the input. A mute comes before the level: a muted player at level 1
// sees the end of the mute. Meant for a locked chat only, as an unlocked one would also reach the
// mute text.
std::string CChatPage::LockText() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || !info->AccountInfo()) return {};
  const auto& ac = info->AccountInfo();
  if (!ac->IsMuted() && ac->PlayerLevel() < 2) return CLocalizationManager::GetString("Lobby.Chat.UnlockAtLevel2");
  const auto expire = ac->MutedStatus().Expire;
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(expire.time_since_epoch()).count();
  ProcessedMessage m;
  m.timestamp = ms;
  // A message model is made only for its date and time formatting, so the end of the mute reads
  // like the times in the chat. It expects milliseconds since the epoch, hence the conversion
  // above.
  CL_ChatMessageModel model(m, std::nullopt, std::nullopt);
  const CompositeFormat::Value args[] = {model.LocalDateText() + " " + model.LocalTimeText()};
  return CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.Chat.BannedUntil"), args);
}

// Switches between the input controls and the lock notice. locked_ starts unset and equals neither
// value, so the first call always applies the state; later ones do so only on a change or when
// forced.
void CChatPage::UpdateMuteLock(bool force) {
  const bool locked = ChatLocked();
  if (!force && locked_ == locked) return;
  locked_ = locked;
  // The button stays hidden while a message is being sent; StopSending brings it back.
  SetActive(submitGo_, !locked && !sendStarted_);
  SetActive(inputGo_, !locked);
  SetActive(stickerGo_, !locked);
  SetActive(lockedGo_, locked);
  if (engine::Text* t = lockText_.Get()) t->text(locked ? LockText() : std::string());
}

// ---- frames ----

void CChatPage::Update() {
  const int32_t frame = engine::Time::frameCount();
  if (CInputManager* input = CGlobalManager::InputManager()) {
    if (input->IsActionPerformedThisFrame("ToggleChat")) AnswerToggleChat();
    // With a popup stack the back key reaches the chat through its entry there (only when the chat
    // is the top), so a box over the chat closes first and the lobby never goes back twice.
    if (shown_ && !CGlobalManager::UIOverlay() && input->IsActionPerformedThisFrame("Back")) OnExitPressed();
  }
  if (frame % 15 == 0) {
    PruneWindows();
    CSocketIOManager* chat = CGlobalManager::SocketIO();
    const bool connected = chat && chat->Connected();
    if (engine::GameObject* c = connecting_.Get()) {
      // The notice still being up means the connection has just returned. The channel is then
      // chosen again, as its room may differ now, and the loading sign goes unless a message is
      // still on its way.
      if (connected && c->activeSelf()) {
        c->SetActive(false);
        SetCurrentChannelType(ChannelType);
        if (!sendStarted_) SetActive(loadingGo_, false);
      } else if (!connected) {
        c->SetActive(true);
      }
    }
  }
  // A mute can end and the level can rise while the page is open, so the lock is checked again
  // every 60 frames.
  if (frame % 60 == 0) UpdateMuteLock(false);
  // No answer in time frees the controls and asks for a new token, since an expired one may be why
  // the server stayed silent.
  if (sendStarted_ && Now() - *sendStarted_ >= kSendTimeoutSeconds) {
    StopSending();
    CLog::Warn("Chat message timeout after 5 seconds. Try to relogin", "CChatPage");
    StartTokenRefresh();
  }
  if (toastUntil_ && Now() >= *toastUntil_) {
    toastUntil_.reset();
    SetActive(toast_, false);
  }
  if (engine::Text* t = inputText_.Get())
    if (engine::InputField* in = input_.Get()) t->text(in->text());
  if (engine::Text* t = previewLabel_.Get()) t->text(preview_);
  // The button for new messages shows only when there are rows and the list is not held at its
  // bottom, where new messages are already in view.
  if (CL_ChatPageMessageList* l = list_.Get())
    if (engine::GameObject* nm = newMessage_.Get()) nm->SetActive(!l->IsScrollLocked() && l->SlotCount() > 0);
}

void CChatPage::LateUpdate() { RefreshView(); }

// Brings the list up to date once a frame, after the updates, so several messages arriving in one
// frame cost a single refill. It does nothing unless the open room has unread messages, the page
// was reset or something asked for a refresh.
void CChatPage::RefreshView() {
  const auto it = pending_.find(Channel);
  const bool pending = it != pending_.end() && it->second;
  if (!pending && Initialized && !refreshView_) return;
  refreshView_ = false;
  const auto* models = Models(Channel);
  if (CL_ChatPageMessageList* l = list_.Get()) {
    // Read before the data changes, because new rows would move the bottom. A player reading older
    // messages keeps their place; one at the bottom follows the new ones.
    const bool atBottom = l->IsScrollLocked();
    l->SetData(models ? std::vector<ModelPtr>(models->begin(), models->end()) : std::vector<ModelPtr>{});
    if (atBottom || !Initialized) l->ScrollToBottom(false);
  }
  // Marks the open room as read up to its newest message. If 501 raised the mark and 502 came
  // after it, this call stores 502 and the mark stays; the next frame finds equal ids and clears
  // it.
  if ((pending || !Initialized) && models && !models->empty()) UpdatePending(Channel, false, models->back()->MessageId);
  Initialized = true;
}

// Reads the sticker catalogue from the game constants. Missing settings are logged as an error,
// while settings without a "Sticker" entry just give an empty list.
std::vector<StickerModel> CChatPage::LoadStickerList() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant) {
    CLog::Error("Failed to load gameSetting, CChatPage.LoadStickerList");
    return {};
  }
  if (!settings->GameConstant->ContainsKey("Sticker")) return {};
  auto catalogue = settings->GameConstant->GetObject("Sticker");
  return catalogue ? StickerModel::FromCatalogue(*catalogue) : std::vector<StickerModel>{};
}
