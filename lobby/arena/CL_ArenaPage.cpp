/*
 * Runs the arena's hub: its two sub-page buttons, the talking host, the scenery and the arena's
 * own music. Bind finds the template's parts once, SetUp fills them and then sets up the sub pages
 * one after another, and Go decides by the first address segment whether the host talks or a sub
 * page has the screen. SelfShow switches the hub's own parts while its game object stays active
 * for the pages below it. The host's loop is a coroutine that lives as long as its number equals
 * dialogGeneration_, and the music follows ToVolume, which Update approaches frame by frame.
 */
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/ArenaPageImages.h"

#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

#include "ui/widgets/CUI_Transition.h"

#include "lobby/shell/CL_ResourcesBar.h"

#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"

#include "assets/loading/CUI_SpriteAtlasCache.h"

#include "assets/loading/CSpriteAsset.h"

#include "assets/loading/CPerSceneCacheQueueHelper.h"

#include "assets/loading/CLoadHelper.h"

#include "engine/audio/AudioSourceComponent.h"
#include "services/audio/CB_BGMControl.h"

#include <algorithm>
#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/CL_ArenaPvE.h"
#include "lobby/arena/CL_ArenaPvP.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/widgets/CUI_Dialog.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPage);

engine::Ref<CL_ArenaPage> CL_ArenaPage::_instance;

// Nothing has to be prepared; the co_return is what makes the body a coroutine that a caller can
// wait for.
engine::IEnumerator CL_ArenaPage::PreSetUp() { co_return; }

// The arena counts as open when the settings, the constants, the "PageLock" entry or the flag in
// it are absent; it takes an explicit true to shut it.
bool CL_ArenaPage::PvpLocked() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("PageLock")) return false;
  auto lock = settings->GameConstant->GetObject("PageLock");
  return lock && lock->GetBoolean("PVPArenaLock", false);
}

void CL_ArenaPage::Awake() {
  _instance = engine::Ref<CL_ArenaPage>(this);
  Bind();
}

void CL_ArenaPage::OnDestroy() {
  // The handle is 0 while nothing is subscribed. The button's callback is removed here so that the
  // button does not keep calling on behalf of a destroyed page.
  if (IUI_Button* b = PlayDialogBtn.Get(); b && dialogSubscription_) b->OnPressed.Remove(dialogSubscription_);
  dialogSubscription_ = 0;
  // The host's picture belongs to the per-scene cache; the background is the page's own.
  if (backgroundLoader) backgroundLoader->Unload();
  backgroundLoader.reset();
  if (charLoader_) charLoader_->Stop();
  charLoader_.reset();
  // Another hub may have gone through Awake before this one is destroyed. Clearing the reference
  // without the comparison would then lose the newer page.
  if (_instance.Get() == this) _instance = {};
}

// Called from Awake, SetUp and SelfShow, whichever comes first. The flag matters because a second
// run would add the PvP and PvE entries to SubPageSetting again. A part the template lacks leaves
// its reference empty, which is why the other methods test each reference before use.
void CL_ArenaPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (engine::Transform* t = root->Find("Block")) Block = engine::Ref<engine::GameObject>(t->gameObject());
  if (!Transition && root->Find("Scenery")) TemplateViews::Bind(Transition, root, "Scenery");
  if (!charImage && root->Find("Scenery/HostPicture")) TemplateViews::Bind(charImage, root, "Scenery/HostPicture");
  if (!backgroundImage && root->Find("Scenery/Backdrop")) TemplateViews::Bind(backgroundImage, root, "Scenery/Backdrop");
  // Falls back to the "common" atlas when no cache was set beforehand; SetUp takes both button
  // icons from it.
  if (!SpriteCache) SpriteCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
  if (engine::Transform* t = root->Find("List")) {
    SubPageList = engine::Ref<CL_SubPageList>(t->gameObject()->GetComponent<CL_SubPageList>());
    // The list grows from its first button.
    if (CL_SubPageList* list = SubPageList.Get(); list && list->ButtonList.empty())
      for (CL_SubPageList_SubPageButton* button : t->gameObject()->GetComponentsInChildren<CL_SubPageList_SubPageButton>(true))
        list->ButtonList.emplace_back(button);
  }
  if (root->Find("Host")) PlayDialogBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Host"));
  if (engine::Transform* t = root->Find("Dialog")) Dialog = engine::Ref<CUI_Dialog>(t->gameObject()->GetComponent<CUI_Dialog>());
  // The PvP pages are in the template: the entry page hands every address below it on.
  if (engine::Transform* t = root->Find(PvPUrl)) {
    // PageUrl is the segment by which Go and OnSubPageLoaded recognise the page, so it has to be
    // the same constant as the template node's name.
    CSubPageSetting pvp;
    pvp.PageUrl = PvPUrl;
    pvp.Page = engine::Ref<CLobbyPageBase>(t->gameObject()->GetComponent<CL_ArenaPvP>());
    pvp.CameraBlur = CSubPageSetting::ECameraBlurMode::BLUR;
    SubPageSetting.push_back(std::move(pvp));
  }
  if (engine::Transform* t = root->Find(PvEUrl)) {
    CSubPageSetting pve;
    pve.PageUrl = PvEUrl;
    pve.Page = engine::Ref<CLobbyPageBase>(t->gameObject()->GetComponent<CL_ArenaPvE>());
    pve.CameraBlur = CSubPageSetting::ECameraBlurMode::BLUR;
    SubPageSetting.push_back(std::move(pve));
  }
}

