/*
 * Slides the two halves of the top menu, sets its title and decides which notification bubbles
 * show. Show and ShowBar each keep a flag, and the dark strip stays while either flag is set.
 * Bubbles are refreshed when the right-hand menu hides, and the mail bubble is also polled from
 * Update. The quest bubble may need a coroutine to fetch the missions, so it keeps the last list
 * and two flags that hold it to one running check. Start subscribes to language and publish
 * changes, and OnDestroy removes both subscriptions.
 */
#include "lobby/shell/CL_TopMenu.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/ui/Image.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/missions/CL_MissionPage.h"
#include "lobby/pages/DefaultMessageDataSource.h"
#include "player/CPlayerInfo_CMailbox.h"
#include "publish/kits/CPublishManager.h"
#include "ui/widgets/CUI_CharacterSpacing.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_TopMenu);

namespace {

// A mission of the mission page's lists that the player can claim now.
bool HasClaimableMission(const CMissionManager::MissionList& missions) {
  for (const auto& mission : missions) {
    // Missions of a category the mission page does not list are skipped, as a bubble for them
    // would lead the player to a page without them.
    const auto& categories = CL_MissionPage::Categories;
    if (std::find(categories.begin(), categories.end(), mission->Category()) == categories.end()) continue;
    // A mission at 3 of 3 that is available and not done counts; one at 2 of 3 does not.
    if (!mission->isDone() && mission->isAvailable() && mission->RawProgress() >= mission->TotalProgress()) return true;
  }
  return false;
}

bool HasEventPageNotification() {
  CGameEventManager* events = CGlobalManager::GameEvent();
  return events && events->HasEventPageNotification();
}

const CPlayerInfo::CMailbox* Mailbox() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player && player->Mailbox() ? player->Mailbox().get() : nullptr;
}

// The server marked the mailbox as updated.
bool MailboxNotified() {
  const CPlayerInfo::CMailbox* mailbox = Mailbox();
  return mailbox && mailbox->AnyUpdate();
}

// Updated, or a current mail the mailbox page has not shown yet.
bool MailboxHasNews() {
  if (MailboxNotified()) return true;
  const CPlayerInfo::CMailbox* mailbox = Mailbox();
  if (!mailbox) return false;
  // A mail with no stored read flag reads as false and so counts as new; the first such mail ends
  // the walk.
  for (const auto& mail : mailbox->GetAllMail())
    if (!CPlayerPrefs::GetPlayerPrefs(DefaultMessageDataSource::kReadCategory, mail.Id, false)) return true;
  return false;
}

}  // namespace

void CL_TopMenu::SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& ref : objects)
    if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}

void CL_TopMenu::Start() {
  // These resets come before Show: a menu already told to hide refreshes its bubbles inside Show,
  // and a later reset would wipe that result.
  SetAll(QuestBtnBubble, false);
  SetAll(MailBoxBubble, false);
  // Show and ShowBar may have been called before Start, so the stored flags are applied again
  // here, without a slide.
  if (Right) Show(_isOpened, false);
  if (Center) ShowBar(_isOpenedBar, false);
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    languageSubscription_ = ui->OnLanguageChanged.Add([this](const std::string&) {
      // Titles set from ids are looked up again in the new language; with no ids stored the text
      // stays.
      if (_titleLocalizationIds) SetTitle(_titleLocalizationIds);
    });
  if (CPublishManager* publish = CGlobalManager::Publish()) {
    engine::Ref<CL_TopMenu> self(this);
    bubbleSubscription_ = publish->OnChangeShowCustomBtnBubble.Add([self] {
      if (CL_TopMenu* top = self.Get()) top->ApplySettingsBubble();
    });
  }
  ApplySettingsBubble();
}

void CL_TopMenu::ApplySettingsBubble() {
  engine::GameObject* bubble = SettingsBubble.Get();
  if (!bubble) return;
  CPublishManager* publish = CGlobalManager::Publish();
  const bool shown = publish && publish->ShowCustomBtnBubble;
  bubble->SetActive(shown);
  // The sprite is assigned only to a shown bubble that has an Image; one without it is just
  // switched on or off.
  if (!shown || !bubble->GetComponent<engine::Image>()) return;
  auto* assigner = bubble->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
  if (!assigner) {
    assigner = bubble->AddComponent<CUI_UGUINamedAtlasSpriteAssigner>();
    // The atlas is named only for an assigner created here, before the sprite is asked for; one
    // already on the object keeps its own atlas.
    assigner->AtlasName = "MenuAtlas";
  }
  assigner->SetSpriteByName(kSettingsBubbleSprite);
}

void CL_TopMenu::OnDestroy() {
  // The managers are fetched again and tested, since they may be gone before the menu is. An id of
  // 0 means there is nothing to remove.
  if (languageSubscription_)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->OnLanguageChanged.Remove(languageSubscription_);
  languageSubscription_ = 0;
  if (bubbleSubscription_)
    if (CPublishManager* publish = CGlobalManager::Publish()) publish->OnChangeShowCustomBtnBubble.Remove(bubbleSubscription_);
  bubbleSubscription_ = 0;
}

void CL_TopMenu::Update() {
  // Runs on frames 60, 120 and so on, and asks only for the server's mark rather than walking the
  // mails. It can switch the bubble on but not off; UpdateMailBoxBubble does both.
  if (engine::Time::frameCount() % kMailCheckFrames == 0 && MailboxNotified()) SetMailBoxBubble(true);
}

