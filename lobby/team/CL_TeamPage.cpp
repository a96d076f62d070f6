/*
 * Runs the team hub, where the player picks a sub page for units or goes on to team editing. A
 * static table describes the entries, and flags held as items in the player's inventory decide
 * whether an entry is locked, new or open. Bind wires the template and builds the buttons once,
 * from SetUp or SelfShow, whichever comes first. SetUp then loads the NPC picture, while SelfShow
 * switches the hub's parts and refreshes the new marks. A press goes through PressEntry, which
 * checks the flags again before it opens a sub page.
 */
#include "lobby/team/CL_TeamPage.h"

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "assets/loading/CSpriteAsset.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CLockCondition.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_GameProgressButton.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_TeamPage);

namespace {

// The NPC who greets the player on the hub, and her full picture beside the entries.
constexpr const char* kNpcNameId = "Unit._Unit_c0003.Name";
constexpr const char* kNpcPictureId = "full_Unit_c0003";

// A flag is set when the inventory holds an item of that name. Without player info the answer is
// false, so entries with an unlock flag count as locked.
bool TeamHubOwnsFlag(const std::string& flag) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  using Inv = CPlayerInfo::CInventory;
  return info && info->Inventory()->ItemExist(flag, Inv::EItemType::flag, Inv::EInventoryType::REGULAR);
}

}  // namespace

// The order matters: buttons are collected and items built in it, and a press refers to its entry
// by index. An entry with an empty unlock flag is open from the start.
const std::vector<CL_TeamPage::Entry>& CL_TeamPage::Entries() {
  static const std::vector<Entry> entries = {
      {"UnitList", "", "", "UnitList", "UI_LobbyIcon_UnitList"},
      {"UnitBred", "_Flag_UnlockAddExp", "_Flag_EnteredAddExp", "Bred", "UI_LobbyIcon_UnitExp"},
      {"UnitUpgrade", "_Flag_UnlockSkillUp", "_Flag_EnteredSkillUp", "Upgrade", "UI_LobbyIcon_UnitUpgrade"},
  };
  return entries;
}

engine::IEnumerator CL_TeamPage::PreSetUp() { co_return; }

// Testing the first character tells an empty flag from a named one, so the pointer itself must not
// be null.
bool CL_TeamPage::EntryLocked(const Entry& entry) { return *entry.unlockFlag && !TeamHubOwnsFlag(entry.unlockFlag); }

// True between unlocking and first entry: with only the unlock flag owned the entry is new, with
// both flags it no longer is, and with neither it is still locked.
bool CL_TeamPage::EntryNew(const Entry& entry) {
  return *entry.unlockFlag && TeamHubOwnsFlag(entry.unlockFlag) && !TeamHubOwnsFlag(entry.enteredFlag);
}