engine::IEnumerator CL_ArenaPage::SetUp() {
  Bind();
  engine::Ref<CL_ArenaPage> self(this);
  // Nothing shows until the pictures have come.
  for (CUI_UGUIAtlasSpriteAssigner* image : {charImage.Get(), backgroundImage.Get()})
    if (image) image->SetColor(engine::Color(0, 0, 0, 0));
  // Item 0 is the PvE button and item 1 the PvP button; the order here is the order handed to the
  // list.
  std::vector<CL_SubPageList::PageItem> items(2);
  items[0].LocalizationIds = {"Lobby", "Arena", "PvEButton"};
  if (SpriteCache) {
    items[0].Icon = SpriteCache->GetSprite("UI_LobbyIcon_ArenaPvE");
    items[1].Icon = SpriteCache->GetSprite("UI_LobbyIcon_ArenaPvP");
  }
  // The callbacks hold a reference rather than the bare pointer, so a press that arrives after the
  // page is gone finds null and does nothing.
  items[0].Callback = [self] {
    if (CL_ArenaPage* page = self.Get()) {
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      page->GoToSubPage(PvEUrl, cson);
    }
  };
  items[1].LocalizationIds = {"Lobby", "Arena", "PvPButton"};
  // Names the same flag that PvpLocked reads. OnPvPPressed asks PvpLocked again for itself, so the
  // refusal does not depend on how the button looks.
  items[1].UnlockedGameSetting = "PVPArenaLock";
  items[1].Callback = [self] {
    if (CL_ArenaPage* page = self.Get()) page->OnPvPPressed();
  };
  // A press on the host makes it speak at once. The running loop is stopped first, otherwise two
  // loops would talk over each other; the new one starts without a delay and goes on at the usual
  // pace.
  if (IUI_Button* b = PlayDialogBtn.Get())
    dialogSubscription_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPage* page = self.Get()) {
        page->StopDialog();
        page->StartDialog(0.0f);
      }
    });
  if (CL_SubPageList* list = SubPageList.Get()) list->Setup(items);
  SetImage();
  // The PvP pages below the hub are prepared with it.
  for (auto& setting : SubPageSetting)
    if (CLobbyPageBase* page = setting.Page.Get()) {
      co_yield page->SetUp();
      if (self) co_yield self->OnSubPageLoaded(page, setting.PageUrl, nullptr);
    }
  co_return;
}

// The lock is read at each press, so a change in the constants counts without setting the page up
// again.
void CL_ArenaPage::OnPvPPressed() {
  if (PvpLocked()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey("Lobby.Error.NotAvailableFunction");
    return;
  }
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(PvPUrl, cson);
}

