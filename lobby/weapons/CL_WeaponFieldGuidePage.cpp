/*
 * Runs the weapon guide as two views of one page, a list and a detail, with Go choosing between
 * them by the sub address. A first visit builds the catalogue from the action table and passes it
 * to the list. A click comes back to OnWeaponClick, which keeps the entry in opened_ and navigates
 * to the detail address, so that Go then shows it. CloseWeaponDetail undoes what ShowWeaponDetail
 * changed, including global render settings. Both builds share buildGeneration_, which lets a
 * newer build cancel the result of an older one.
 */
#include "lobby/weapons/CL_WeaponFieldGuidePage.h"

#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "lobby/weapons/WeaponListControls.h"

#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "services/audio/CAudioManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "engine/app/Screen.h"
#include "engine/loop/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "ui/views/CWeaponDescription.h"
#include "engine/ui/EventSystem.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponFieldGuidePage);

void CL_WeaponFieldGuidePage::Bind() {
  // Several entry points call Bind because any of them may come first. Running the rest twice
  // would add a second press handler and hide a detail that is already open.
  if (bound_) return;
  bound_ = true;
  auto button = [this](const char* path, std::function<void()> action) {
    WeaponListControls::OnPress(transform(), path, std::move(action), subscriptions_);
  };
  button("Detail/FullScreenBtn", [this] {
    CLobbyManager* manager = CLobbyManager::Instance();
    // With a lobby manager the detail is left through the address, and Go does the closing;
    // without one it is closed in place.
    if (manager && DetailShown()) manager->UrlBack();
    else CloseWeaponDetail();
  });
  if (engine::Transform* detail = transform()->Find("Detail")) detail->gameObject()->SetActive(false);
  if (CUI_Transition* list = Transition.Get()) list->Show(false, false);
  if (CL_WeaponFieldGuidePage_WeaponSelect* list = List()) list->Bind();
}

CL_WeaponFieldGuidePage_WeaponSelect* CL_WeaponFieldGuidePage::List() {
  // The component is looked up on the page first and added if absent, then kept in WeaponSelect so
  // later calls skip the search.
  if (!WeaponSelect) {
    auto* list = gameObject()->GetComponent<CL_WeaponFieldGuidePage_WeaponSelect>();
    WeaponSelect = engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect>(list ? list : gameObject()->AddComponent<CL_WeaponFieldGuidePage_WeaponSelect>());
  }
  return WeaponSelect.Get();
}

void CL_WeaponFieldGuidePage::LateUpdate() { CL_WeaponInventoryPage::TurnWeaponModel(*showcase_); }

void CL_WeaponFieldGuidePage::OnWeaponClick(const Entry& entry, bool animated) {
  // ShowWeaponDetail dereferences ActionData without a test of its own, so an entry lacking it
  // must be stopped here.
  if (!entry.Obtained || !entry.ActionData) return;
  // This has to be set before GoToSubPage, because Go falls back to the list when the detail
  // address arrives with opened_ empty.
  opened_ = entry;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", animated);
  GoToSubPage(SUB_URL_WEAPON_DETAIL, cson);
  if (!ClickWeaponSound.empty())
    if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
      audio->PlaySFX(CAssetResolver::Get(ClickWeaponSound));
}

bool CL_WeaponFieldGuidePage::DetailShown() const { return WeaponListControls::DetailShown(transform()); }