// Later calls return at once, so the press handlers are not added twice.
void CL_TeamPage::Bind() {
  if (bound_) return;
  bound_ = true;
  // These settings apply only when the page was given none of its own.
  if (SubPageSetting.empty()) {
    CSubPageSetting bred;
    bred.PageUrl = "Bred";
    bred.Loader = "_LobbyPrefab_UnitBred";
    CSubPageSetting upgrade;
    upgrade.PageUrl = "Upgrade";
    upgrade.Loader = "_LobbyPrefab_UnitUpgrade";
    CSubPageSetting accessory;
    accessory.PageUrl = "Accessory";
    accessory.Loader = "_LobbyPrefab_Accessory";
    SubPageSetting.push_back(std::move(bred));
    SubPageSetting.push_back(std::move(upgrade));
    SubPageSetting.push_back(std::move(accessory));
    CSubPageSetting list;
    list.PageUrl = "UnitList";
    list.Loader = "_LobbyPrefab_UnitList";
    SubPageSetting.push_back(std::move(list));
    // The older raise menu and its older level-up and star-up pages, also reachable directly.
    for (const auto& [url, loader] : {std::pair{"TeamRaise", "_LobbyPrefab_TeamRaise"}, std::pair{"Exp", "_LobbyPrefab_UnitExp"},
                                      std::pair{"Star", "_LobbyPrefab_UnitStar"}}) {
      CSubPageSetting older;
      older.PageUrl = url;
      older.Loader = loader;
      SubPageSetting.push_back(std::move(older));
    }
  }
  engine::Transform* root = transform();
  TemplateViews::BindObject(Main, root, "Main");
  TemplateViews::BindObject(Block, root, "Block");
  if (engine::Transform* t = root->Find("Dialog")) Dialog = engine::Ref<CUI_Dialog>(t->gameObject()->GetComponent<CUI_Dialog>());
  if (engine::Transform* t = root->Find("Main/Entries")) {
    SubPageList = engine::Ref<CL_SubPageList>(t->gameObject()->GetComponent<CL_SubPageList>());
    // The template's entries, in list order, are the list's buttons.
    if (CL_SubPageList* list = SubPageList.Get(); list && list->ButtonList.empty())
      for (const auto& entry : Entries())
        if (engine::Transform* b = t->Find(entry.key))
          if (auto* button = b->gameObject()->GetComponent<CL_SubPageList_SubPageButton>()) list->ButtonList.emplace_back(button);
  }
  if (!SpriteCache) SpriteCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kIconAtlas));
  engine::Ref<CL_TeamPage> self(this);
  std::vector<CL_SubPageList::PageItem> items;
  for (size_t i = 0; i < Entries().size(); ++i) {
    const Entry& entry = Entries()[i];
    CL_SubPageList::PageItem item;
    item.LocalizationIds = {"Lobby", "TeamFormation", "Main", entry.key};
    item.Icon = SpriteCache->GetSprite(entry.icon);
    // A missing icon is only logged. The item is still added, so item positions keep matching the
    // table.
    if (!item.Icon) CLog::Warn(std::string("The team hub has no icon ") + entry.icon);
    // Captures the index and a Ref, so a press after the page is gone does nothing.
    item.Callback = [self, i] {
      if (CL_TeamPage* page = self.Get()) page->PressEntry(i);
    };
    // The focus mark turns on with the unlock flag and off with the entered flag, the same pair
    // EntryNew reads. Entries without an unlock flag get neither lock nor focus.
    if (*entry.unlockFlag) {
      item.UnlockedFlag = entry.unlockFlag;
      CL_NewFunctionFocus::FlagConfig focus;
      focus.TurnOn = entry.unlockFlag;
      focus.TurnOff = entry.enteredFlag;
      item.FocusFlagConfig.push_back(std::move(focus));
    }
    items.push_back(std::move(item));
  }
  if (CL_SubPageList* list = SubPageList.Get()) list->Setup(items);
  // The raise menu and team edit buttons are optional; a template without them simply goes
  // unbound.
  if (root->Find("Main/RaiseMenu")) {
    RaiseMenuBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Main/RaiseMenu"));
    RaiseMenuBtn->OnPressed.Add([self](IUI_Button*) {
      if (CL_TeamPage* page = self.Get()) page->PressRaiseMenu();
    });
    if (engine::Transform* label = root->Find("Main/RaiseMenu/Label"))
      if (auto* text = label->gameObject()->GetComponent<engine::Text>())
        text->text(CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.Main.RaisePage")));
  }
  if (root->Find("Main/TeamEdit")) {
    TeamEditBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Main/TeamEdit"));
    TeamEditBtn->OnPressed.Add([](IUI_Button*) { PressTeamEdit(); });
  }
}

engine::IEnumerator CL_TeamPage::SetUp() {
  Bind();
  // The NPC's picture: nothing shows in her place until it has loaded.
  engine::Ref<CL_TeamPage> self(this);
  // Looks the image up afresh on each call, because the page may be destroyed while the picture
  // loads.
  auto npcImage = [self]() -> engine::Image* {
    engine::Transform* npc = self ? self->transform()->Find("Main/Npc") : nullptr;
    return npc ? npc->gameObject()->GetComponent<engine::Image>() : nullptr;
  };
  // A clear colour hides the image while its object stays active. Without an image there is
  // nothing to load for, and the set-up ends.
  if (engine::Image* image = npcImage()) image->color(engine::Color::clear());
  else co_return;
  // The result and the done mark live on the heap and are shared with the callback, so they stay
  // valid even if the answer arrives after this coroutine has ended.
  auto picture = std::make_shared<std::shared_ptr<CSpriteAsset>>();
  auto answered = std::make_shared<bool>(false);
  CPerSceneCacheQueueHelper<CSpriteAsset> request(kNpcPictureId, [picture, answered](std::shared_ptr<CSpriteAsset> a) {
    *picture = std::move(a);
    *answered = true;
  });
  // The wait below ends on the answer or on the end of loading, so a load that finishes without
  // calling back does not hold up the set-up.
  request.Load();
  while (!*answered && !request.IsLoadEnded()) co_yield nullptr;
  engine::Image* image = npcImage();
  if (!image) co_return;
  // On failure the image keeps its clear colour, so the NPC's place stays empty.
  if (!*picture || !(*picture)->Image) {
    CLog::Error(std::string("The team hub's NPC picture did not load: ") + kNpcPictureId);
    co_return;
  }
  // She stands where the template places her, in the picture's own proportions.
  image->sprite((*picture)->Image);
  // White undoes the clear colour and leaves the picture untinted.
  image->color(engine::Color::white());
}

