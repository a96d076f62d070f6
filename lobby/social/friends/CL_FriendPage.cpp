/*
 * Runs the lobby's social hub: it looks up its widgets by name, fills a three-button list and
 * types out a greeting when shown. Bind is reached from Awake, SetUp and SelfShow, so whichever
 * comes first resolves the references the others rely on. A button press goes through OpenSubPage
 * to GoToSubPage with one of the three addresses that Bind also enters in SubPageSetting. SelfShow
 * switches the parts on and off together and leaves the greeting to ShowMainPage.
 */
#include "lobby/social/friends/CL_FriendPage.h"

#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_FriendPage);

engine::Ref<CL_FriendPage> CL_FriendPage::_instance;

engine::IEnumerator CL_FriendPage::PreSetUp() { co_return; }

void CL_FriendPage::Awake() {
  _instance = engine::Ref<CL_FriendPage>(this);
  Bind();
}

void CL_FriendPage::OnDestroy() {
  if (DialogTextTween) DialogTextTween->Kill(false);
  DialogTextTween.reset();
  // Cleared only while it still points here, so a newer page that registered itself in Awake keeps
  // its place.
  if (_instance.Get() == this) _instance = {};
}

void CL_FriendPage::Bind() {
  // One attempt only: a child missing on the first call is not looked up again and its reference
  // stays empty, hence the null checks wherever these references are used.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (engine::Transform* t = root->Find("Block")) Block = engine::Ref<engine::GameObject>(t->gameObject());
  if (engine::Transform* t = root->Find("Dialog/Line"))
    Dialog = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  if (engine::Transform* t = root->Find("List")) {
    SubPageList = engine::Ref<CL_SubPageList>(t->gameObject()->GetComponent<CL_SubPageList>());
    // Buttons already in the list are kept; the children are gathered only when it is empty.
    if (CL_SubPageList* list = SubPageList.Get(); list && list->ButtonList.empty())
      for (CL_SubPageList_SubPageButton* button : t->gameObject()->GetComponentsInChildren<CL_SubPageList_SubPageButton>(true))
        list->ButtonList.emplace_back(button);
  }
  // One existing entry is enough to skip all three defaults.
  if (SubPageSetting.empty()) {
    // Each sub-page is made from its own template the first time its address is opened.
    const std::pair<const char*, const char*> pages[] = {{GuildUrl, "Lobby_GuildPage"},
                                                        {FriendSelectUrl, "Lobby_FriendSelectPage"},
                                                        {FriendSupportUrl, "Lobby_FriendSupportPage"}};
    for (const auto& page : pages) {
      CSubPageSetting setting;
      setting.PageUrl = page.first;
      setting.Loader = page.second;
      setting.CameraBlur = CSubPageSetting::ECameraBlurMode::BLUR;
      SubPageSetting.push_back(std::move(setting));
    }
  }
}

engine::IEnumerator CL_FriendPage::SetUp() {
  Bind();
  if (!listBuilt_) {
    listBuilt_ = true;
    // The callbacks hold this reference instead of a raw pointer and test it at press time, so a
    // press after the page is gone does nothing.
    engine::Ref<CL_FriendPage> self(this);
    std::vector<CL_SubPageList::PageItem> items(3);
    if (!SpriteCache) SpriteCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kIconAtlas));
    const char* icons[] = {"UI_LobbyIcon_Guild", "UI_LobbyIcon_FriendList", "UI_LobbyIcon_Support"};
    // The index pairs icons with items, so both must keep the same length and order: 0 guild, 1
    // friends, 2 support.
    for (size_t i = 0; i < items.size(); ++i) {
      items[i].Icon = SpriteCache->GetSprite(icons[i]);
      // A missing icon is only logged; the entry stays in the list with its text and callback.
      if (!items[i].Icon) CLog::Warn(std::string("The social hub has no icon ") + icons[i]);
    }
    items[0].LocalizationIds = {"Lobby", "Guild", "Guild"};
    items[0].NotificationKey = "GuildNotification";
    items[0].Callback = [self] {
      if (CL_FriendPage* page = self.Get()) page->OpenSubPage(GuildUrl);
    };
    items[1].LocalizationIds = {"Lobby", "Friend", "Main", "Friend"};
    items[1].NotificationKey = "FriendNotification";
    items[1].Callback = [self] {
      if (CL_FriendPage* page = self.Get()) page->OpenSubPage(FriendSelectUrl);
    };
    items[2].LocalizationIds = {"Lobby", "Friend", "Main", "Support"};
    items[2].optionalTutorialButtonID = "SetSupportUnitButton";
    items[2].Callback = [self] {
      if (CL_FriendPage* page = self.Get()) page->OpenSubPage(FriendSupportUrl);
    };
    if (CL_SubPageList* list = SubPageList.Get()) list->Setup(items);
  }
  co_return;
}

void CL_FriendPage::OpenSubPage(const std::string& segment) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(segment, cson);
}

void CL_FriendPage::SelfShow(bool show, bool animated) {
  Bind();
  CLobbyManager* lobby = CLobbyManager::Instance();
  // Without a lobby or top menu the header work is skipped, but the page itself still shows or
  // hides.
  if (CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr) {
    top->ShowInstructionBtn(show, "Social", "");
    if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
      bar->ClearAllResources();
      bar->UpdateResourcesBarCount();
    }
    if (show) top->SetTitle(std::vector<std::string>{"Lobby.Friend.Title"});
  }
  ShowMainPage(show, animated);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
  // Hiding leaves the page's own object active here; only its parts are switched off.
  if (show) gameObject()->SetActive(true);
  if (CL_SubPageList* list = SubPageList.Get()) {
    list->gameObject()->SetActive(show);
    list->Show(show, animated);
  }
  if (engine::Transform* backdrop = transform()->Find("Backdrop")) backdrop->gameObject()->SetActive(show);
}

// The second argument is ignored, so SelfShow(true, false) still types the greeting out.
void CL_FriendPage::ShowMainPage(bool show, bool) {
  // A greeting still typing ends at once: two never run together.
  if (DialogTextTween) DialogTextTween->Complete();
  DialogTextTween.reset();
  engine::Text* dialog = Dialog.Get();
  // Blanked after the old tween completes, since completing it puts the full greeting in the text;
  // the next one then starts from nothing.
  if (dialog) dialog->text("");
  if (engine::Transform* main = transform()->Find("Dialog")) main->gameObject()->SetActive(show);
  if (show && dialog)
    DialogTextTween = engine::DOText(dialog, CLocalizationManager::GetString("Lobby.Friend.Main.Dialog"), kDialogSeconds, true);
}