void CL_WeaponFieldGuidePage::ShowWeaponDetail() {
  Bind();
  engine::Transform* detail = transform()->Find("Detail");
  if (!opened_ || !detail) return;
  if (CL_WeaponFieldGuidePage_WeaponSelect* list = List(); list && list->IsFilterOpen()) list->FilterActive(false);
  CB_ActionData& action = *opened_->ActionData;
  engine::GameObject* root = detail->gameObject();
  engine::Transform* card = detail->Find("Description");
  // The description component fills the card by itself; the plain name and text rows are written
  // when the card or the component is absent.
  if (auto* description = card ? card->gameObject()->GetComponent<CWeaponDescription>() : nullptr) {
    description->SetWeapon(opened_->ActionData, EWeaponQuality::PREFECT);
  } else {
    WeaponPageRows::SetText(root, "Description/Name", action.m_name());
    WeaponPageRows::SetText(root, "Description/Text", action.m_description());
  }
  // A weapon without a name of its own reads by its id.
  if (action.m_name().empty()) WeaponPageRows::SetText(root, "Description/Name", action.m_desc->m_id);
  WeaponPageRows::SetText(root, "Description/Quality", CLocalizationManager::GetString("WeaponInventory.Quality.Perfect"));
  root->SetActive(true);
  // CloseWeaponDetail moves the block back to z 100, so the two positions must be changed as a
  // pair.
  if (engine::Transform* block = transform()->Find("Block")) block->localPosition(engine::Vector3(0, 0, -100));
  if (CUI_Transition* list = Transition.Get()) list->Show(false, true);
  // The close-up model draws its see-through parts over a depth pass of their own, with its
  // textures filtered sharply at the slant; both are put back when the detail closes.
  if (Qv_CharGraphicsManager* graphics = Qv_CharGraphicsManager::Current()) graphics->forceUse2PassZPrePassTransparent = true;
  // The setting is saved only when none is held. If the detail is shown twice without a close, a
  // second save would record the forced value as the original.
  if (!originalAnisotropicFiltering_) originalAnisotropicFiltering_ = engine::QualitySettings::anisotropicFiltering();
  engine::QualitySettings::anisotropicFiltering(engine::QualitySettings::AnisotropicFiltering::ForceEnable);
  auto spawn = CL_WeaponInventoryPage::SpawnWeaponModel(showcase_, engine::Ref<engine::Transform>(transform()->Find("Detail/Weapon3D")),
                                                        action.m_desc->m_id);
  // The lobby manager runs the model's coroutine when there is one, so it does not depend on this
  // page staying active.
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->StartCoroutine(std::move(spawn));
  else StartCoroutine(std::move(spawn));
}

void CL_WeaponFieldGuidePage::CloseWeaponDetail() {
  // Go also calls this on list visits where no detail was open, so each step has to work in that
  // state. Clearing opened_ means a later detail address needs a new click.
  opened_.reset();
  CL_WeaponInventoryPage::DestroyWeaponModel(*showcase_);
  if (engine::Transform* detail = transform()->Find("Detail")) detail->gameObject()->SetActive(false);
  if (engine::Transform* block = transform()->Find("Block")) block->localPosition(engine::Vector3(0, 0, 100));
  if (CUI_Transition* list = Transition.Get()) list->Show(true, true);
  if (Qv_CharGraphicsManager* graphics = Qv_CharGraphicsManager::Current()) graphics->forceUse2PassZPrePassTransparent = false;
  // Only a detail saved a filtering setting; a close without one leaves it as it is.
  if (originalAnisotropicFiltering_) engine::QualitySettings::anisotropicFiltering(*originalAnisotropicFiltering_);
  originalAnisotropicFiltering_.reset();
}

void CL_WeaponFieldGuidePage::SetCanvasToElevate(int32_t orderInLayer) {
  for (const auto& ref : canvasToElevate)
    if (engine::Canvas* canvas = ref.Get()) canvas->sortingOrder(orderInLayer);
}

float CL_WeaponFieldGuidePage::SpotLightStretch(float width, float height) {
  // A screen without a size gives the neutral scale and avoids a division by zero.
  if (width <= 0.0f || height <= 0.0f) return 1.0f;
  // At 1024 by 768 the ratio is 1.333, so the result is 1.778 / 1.333 = 1.333. At 1920 by 1080 it
  // is 1, and a wider screen is held at 1.
  return std::max(1.0f, (16.0f / 9.0f) / (width / height));
}

void CL_WeaponFieldGuidePage::Update() {
  // The scale is refreshed on every fifth frame, so a resize can take a few frames to show.
  if (engine::Time::frameCount() % 5 != 0) return;
  if (engine::Transform* light = transform()->Find("Detail/SpotLight"))
    light->localScale(engine::Vector3(1.0f, SpotLightStretch(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())), 1.0f));
}