// The base handles the address first. For a sub page the hub's object must be active, since both
// sub pages are children of it in the template, and the host falls silent; the block is switched
// on for PvE and off for PvP.
void CL_ArenaPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPage_SimpleSubPage::Go(parent, url, cson);
  const std::string first = CUI_URL::UrlSeparateFirst(url).first;
  if (first == PvEUrl || first == PvPUrl) {
    gameObject()->SetActive(true);
    SetBlock(first == PvEUrl);
    StopDialog();
    return;
  }
  // A loop that already runs is left alone, so coming to the hub's address twice neither doubles
  // the lines nor restarts the wait. A new loop waits 3 seconds before its first line.
  if (!dialogRunning_) StartDialog(3.0f);
}

void CL_ArenaPage::SelfShow(bool show, bool animated) {
  Bind();
  if (show)
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Arena.Title"});
  // The hub shows no resources.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get())
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        bar->ClearAllResources();
        bar->UpdateResourcesBarCount();
      }
  // Active even when the hub hides, because the sub pages hang below this object; the block, the
  // host and the button list are switched one by one instead.
  gameObject()->SetActive(true);
  SetBlock(show);
  if (engine::Transform* host = transform()->Find("Host")) host->gameObject()->SetActive(show);
  if (CL_SubPageList* list = SubPageList.Get()) {
    list->gameObject()->SetActive(show);
    list->Show(show, animated);
  }
  // Has to come before the volumes are set below. ShowBackground turns the arena's music up and
  // the lobby's down whatever its argument, so run last it would undo the change back to the
  // lobby's music when the hub hides.
  ShowBackground(show, animated);
  CB_BGMControl* lobbyMusic = CB_BGMControl::Instance();
  if (!show) {
    // Put away at once: the bubble's own hide fades its texts out for good.
    if (CUI_Dialog* dialog = Dialog.Get()) dialog->gameObject()->SetActive(false);
    CameraBlurFadeOut(0.0f);
    SetArenaBGMVolume(0.0f, animated);
    if (lobbyMusic) lobbyMusic->SetVolume(1.0f, animated);
  } else {
    CameraBlur(0.0f);
    SetArenaBGMVolume(1.0f, animated);
    if (lobbyMusic) lobbyMusic->SetVolume(0.0f, animated);
    // Started once; later shows only fade it back, so it never restarts from the beginning.
    if (!_show) {
      // The clip must be in BGMAudioSource before Play is called on it.
      TakeMusicClip();
      BGMAudioSource.Play();
      _show = true;
    }
  }
}

void CL_ArenaPage::TakeMusicClip() {
  // The clip and its loop are set with the page, on the template's music source.
  engine::Transform* music = transform()->Find("Music");
  // Without a "Music" node or an audio component on it there is nothing to take, and the method
  // leaves quietly; a component whose clip cannot be found is logged as an error.
  auto* source = music ? music->gameObject()->GetComponent<engine::AudioSourceComponent>() : nullptr;
  if (!source) return;
  // A clip already on the component wins. The loader is asked, by the asset's id, when the
  // component merely names one.
  std::shared_ptr<const engine::AudioClip> clip = source->clip();
  if (!clip && !source->clipAsset.empty())
    if (const auto& loader = engine::AudioSourceComponent::ClipLoader()) clip = loader(source->clipAsset.id);
  if (!clip) {
    CLog::Error("The arena's music " + source->clipAsset.id + " is not in the content", "Arena");
    return;
  }
  BGMAudioSource.clip(std::move(clip));
  BGMAudioSource.loop = source->loop;
}

// CL_ArenaPvE calls this with false when it takes the screen: the scenery goes away and the music
// set here replaces the silence an earlier SelfShow(false) asked for.
void CL_ArenaPage::ShowBackground(bool show, bool animated) {
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animated);
  // Whether the background shows or not, the arena's music goes on over the lobby's.
  SetArenaBGMVolume(1.0f, animated);
  if (CB_BGMControl* lobbyMusic = CB_BGMControl::Instance()) lobbyMusic->SetVolume(0.0f, animated);
}

// Needs Bind to have found the two images. The loaders are members so that OnDestroy can stop the
// one and unload the other.
void CL_ArenaPage::SetImage() {
  ArenaPageImages::Load({charLoader_, backgroundLoader}, ArenaNpcAssetId, charImage, ArenaBackgroundAssetId,
                         backgroundImage);
}