// Run on each show, so flags gained on a sub page are reflected when the player comes back.
void CL_TeamPage::RefreshEntries() {
  engine::Transform* root = transform();
  for (const auto& entry : Entries()) {
    // The list's buttons keep their lock look themselves; the new mark follows the flags here.
    const std::string path = std::string("Main/Entries/") + entry.key + "/Face/New";
    if (engine::Transform* fresh = root->Find(path)) fresh->gameObject()->SetActive(EntryNew(entry));
  }
}

// A gated entry passes two checks: a locked one explains its condition, a new one records the
// first entry, and only after that does a press open the sub page.
void CL_TeamPage::PressEntry(size_t index) {
  if (index >= Entries().size()) return;
  const Entry& entry = Entries()[index];
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  if (*entry.unlockFlag) {
    if (!TeamHubOwnsFlag(entry.unlockFlag)) {
      // Builds a condition just to get its localized text. For UnitBred it reads
      // {"unlock":[{"Clear":"_Flag_UnlockAddExp"}]}.
      auto condition = CSON::FromJSON(std::string(R"({"unlock":[{"Clear":")") + entry.unlockFlag + R"("}]})");
      if (CUI_Utility* ui = CGlobalManager::UIUtility(); ui && condition) ui->MessageBoxOk(CLockCondition::GetText(*condition));
      return;
    }
    if (!TeamHubOwnsFlag(entry.enteredFlag)) {
      // The first press only records the first entry; the progress check leads on from there.
      CL_GameProgressButton::DoGameProgress(entry.unlockFlag, entry.enteredFlag);
      return;
    }
  }
  // Only this sub page receives a tab, and the hub opens it on the first.
  if (std::string(entry.subPage) == "Bred") cson->SetInt("TabIndex", 0);
  GoToSubPage(entry.subPage, cson);
}

void CL_TeamPage::PressRaiseMenu() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage("TeamRaise", cson);
}

// Goes through the global URL because team editing is a lobby page of its own, not one of the
// hub's sub pages.
void CL_TeamPage::PressTeamEdit() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/TeamEdit", cson);
}

// Binds first, since the hub can be shown before SetUp has run and the references below would
// still be empty.
void CL_TeamPage::SelfShow(bool show, bool animated) {
  Bind();
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  if (top && show) top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Lobby", "TeamFormation", "Title"}));
  // The resources bar is emptied on hiding as well as on showing, whereas the title is set only on
  // showing.
  if (top)
    if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
      bar->ClearAllResources();
      bar->UpdateResourcesBarCount();
    }
  if (engine::GameObject* main = Main.Get()) main->SetActive(show);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
  if (show) {
    // The page object is switched on here but not off when hiding; only its main part and block
    // are.
    gameObject()->SetActive(true);
    if (CUI_Dialog* dialog = Dialog.Get())
      dialog->Show(CLocalizationManager::GetString(std::string_view(kNpcNameId)),
                   CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.Main.Dialog")));
    RefreshEntries();
    if (top) top->ShowInstructionBtn(true, "Character", "CharacterList");
  } else if (CUI_Dialog* dialog = Dialog.Get(); dialog && dialog->gameObject()->activeSelf()) {
    dialog->Hide();
  }
  if (CL_SubPageList* list = SubPageList.Get()) list->Show(show, animated);
}

void CL_TeamPage::OnGo(const std::string&, const std::string& url, const std::shared_ptr<CSON>&) {
  // A segment with a setting but no page: the hub stays.
  CLog::Warn("The team hub has no page for " + url);
  Show(true, false);
}