void CL_WeaponFieldGuidePage::Awake() { Bind(); }

void CL_WeaponFieldGuidePage::OnDestroy() { WeaponListControls::ReleasePresses(subscriptions_); }

engine::IEnumerator CL_WeaponFieldGuidePage::SetUp() {
  Bind();
  // The page may still be inactive here: the click's sound loads on the lobby manager.
  if (!ClickWeaponSound.empty())
    if (CLobbyManager* manager = CLobbyManager::Instance())
      manager->StartCoroutine(CAssetResolver::Preload({ClickWeaponSound.id}, "the weapon field guide's click"));
  // The obtained test reads this inventory, so the set-up waits for its load.
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) co_yield player->WeaponInventory()->Load();
}

std::function<bool(const std::string&)> CL_WeaponFieldGuidePage::ObtainedTest() const {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return [player](const std::string& id) {
    if (!player) return false;
    // An owned weapon settles the test; the flag item is looked up only for one not owned. Without
    // a player nothing counts as obtained.
    if (player->WeaponInventory()->WeaponExist(id)) return true;
    return CPlayerInfo::CurrentInventory().GetAItemByItemId(id, CPlayerInfo::CInventory::EItemType::flag,
                                                           CPlayerInfo::CInventory::EInventoryType::REGULAR) != nullptr;
  };
}

void CL_WeaponFieldGuidePage::BuildCatalogue() {
  Bind();
  // The new number also makes a walk that is still running drop its entries when it ends.
  ++buildGeneration_;
  ApplyCatalogue(Catalogue(CDatabase::Action().GetAllData(), ObtainedTest()));
}

engine::IEnumerator CL_WeaponFieldGuidePage::BuildWeaponList() {
  Bind();
  // If this build takes number 3 and another starts meanwhile, the counter becomes 4 and this one
  // ends without applying its entries.
  const int32_t generation = ++buildGeneration_;
  engine::Ref<CL_WeaponFieldGuidePage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto entries = std::make_shared<std::vector<Entry>>();
  auto walk = CollectCatalogue(CDatabase::Action().GetAllData(), ObtainedTest(), std::make_shared<engine::FrameBudget>(kBuildSlice), entries);
  // The walk fills the shared vector over several frames, and this coroutine resumes when it is
  // done.
  co_yield walk;
  // The box is dismissed before the checks below, so a build that is outdated or whose page is
  // gone still removes its own box.
  if (ui) ui->DismissLoadingBox(box);
  CL_WeaponFieldGuidePage* page = self.Get();
  if (!page || page->buildGeneration_ != generation) co_return;
  page->ApplyCatalogue(std::move(*entries));
}

void CL_WeaponFieldGuidePage::ApplyCatalogue(std::vector<Entry> catalogue) {
  catalogue_ = std::move(catalogue);
  int32_t obtained = 0;
  for (const auto& e : catalogue_) obtained += e.Obtained ? 1 : 0;
  if (engine::Transform* count = transform()->Find("Progress"))
    WeaponPageRows::SetText(count->gameObject(), ".",
                            CompositeFormat::Format(CLocalizationManager::GetString(std::string_view("WeaponFieldGuide.Progress")),
                                                    obtained, static_cast<int32_t>(catalogue_.size())));
  CL_WeaponFieldGuidePage_WeaponSelect* list = List();
  if (!list) return;
  CL_WeaponFieldGuidePage_WeaponSelect::SetUpParam param;
  param.Weapons = catalogue_;
  engine::Ref<CL_WeaponFieldGuidePage> self(this);
  // The list keeps this callback, so it holds a reference that is tested on each click instead of
  // a bare page pointer.
  param.OnClickCallback = [self](const auto&, CL_WeaponFieldGuidePage_WeaponSelect*, const Entry& entry) {
    if (CL_WeaponFieldGuidePage* page = self.Get()) page->OnWeaponClick(entry);
  };
  list->SetUp(std::move(param));
  list->Show(true, true);
}