void CL_TopMenu::Slide(engine::RectTransform* rect, bool show, bool animated) {
  if (!rect) return;
  // An earlier slide must stop first, or it would pull the part away from the position set below.
  engine::TweenManager::Kill(rect);
  const engine::Vector2 to(rect->anchoredPosition().x, show ? 0.0f : kHiddenY);
  if (!animated) {
    rect->anchoredPosition(to);
    return;
  }
  engine::DOAnchorPos(rect, to, kSlideSeconds)->SetEase(show ? engine::Ease::OutCubic : engine::Ease::InCubic);
}

namespace {

// The bar's dark strip stands behind the menu's groups: with neither the notices nor the title and
// resources shown it would be an empty band over the page, so it goes with them.
void TopMenuStripShown(engine::Transform* menu, bool shown) {
  if (engine::Transform* strip = menu ? menu->Find("Strip") : nullptr) strip->gameObject()->SetActive(shown);
}

}  // namespace

void CL_TopMenu::Show(bool show, bool animated) {
  _isOpened = show;
  // The flag is stored first because the strip depends on both: hiding the right-hand menu while
  // the bar is open leaves the strip visible.
  TopMenuStripShown(transform(), _isOpened || _isOpenedBar);
  Slide(Right.Get(), show, animated);
  if (!show) {
    // Cheap checks of state already held: hiding happens on most navigations.
    UpdateQuestBtnBubble();
    UpdateMailBoxBubble();
    UpdateEventBubble();
  }
}

void CL_TopMenu::ShowBar(bool show, bool animated) {
  _isOpenedBar = show;
  TopMenuStripShown(transform(), _isOpened || _isOpenedBar);
  Slide(Center.Get(), show, animated);
}

void CL_TopMenu::SetTitle(const std::optional<std::vector<std::string>>& localizationIds) {
  _titleLocalizationIds = localizationIds;
  std::string text;
  // A title is named by its id path, or by one dotted id ("Lobby.Arena.PvP").
  if (localizationIds && localizationIds->size() == 1) text = CLocalizationManager::GetString(std::string_view(localizationIds->front()));
  else if (localizationIds) text = CLocalizationManager::GetString(*localizationIds);
  SetTitle(text);
}

void CL_TopMenu::SetTitle(const std::string& text) {
  if (engine::Text* title = Title.Get()) title->text(text);
  // Notified after the text has changed; titles from ids pass through here too.
  if (CUI_CharacterSpacing* spacing = TitleSpacing.Get()) spacing->OnChanged();
}

void CL_TopMenu::ShowInstructionBtn(bool show, const std::string& category, const std::string& pageName) {
  // The entry counts as allowed if the settings, the constants, the Instruction object or its flag
  // is missing.
  bool entry = true;
  if (show)
    if (auto setting = CGameSetting::Get(); setting && setting->GameConstant)
      if (auto instruction = setting->GameConstant->GetObject("Instruction"))
        entry = instruction->GetBoolean("ShouldShowEntry", true);
  if (CL_TopMenu_IntructionBtn* button = IntructionBtn.Get()) button->Show(show && entry, category, pageName);
}

// Ends in one of three ways: it notes a request for the running task, answers from the held list,
// or starts a task.
void CL_TopMenu::UpdateQuestBtnBubble() {
  if (questCheckRunning_) {
    questCheckAgain_ = true;
    return;
  }
  CMissionManager* missions = CGlobalManager::Mission();
  // The held pointer must be the manager's own list and still current; otherwise the missions are
  // fetched again.
  if (questMissions_ && missions && missions->AllMission == questMissions_ && missions->IsListCurrent()) {
    SetAll(QuestBtnBubble, HasClaimableMission(*questMissions_));
    return;
  }
  CGlobalManager* gm = CGlobalManager::Instance();
  // Leaving before the running flag is set lets a later call try again.
  if (!gm) return;
  // Set before the start, so that a call arriving while the task runs is queued and does not start
  // a second one.
  questCheckRunning_ = true;
  gm->StartCoroutine(QuestBubbleTask(engine::Ref<CL_TopMenu>(this)));
}

// Static and given a Ref because the global manager runs it, so it can outlast the menu. Each pass
// fetches the list, then touches the menu only after checking that it still exists.
engine::IEnumerator CL_TopMenu::QuestBubbleTask(engine::Ref<CL_TopMenu> self) {
  // The player state is loaded at each lobby entry and the missions count their progress from it
  // when asked, so the check neither reloads the saves nor walks the list more than once a day.
  bool again = true;
  while (again) {
    // A new holder for each pass, so a pass without a mission manager ends with a null list and
    // switches the bubble off.
    auto holder = std::make_shared<CMissionManager::GetMissionClass>();
    if (CMissionManager* missions = CGlobalManager::Mission()) {
      engine::IEnumerator all = missions->GetAllMission(holder);
      co_yield std::move(all);
    }
    CL_TopMenu* menu = self.Get();
    if (!menu) co_return;
    menu->questMissions_ = holder->allMission;
    SetAll(menu->QuestBtnBubble, holder->allMission && HasClaimableMission(*holder->allMission));
    // Requests made during the wait merge into one: three calls lead to a single further pass. The
    // running flag is cleared only when no pass follows.
    again = menu->questCheckAgain_;
    menu->questCheckAgain_ = false;
    if (!again) menu->questCheckRunning_ = false;
  }
}

void CL_TopMenu::UpdateMailBoxBubble() { SetMailBoxBubble(MailboxHasNews()); }

void CL_TopMenu::UpdateEventBubble() { SetAll(EventBubble, HasEventPageNotification()); }

void CL_TopMenu::SetMailBoxBubble(bool hasNew) { SetAll(MailBoxBubble, hasNew); }