void CL_ArenaPage::SetBlock(bool active) {
  if (engine::GameObject* block = Block.Get()) block->SetActive(active);
}

// Gives a sub page its way back to the hub, which CL_ArenaPvE uses to put the scenery away. The
// first segment chooses the type to expect, and a page of another type is left as it is.
engine::IEnumerator CL_ArenaPage::OnSubPageLoaded(CLobbyPageBase* page, std::string url, std::shared_ptr<CSON>) {
  if (CUI_URL::UrlSeparateFirst(url).first == PvPUrl)
    if (auto* pvp = dynamic_cast<CL_ArenaPvP*>(page)) pvp->ArenaPage = engine::Ref<CL_ArenaPage>(this);
  if (CUI_URL::UrlSeparateFirst(url).first == PvEUrl)
    if (auto* pve = dynamic_cast<CL_ArenaPvE*>(page)) pve->ArenaPage = engine::Ref<CL_ArenaPage>(this);
  co_return;
}

void CL_ArenaPage::PlayDialog() {
  // The upper bound is not drawn, so n is 1, 2 or 3 and the key runs from NpcDialog01 to
  // NpcDialog03.
  const int32_t n = engine::Random::Range(1, 4);
  lastDialogLine_ = CLocalizationManager::GetString("Lobby.Arena.NpcDialog0" + std::to_string(n));
  if (CUI_Dialog* dialog = Dialog.Get())
    dialog->Show(CLocalizationManager::GetString("Lobby.Arena.NpcName"), lastDialogLine_, DialogStayTime);
  CLog::Info("The arena's host says: " + lastDialogLine_, "Arena");
}

// Raising the number and passing it on by value makes this loop the current one and every earlier
// loop outdated.
void CL_ArenaPage::StartDialog(float warmSeconds) {
  dialogRunning_ = true;
  StartCoroutine(AutoPlayDialog(warmSeconds, ++dialogGeneration_));
}

// The sleeping coroutine is not cancelled, it is outdated. If loop 4 is waiting, a stop makes the
// number 5 and a restart 6; loop 4 wakes, finds that 4 is not 6 and ends without a word.
void CL_ArenaPage::StopDialog() {
  dialogRunning_ = false;
  ++dialogGeneration_;
}

// Ends as soon as a later start or a stop has replaced it.
engine::IEnumerator CL_ArenaPage::AutoPlayDialog(float warmSeconds, int64_t generation) {
  // The page can be destroyed during a wait, so the members are reached through this reference and
  // tested after each one.
  engine::Ref<CL_ArenaPage> self(this);
  co_yield engine::WaitForSecondsRealtime(warmSeconds);
  while (self && self->dialogGeneration_ == generation) {
    self->PlayDialog();
    // Read anew each round. With the default 6 seconds between lines and 4 seconds of stay, the
    // bubble is away for about 2 seconds in between.
    co_yield engine::WaitForSecondsRealtime(self->DialogWaitTime);
  }
}

// The target is set in both cases. If an immediate change set the volume alone, Update would pull
// it back towards the old target.
void CL_ArenaPage::SetArenaBGMVolume(float volume, bool anim) {
  if (!anim) BGMAudioSource.volume = volume;
  ToVolume = volume;
}

void CL_ArenaPage::Update() {
  // The same fade as the lobby's music: a fifth of the gap per tenth of a second, then a snap.
  float& v = BGMAudioSource.volume;
  if (v == ToVolume) return;
  // A frame of 0.02 seconds gives the factor 0.1 and closes a tenth of the gap. From 0.2 seconds
  // on the factor is held at 1, so a long frame lands on the target instead of shooting past it.
  v += (ToVolume - v) * std::clamp(engine::Time::deltaTime() * 5.0f, 0.0f, 1.0f);
  // Steps in proportion to the gap would not bring it to zero, so the last 0.05 is jumped and the
  // equality test above can end the work. From 0 to 1 at 0.02 seconds a frame that takes 29
  // frames.
  if (std::abs(v - ToVolume) < 0.05f) v = ToVolume;
}