void CL_WeaponFieldGuidePage::StopBlurWait() { WeaponListControls::StopBlurWait(blurWait_, blurWaitOn_); }

void CL_WeaponFieldGuidePage::Show(bool show, bool anim) {
  // A pending blur wait is stopped first, so it cannot blur the scene after the page is hidden.
  if (!show) StopBlurWait();
  gameObject()->SetActive(show);
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, anim);
  if (CL_WeaponFieldGuidePage_WeaponSelect* list = List()) list->Show(show, anim);
  if (show)
    if (CLobbyManager* manager = CLobbyManager::Instance())
      if (CL_TopMenu* top = manager->TopMenu.Get()) top->ShowInstructionBtn(true, "Menu", "WeaponAll");
}

void CL_WeaponFieldGuidePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The base call comes first because the settings below are read from _PageCson; the cson
  // argument has been moved away and must not be used again.
  CLobbyPageBase::Go(parent, url, std::move(cson));
  const bool animated = _PageCson->GetBoolean("Animated", false);
  Show(true, animated);
  CLobbyManager* manager = CLobbyManager::Instance();
  CL_TopMenu* top = manager ? manager->TopMenu.Get() : nullptr;
  CL_BottomMenu* bottom = manager ? manager->BottomMenu.Get() : nullptr;
  // Only the first part of the address is compared. The detail branch returns early and so skips
  // the list's set-up below.
  if (CUI_URL::UrlSeparateFirst(url).first == SUB_URL_WEAPON_DETAIL) {
    if (opened_) {
      if (CL_WeaponFieldGuidePage_WeaponSelect* list = List()) list->Show(false, animated);
      if (bottom) bottom->ShowMenuButton(false, true);
      if (top) top->Show(false, true);
      ShowWeaponDetail();
      SetCanvasToElevate(1);
      return;
    }
    CLog::Warn("The weapon guide's detail was asked for without a weapon; the list shows instead");
  }
  if (bottom) bottom->ShowMenuButton(true, true);
  if (top) {
    top->Show(true, true);
    top->SetTitle(std::vector<std::string>{"Lobby", "WeaponFieldGuide", "WeaponFieldGuide"});
  }
  // The scene behind is blurred at once, or a second after the first animated visit's set-up.
  StopBlurWait();
  // The flag is read here before the first visit sets it further down. On a first animated visit
  // the argument is !true || false, so the blur is delayed; an unanimated visit or a return gives
  // true.
  WeaponListControls::BlurBehind(!animated || _PageCson->GetBoolean("CL_WeaponInventoryPage_Setuped", false), manager, blurWait_,
                                 blurWaitOn_);
  CloseWeaponDetail();
  SetCanvasToElevate(0);
  CL_WeaponFieldGuidePage_WeaponSelect* list = List();
  // The catalogue is built once per visit of the address; a return to it shows the list as it
  // was. The first animated visit starts from the default filter, on the first page, unsearched.
  if (!_PageCson->GetBoolean("CL_WeaponInventoryPage_Setuped", false)) {
    if (list) {
      // The list stays hidden until ApplyCatalogue shows it with the finished entries.
      list->Show(false, false);
      // An unanimated first visit keeps the current filter, while the page number and the search
      // are reset either way.
      if (animated) list->ApplyDefaultFilter();
      list->SetPageNumber(0);
      list->ClearSearchInput();
    }
    // The flag is set before the build starts, so a return during the build does not reset the
    // list or start a second walk.
    _PageCson->SetBoolean("CL_WeaponInventoryPage_Setuped", true);
    // Built over frames on the lobby, so that leaving the page does not cut it short.
    if (manager) manager->StartCoroutine(BuildWeaponList());
    else BuildCatalogue();
    return;
  }
  // The catalogue is still empty when the page is reopened before the walk has ended. It is then
  // built at once, and the higher generation makes the pending walk discard its result.
  if (catalogue_.empty()) BuildCatalogue();
  else if (list) list->Show(true, animated);
}
