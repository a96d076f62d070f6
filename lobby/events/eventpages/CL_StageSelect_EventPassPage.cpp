/*
 * Builds an event pass page with one offer item for each stage of the event pass chapter that is
 * available and names a prefab, and switches it between the offer list and a turning 3D weapon
 * preview. SetUp fills the list and fetches store products when an offer is still locked, while Go
 * picks the list or the preview from the first part of the sub address. A weapon click stores its
 * data in _actionData before navigating, and ShowWeaponDetail relies on that. The item box changes
 * no address, so it holds a page change callback while open. Coroutines and callbacks keep a Ref
 * to the page, because it can be destroyed before they run.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/units/CB_Weapon.h"
#include "lobby/lottery/LotteryWeaponStage.h"
#include "engine/app/Screen.h"
#include "engine/object/LayerMask.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

#include "assets/CAssetLoader.h"
#include "core/base/CLog.h"
#include "core/math/CTransformExtension.h"
#include "data/CDatabase.h"
#include "data/CLockCondition.h"
#include "engine/loop/Time.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/store/CPurchaseManager.h"
#include "services/audio/CB_BGMControl.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPassPage);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPassPage_Overlay);

using PassPage = CL_StageSelect_EventPassPage;

namespace {

// Go turns these parameters into _param, whose Animated value then drives the transitions.
std::shared_ptr<CSON> Animated() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  return cson;
}

CL_TopMenu* TopMenu() {
  CLobbyManager* lobby = CLobbyManager::Instance();
  return lobby ? lobby->TopMenu.Get() : nullptr;
}

void ShowMenuButton(bool show) {
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(show, true);
}

void ShowBackButton(bool show) {
  if (CL_TopMenu* top = TopMenu())
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(show, true);
}

}  // namespace

engine::IEnumerator PassPage::SetUp() {
  // The page may be destroyed while this coroutine is suspended, so self is tested after each wait
  // before a member is touched again.
  engine::Ref<PassPage> self(this);
  bool needProducts = false;
  std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(CHAPTER_EVENTPASS);
  if (!chapter) {
    CLog::Warn(std::string("[EventPass] No chapter ") + CHAPTER_EVENTPASS);
    setUpDone_ = true;
    co_return;
  }
  const size_t count = chapter->m_stage.size();
  for (size_t i = _eventPassList.size(); i < count; ++i) {
    std::shared_ptr<CB_ChapterStageData> stage = chapter->m_stage[i];
    // A stage has to pass its lock condition and carry a PrefabId before anything is loaded for
    // it, so a skipped stage costs no asset request.
    if (!stage || !CLockCondition::Available(stage->m_lock, stage->m_unlock)) continue;
    const std::shared_ptr<CSON>& param = stage->m_param.Object();
    if (!param || !param->ContainsKey("PrefabId")) continue;
    const std::string prefabId = param->GetString("PrefabId", "");
    CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
    co_yield loader.GetAsset(prefabId, true);
    if (!self) co_return;
    if (!loader.obj) {
      CLog::Error("[EventPass] Pass offer did not load: " + prefabId);
      continue;
    }
    engine::GameObject* made = loader.obj->Instantiate(parentTrs ? static_cast<engine::Transform*>(parentTrs.Get()) : transform());
    auto* item = made ? made->GetComponent<CL_StageSelect_EventPassPage_EventPassItem>() : nullptr;
    if (!item) {
      CLog::Error("[EventPass] Pass offer has no offer item: " + prefabId);
      continue;
    }
    _eventPassList.emplace_back(item);
    // The click handler captures this copy of the id by value, so it needs neither the loop's
    // stage nor this coroutine's frame when it runs later.
    const std::string levelId(stage->m_levelId);
    auto setup = item->Setup(
        stage,
        [self, levelId] {
          PassPage* page = self.Get();
          CL_StageSelectPage* select = page ? page->StageSelectPage() : nullptr;
          if (select) select->GoToPage(levelId, Animated());
        },
        [self](const std::string& weaponId) {
          if (PassPage* page = self.Get()) page->OnWeaponClick(weaponId);
        },
        [self](const std::vector<ItemData>& items) {
          if (PassPage* page = self.Get()) page->OnItemClick(items);
        });
    co_yield std::move(setup);
    if (!self) co_return;
    // One locked offer is enough to need store data. When each new offer is already unlocked, the
    // store is not initialised from here.
    if (!item->IsUnlocked()) needProducts = true;
  }
  // Products are requested once, after the items exist, because SetProductToEventPassItem walks
  // the finished list.
  if (needProducts) {
    auto products = SetProductToEventPassItem();
    co_yield std::move(products);
  }
  // Also set when the chapter is missing, so the flag means that set-up has ended, not that offers
  // were created.
  if (self) setUpDone_ = true;
}

// Initialises the store for the event pass category alone, then hands product data to the items
// still locked. With no purchase manager the wait is skipped, but productsLoaded_ is still set and
// the items are still told to take their data.
engine::IEnumerator PassPage::SetProductToEventPassItem() {
  engine::Ref<PassPage> self(this);
  if (CPurchaseManager* store = CGlobalManager::IAPManager()) {
    std::optional<std::vector<std::string>> categories = std::vector<std::string>{CPurchaseManager::PRODUCT_CATEGORY_EVENTPASS};
    co_yield store->Init(std::move(categories));
  }
  if (!self) co_return;
  productsLoaded_ = true;
  for (const auto& ref : _eventPassList)
    if (CL_StageSelect_EventPassPage_EventPassItem* item = ref.Get(); item && !item->IsUnlocked()) item->SetProductData();
}

void PassPage::Start() {
  engine::Ref<PassPage> self(this);
  // The reward box's row template is the first row of the template's list.
  if (CL_StageSelect_EventPassPage_List* list = BoxList.Get()) BindToParentViewport<CL_StageSelect_EventPassPage_ListItem>(*list);
  // Hooks a button if it is assigned and records its handle with the button, so that OnDestroy can
  // unhook it. The inner handler copies self and act, because it outlives this call.
  auto on = [&](const engine::Ref<IUI_Button>& ref, std::function<void(PassPage&)> act) {
    IUI_Button* button = ref.Get();
    if (!button) return;
    const int32_t handle = button->OnPressed.Add([self, act](IUI_Button*) {
      if (PassPage* page = self.Get()) act(*page);
    });
    subscriptions_.emplace_back(ref, handle);
  };
  // With a lobby, the preview is left through the address history, and Go closes the weapon when
  // it runs for an address other than the preview. Closing it directly is the fallback without a
  // lobby.
  on(FullScreenBtn, [](PassPage& page) {
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      lobby->UrlBack();
    else
      page.CloseWeaponDetail();
  });
  on(BoxCloseBtn, [](PassPage& page) { page.CloseItemBox(); });
  on(BoxCloseFullscreenBtn, [](PassPage& page) { page.CloseItemBox(); });
}

// Turns the preview by 100 degrees a second about its own vertical axis, whatever the frame rate:
// a 0.02 second frame adds 2 degrees and a full turn takes 3.6 seconds. Nothing turns until
// LoadWeaponModel has set weaponRoot.
void PassPage::LateUpdate() {
  if (engine::GameObject* root = weaponRoot.Get())
    root->transform()->localRotation(root->transform()->localRotation() *
                                     engine::Quaternion::Euler({0.0f, 100.0f * engine::Time::deltaTime(), 0.0f}));
}

void PassPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The object is dereferenced below, so a null argument becomes an empty one.
  if (!cson) cson = std::make_shared<CSON>();
  gameObject()->SetActive(true);
  CLobbyPageBase::Go(parent, url, cson);
  // Starting from defaults keeps a value of an earlier visit from lingering when the new
  // parameters leave it out.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  const bool preview = first == SUB_URL_WEAPON_DETAIL;
  Show(true, _param.Animated);
  std::string titleUnit = "Name";
  if (preview) {
    ShowMenuButton(false);
    ShowWeaponDetail();
    SetCanvasToElevate(1);
    titleUnit = "WeaponPreview";
  } else {
    SetUIState_Main(_param.Animated);
    ShowMenuButton(true);
    CloseItemBox();
    CloseWeaponDetail();
    SetCanvasToElevate(0);
    UpdateUI();
  }
  if (CL_TopMenu* top = TopMenu()) {
    top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Lobby", "StageSelect", "EventPass", titleUnit}));
    // The title stands on the centre bar, which the stage select keeps put away on its own pages.
    if (!top->IsShowedBar()) top->ShowBar(true, _param.Animated);
  }
}

void PassPage::Show(bool show, bool anim) {
  if (CL_StageSelect_EventPassPage_Overlay* overlay = StageListOverlay.Get()) overlay->Show(show, anim);
  if (CUI_Transition* t = transition.Get()) t->Show(show, anim);
}

// Swaps the two music sources: the stage select's map music goes to full volume and the general
// background music to silence. Without a stage select page neither is changed.
void PassPage::SetUIState_Main(bool anim) {
  CL_StageSelectPage* page = StageSelectPage();
  if (!page) return;
  page->SetMapBGMVolume(1.0f, anim);
  if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
}

void PassPage::UpdateUI() {
  for (const auto& ref : _eventPassList)
    if (CL_StageSelect_EventPassPage_EventPassItem* item = ref.Get()) item->UpdateUI();
}

// The order is 1 while the item box or the weapon preview is up and 0 for the plain list.
void PassPage::SetCanvasToElevate(int32_t orderInLayer) {
  for (const auto& ref : CanvasToElevate)
    if (engine::Canvas* canvas = ref.Get()) canvas->sortingOrder(orderInLayer);
}

void PassPage::OnWeaponClick(const std::string& weaponId) {
  // Must be set before the navigation, since Go leads to ShowWeaponDetail, which turns back when
  // no weapon is chosen.
  _actionData = CDatabase::Action().GetData(weaponId);
  GoToSubPage(SUB_URL_WEAPON_DETAIL, Animated());
}

void PassPage::OnItemClick(const std::vector<ItemData>& itemIds) {
  _itemData = itemIds;
  ShowItemBox();
}

// Rebuilds the rows from _itemData, raises the canvases and hides the back and menu buttons. With
// no item data the list is given no rows. CloseItemBox undoes these steps.
void PassPage::ShowItemBox() {
  std::vector<std::shared_ptr<CL_StageSelect_EventPassPage_ListItemModel>> models;
  if (_itemData)
    for (const ItemData& item : *_itemData) {
      auto model = std::make_shared<CL_StageSelect_EventPassPage_ListItemModel>();
      model->ItemId = item.ItemId;
      model->Quantity = item.Quantity;
      models.push_back(std::move(model));
    }
  if (CL_StageSelect_EventPassPage_List* list = BoxList.Get()) list->SetData(models);
  SetCanvasToElevate(1);
  if (CUI_Transition* t = BoxTransition.Get()) t->Show(true, true);
  ShowBackButton(false);
  ShowMenuButton(false);
  CLobbyManager* lobby = CLobbyManager::Instance();
  // A negative handle means that no callback is registered, so opening the box again while it is
  // open does not add a second one.
  if (lobby && prePageChangeHandle_ < 0) {
    engine::Ref<PassPage> self(this);
    prePageChangeHandle_ = lobby->AddPrePageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>& cson) {
      PassPage* page = self.Get();
      return page ? page->PrePageChangeCallback(url, cson) : true;
    });
  }
}

// Reached from the close buttons, from Go and from the page change callback, so it may run with no
// box open; the handle test then skips the removal.
void PassPage::CloseItemBox() {
  if (CUI_Transition* t = BoxTransition.Get()) t->Show(false, true);
  _itemData.reset();
  SetCanvasToElevate(0);
  ShowBackButton(true);
  ShowMenuButton(true);
  if (prePageChangeHandle_ >= 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(prePageChangeHandle_);
  prePageChangeHandle_ = -1;
}

bool PassPage::PrePageChangeCallback(const std::string&, const std::shared_ptr<CSON>&) {
  // The first attempt to leave while the box is open only closes the box.
  CloseItemBox();
  // CloseItemBox has already removed this callback, so it does not hold back the next attempt.
  return false;
}

void PassPage::ShowWeaponDetail() {
  if (!_actionData) {
    // Reached through the history after a reload: no weapon was chosen, so the page goes back to
    // its main address rather than show an empty preview.
    CLog::Warn("[EventPass] Weapon preview without a chosen weapon");
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    return;
  }
  // The load runs as a coroutine, so the description and the entry object appear at once and the
  // model joins them when it is ready.
  engine::IEnumerator model = LoadWeaponModel(_actionData->RowId());
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(std::move(model));
  else
    StartCoroutine(std::move(model));
  if (CWeaponDescription* description = WeaponDescription.Get()) description->SetWeapon(_actionData, EWeaponQuality::NONE);
  if (engine::GameObject* entry = WeaponEntry.Get()) entry->SetActive(true);
  // The close-up draws the weapon's transparent parts after a depth pass, and its textures sharp
  // at a slant.
  if (Qv_CharGraphicsManager* graphics = Qv_CharGraphicsManager::Current()) graphics->forceUse2PassZPrePassTransparent = true;
  // Read before it is overridden below, because CloseWeaponDetail writes this saved value back to
  // the global quality settings.
  originalAnisotropicFiltering = engine::QualitySettings::anisotropicFiltering();
  engine::QualitySettings::anisotropicFiltering(engine::QualitySettings::AnisotropicFiltering::ForceEnable);
}

void PassPage::CloseWeaponDetail() {
  if (engine::GameObject* entry = WeaponEntry.Get()) entry->SetActive(false);
  // The choice lasts for one preview. Coming back to the preview address later needs a new
  // OnWeaponClick, or ShowWeaponDetail takes its early exit.
  _actionData.reset();
  // Stopped before it is released, so a request still under way is told to end rather than just
  // dropped.
  if (GOLoader) GOLoader->Stop();
  GOLoader.reset();
  if (engine::GameObject* root = weaponRoot.Get()) engine::Object::Destroy(root);
  weaponRoot = engine::Ref<engine::GameObject>();
  if (Qv_CharGraphicsManager* graphics = Qv_CharGraphicsManager::Current()) graphics->forceUse2PassZPrePassTransparent = false;
  engine::QualitySettings::anisotropicFiltering(originalAnisotropicFiltering);
}

namespace {

// The world box of a mesh renderer: its filter's mesh, or the placeholder box it draws without
// triangles, through its object's transform.
bool EventPassWorldBounds(engine::MeshRenderer& renderer, float& minY, float& maxY) {
  // The renderer's own box is the fallback; a mesh on the filter replaces it.
  engine::Bounds local = renderer.localBounds();
  if (auto* filter = renderer.gameObject()->GetComponent<engine::MeshFilter>())
    if (const std::shared_ptr<engine::Mesh>& mesh = filter->sharedMesh()) local = mesh->bounds();
  if (local.size.x == 0.0f && local.size.y == 0.0f && local.size.z == 0.0f) return false;
  minY = std::numeric_limits<float>::max();
  maxY = std::numeric_limits<float>::lowest();
  // Each bit of the corner number picks a side on one axis: corner 5, binary 101, takes +x, -y and
  // +z. All eight are transformed because under a rotation any of them can be the highest or
  // lowest.
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vector3 half = local.size * 0.5f;
    const engine::Vector3 p{local.center.x + ((corner & 1) ? half.x : -half.x), local.center.y + ((corner & 2) ? half.y : -half.y),
                            local.center.z + ((corner & 4) ? half.z : -half.z)};
    const float y = renderer.transform()->TransformPoint(p).y;
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  // A box with no height in the world is refused, which keeps the caller from dividing by zero.
  return maxY > minY;
}

// Sizes the preview's model: a mesh's box stands 1,000 layout units high with its centre on the
// turning pivot, smaller on screens narrower than 16:9; a skinned model takes its fixed place.
// Sizes and places the model in the view; answers its model scale (0 when it has no mesh to size).
float EventPassFitWeaponModel(engine::GameObject* made, engine::Transform* rotate) {
  CB_Weapon* weapon = made->GetComponentInChildren<CB_Weapon>(true);
  engine::MeshRenderer* mesh = weapon ? weapon->MeshRenderer.Get() : nullptr;
  // Tried only when the weapon has no mesh renderer assigned. The returned 2000 is the factor for
  // line widths and differs from the scale of 2500 set on the model.
  if (!mesh && weapon && weapon->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
    made->transform()->localPosition({0.0f, -160.0f, 0.0f});
    made->transform()->localScale({2500.0f, 2500.0f, 2500.0f});
    rotate->localEulerAngles({255.0f, 0.0f, 0.0f});
    return 2000.0f;
  } else if (float minY = 0.0f, maxY = 0.0f; mesh && EventPassWorldBounds(*mesh, minY, maxY)) {
    // The box is measured in the holder's units, the parent of the turning root.
    engine::Transform* holder = rotate->parent() ? rotate->parent()->parent() : nullptr;
    // World heights are divided by the holder's scale to get its units. The floor of 1e-6 avoids a
    // division by zero when the holder is scaled to nothing.
    const float unit = holder ? std::max(std::abs(holder->lossyScale().y), 1e-6f) : 1.0f;
    const float height = (maxY - minY) / unit;
    // This is 1000 divided by the height: a model 2 units high gets 500, one 4 units high gets
    // 250. The height has to be measured before localScale is set below, since the factor applies
    // to the size as measured.
    const float s = 2000.0f / (2.0f * height);
    const float centre = ((minY + maxY) * 0.5f) / unit;
    const float at = made->transform()->position().y / unit;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // At 1024 by 768 the ratio 1.333 over 1.778 gives 0.75, so the model shrinks to three
    // quarters. Screens of 16:9 or wider stay at 1, as does an unknown height of 0.
    const float narrow = h > 0.0f ? std::min(1.0f, (w / h) / (16.0f / 9.0f)) : 1.0f;
    const float uniform = narrow * s;
    // The offset is taken at the scale the model gets, so its box's centre stays on the pivot on
    // narrow screens too (at the unshrunk scale it would sink below the view's middle).
    // The sample's weapons stand beside the hand's grip: centred across too, they turn in place.
    const float across = rotate->InverseTransformPoint(mesh->transform()->position()).x;
    // With a scale of 500, a box centre 0.3 above the model's origin moves the model down by 150,
    // and an offset across of 0.1 moves it left by 50.
    made->transform()->localPosition({-uniform * across, uniform * (at - centre), 0.0f});
    made->transform()->localScale({uniform, uniform, uniform});
    return s;
  }
  CLog::Warn("[EventPass] The weapon model has no mesh to size; it keeps its own size");
  return 0.0f;
}

}  // namespace

// Leaves its result in loadedWeaponGORefForInstaniate, which is cleared first so that a failed
// load cannot show the previous weapon. The id is taken by value because the coroutine keeps using
// it after suspending.
engine::IEnumerator PassPage::LoadWeaponTemplate(std::string weaponId) {
  loadedWeaponGORefForInstaniate.reset();
  std::shared_ptr<CB_ActionData> action = CDatabase::Action().GetData(weaponId);
  const std::shared_ptr<CSON> param = action ? action->m_param() : nullptr;
  // The flag and the result are shared with the loader's callback, so both stay valid even if it
  // fires after this coroutine has gone.
  auto done = std::make_shared<bool>(false);
  auto got = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
  bool started = false;
  if (param)
    for (const std::string& key : allWeaponPosID) {
      // Keys are tried in the order of allWeaponPosID, and the first with a non-empty id is
      // loaded. An empty id is logged and the search goes on.
      if (!param->ContainsKey(key)) continue;
      const std::string id = param->GetString(key, "");
      if (id.empty()) {
        CLog::Error("No weaponPos found from actionID = " + weaponId);
        continue;
      }
      if (GOLoader) GOLoader->Stop();
      GOLoader = std::make_shared<CPerSceneCacheQueueHelper<engine::ObjectTemplate>>(
          id, [done, got](std::shared_ptr<engine::ObjectTemplate> t) {
            *got = std::move(t);
            *done = true;
          });
      GOLoader->Load();
      started = true;
      break;
    }
  // A weapon that names no model has nothing to wait for.
  if (!started) co_return;
  // This copy keeps the helper alive while waiting, even if CloseWeaponDetail resets GOLoader. The
  // wait also ends when the load finishes without delivering a template, which is then logged as
  // an error.
  std::shared_ptr<CPerSceneCacheQueueHelper<engine::ObjectTemplate>> request = GOLoader;
  while (!*done && request && !request->IsLoadEnded()) co_yield nullptr;
  loadedWeaponGORefForInstaniate = *got;
  if (!loadedWeaponGORefForInstaniate) CLog::Error("can't load weapon prefab -> actionID = " + weaponId);
}

// Builds three nested objects under Weapon3D: one set back in depth, one that LateUpdate spins and
// one with a fixed tilt that holds the model. Keeping spin and tilt apart lets the tilted weapon
// turn about an upright axis.
engine::IEnumerator PassPage::LoadWeaponModel(std::string weaponId) {
  engine::Ref<PassPage> self(this);
  engine::Transform* parent = Weapon3D.Get();
  if (!parent) co_return;
  // CloseWeaponDetail destroys only WeaponRoot, so its depth holder is still here from an earlier
  // preview. Counting down keeps the indexes valid if children vanish while being destroyed.
  for (int i = parent->childCount() - 1; i >= 0; --i) engine::Object::Destroy(parent->GetChild(i)->gameObject());
  auto* space = engine::GameObject::Create("topScaleCameraSpaceZTransform");
  space->transform()->SetParent(parent, false);
  CTransformExtension::Reset(space->transform());
  space->transform()->localPosition({0.0f, 0.0f, -800.0f});
  auto* root = engine::GameObject::Create("WeaponRoot");
  root->transform()->SetParent(space->transform(), false);
  CTransformExtension::Reset(root->transform());
  // The starting angle, from which LateUpdate turns on.
  root->transform()->localEulerAngles({0.0f, 180.0f, 0.0f});
  auto* rotate = engine::GameObject::Create("WeaponLocalRotate");
  rotate->transform()->SetParent(root->transform(), false);
  CTransformExtension::Reset(rotate->transform());
  rotate->transform()->localEulerAngles({30.0f, 0.0f, 0.0f});
  engine::Ref<engine::GameObject> rotateRef(rotate), rootRef(root);
  auto load = LoadWeaponTemplate(weaponId);
  co_yield std::move(load);
  // A later load clears the children of Weapon3D, including the objects of this one, so the tilt
  // object is tested as well as the page.
  if (!self || !rotateRef) co_return;
  // Without a template the steps below still run on the empty root, and CloseWeaponDetail can
  // remove it like any other.
  if (loadedWeaponGORefForInstaniate) {
    if (engine::GameObject* made = loadedWeaponGORefForInstaniate->Instantiate(rotateRef->transform())) {
      // The model has to be at its reset transform before EventPassFitWeaponModel measures it.
      CTransformExtension::Reset(made->transform());
      // Trails and outlines drawn as lines keep their look at the model's scale.
      if (const float s = EventPassFitWeaponModel(made, rotateRef->transform()); s > 0.0f)
        for (engine::LineRenderer* line : made->GetComponentsInChildren<engine::LineRenderer>(true)) line->widthMultiplier *= s;
    }
  }
  // The model turns from now on, drawn by the preview's view on the "UI" layer.
  weaponRoot = rootRef;
  LotteryWeaponStage::ApplyViewRendererSettings(rootRef.Get());
  // The weapon draws over the preview's interface.
  if (CB_Weapon* weapon = rootRef->GetComponentInChildren<CB_Weapon>(true))
    if (engine::MeshRenderer* renderer = weapon->MeshRenderer.Get()) renderer->sortingOrder(30000);
  const int32_t ui = engine::LayerMask::NameToLayer("UI");
  // The layer is set object by object, so an explicit stack walks the root and all its
  // descendants, however deep the model nests.
  std::vector<engine::Transform*> open{rootRef->transform()};
  while (!open.empty()) {
    engine::Transform* t = open.back();
    open.pop_back();
    t->gameObject()->layer(ui);
    for (int32_t i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
  }
}

void PassPage::OnDestroy() {
  // A button may already be gone when the page is destroyed; its Ref then gives null and there is
  // nothing to unhook.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  // Covers a page destroyed with its item box still open, which would otherwise leave its callback
  // registered in the lobby.
  if (prePageChangeHandle_ >= 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(prePageChangeHandle_);
  prePageChangeHandle_ = -1;
  if (GOLoader) GOLoader->Stop();
}
