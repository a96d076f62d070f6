/*
 * Runs the scene that shows the outcome of a draw: it copies the draw's data, prepares the unit or
 * the weapon view by outcome type, starts the reveal and, when that reports its end, brings in the
 * results and their buttons. Create restarts this whole path, both for a new scene and for a draw
 * again in the same one. Exit and DrawAgain do nothing until resultsShown_ is set at the end of
 * the reveal, and lotteryLock lets one draw run at a time. Routines that must outlast the scene
 * run on the global or progress manager and find the scene again through a weak reference.
 */
#include "lobby/lottery/scene/CLotterySceneManager.h"

#include "lobby/lottery/CL_LotteryButton.h"

#include <algorithm>
#include <utility>

#include "core/base/CLog.h"
#include "core/app/CLoadingScreen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/ui/Text.h"
#include "lobby/lottery/CL_LotteryPage.h"
#include "lobby/lottery/scene/CLotteryScene_Unit_ItemList.h"
#include "lobby/lottery/scene/CLotteryScene_WeaponItem.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/units/CL_UnitDetailBox.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/units/CL_UnitDetail.h"
#include "lobby/units/CL_UnitDetail_ImageInspector.h"
#include "ui/widgets/CUI_DraggableScalableArea.h"
#include "data/CB_UnitAsset.h"
#include "data/CB_Database_UnitData.h"
#include "engine/loop/Time.h"
#include "engine/app/Resources.h"
#include "assets/CAssetLoader.h"
#include "assets/CAssetResolver.h"
#include "services/audio/CAudioManager.h"
#include "data/CAssetDependencyUtility.h"
#include <unordered_set>
#include "engine/assets/ObjectTemplate.h"
#include "lobby/lottery/scene/QvCharacterLotteryMasterController.h"
#include "lobby/lottery/scene/QvWeaponLotteryMasterController.h"
#include "ui/presentations/CL_GetNewUnitPage.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CGameProgressManager.h"
#include "data/CLocalizationManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Purchase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CLotterySceneManager);

namespace {

// Weak: a scene torn down without its components' last calls leaves no dangling manager.
engine::Ref<CLotterySceneManager> g_lotterySceneManager;

constexpr const char* kLotteryEnteredFlag = "_Flag_LotteryEntered";
// The progress flag after which unit results offer to draw again.
constexpr const char* kLotteryDrawAgainFlag = "Tut2_Gacha2";

// A view the scene lacks is passed over here and in the button helper below, so the set-up code
// can hide and show without checking each reference.
void ShowLotteryObject(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void ShowLotteryButton(const engine::Ref<CUI_UGUIButton>& button, bool on) {
  if (button) button->gameObject()->SetActive(on);
}

// The draw-again button names what drawing again costs: the cost item's icon and "x" with the amount.
void ShowDrawAgainCost(const engine::Ref<CUI_UGUIButton>& button, const CL_LotteryPage_LotteryButtonData& data) {
  CL_LotteryButton* view = button ? button->gameObject()->GetComponent<CL_LotteryButton>() : nullptr;
  if (!view) return;
  view->LoadCostImage(data.costItemId);
  if (engine::Text* t = view->CostAmount.Get()) t->text("x" + std::to_string(data.costAmount));
}

// An empty clip or a missing global or audio manager means silence, so the callers play their
// sound without conditions.
void PlayLotterySfx(const engine::AssetRef<engine::AudioClip>& clip) {
  if (clip.empty()) return;
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->PlaySFX(CAssetResolver::Get(clip));
}

// The count drawn with its sign: ten units read "+10".
std::string SignedLotteryCount(int32_t n) {
  // A negative number brings its own sign from to_string and zero reads "0", so the plus is added
  // for positive counts alone.
  if (n > 0) return "+" + std::to_string(n);
  return std::to_string(n);
}

using LotteryInventory = CPlayerInfo::CInventory;

// Missing player data and a missing entry both count as 0, so callers see a shortage rather than
// an error.
int32_t LotteryOwned(const std::string& itemId) {
  CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  if (!info || !info->Inventory()) return 0;
  // The entry lookup answers the magic bars too; the plain item count would find none of them.
  auto held =
      info->Inventory()->GetAItemByItemId(itemId, LotteryInventory::EItemType::item, LotteryInventory::EInventoryType::REGULAR);
  return held ? held->Quantity : 0;
}

// Keeps a loading box open for as long as the object lives. In a coroutine it is put in its own
// braces around the wait, so the box closes before the next question or message opens, and also
// when the routine is destroyed in the middle of the wait. The interface is looked up again at the
// end because it may have gone by then; without an id there is nothing to dismiss.
struct SceneLoadingBox {
  std::optional<int32_t> id;
  explicit SceneLoadingBox(CUI_LoadingBox::EMode mode) {
    if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
      id = ui->ShowLoadingBox(mode);
  }
  ~SceneLoadingBox() {
    if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; ui && id)
      ui->DismissLoadingBox(id);
  }
};

}  // namespace

// Null while no scene is up. Handlers that captured a manager's address compare it with this
// before they touch the manager, since they can be called after the scene has gone.
CLotterySceneManager* CLotterySceneManager::Instance() { return g_lotterySceneManager.Get(); }

void CLotterySceneManager::Start() { Create(); }

// Repeats the whole set-up on the same objects. Whatever Create leads to must therefore bear being
// run twice: handlers are taken off before they are added, and cards and panels already made are
// used again.
void CLotterySceneManager::ReAwake() {
  ++reAwakes_;
  Create();
}

void CLotterySceneManager::Create() {
  // The back pointers come before the set-up routine starts, because both views reach the draw's
  // data and the coroutines through lotterySceneManager.
  g_lotterySceneManager = engine::Ref<CLotterySceneManager>(this);
  Character.lotterySceneManager = this;
  Weapon.lotterySceneManager = this;
  resultsShown_ = false;
  // A Lottery routine still running on this manager is cut off by StopAllCoroutines before it
  // reaches its own unlock. Without this line the lock would stay on and no further draw could
  // start. The stop also ends an earlier set-up or card show, which would otherwise go on beside
  // the new one.
  lotteryLock = false;
  StopAllCoroutines();
  StartCoroutine(SetUpScene());
}

void CLotterySceneManager::OnDestroy() {
  // Cleared only while it still names this manager, so a newer scene that has already registered
  // itself keeps its place.
  if (g_lotterySceneManager.Get() == this) g_lotterySceneManager.Reset();
  // The new-unit presentation is kept across scenes, so the share handler, which holds this
  // manager's address, has to be taken off it here.
  Character.Unsubscribe();
  if (param.LotteryButtonData.outcomeType == static_cast<int32_t>(ELotteryType::WEAPON)) {
    for (auto& card : Weapon.UnitsItems)
      if (card) engine::Object::Destroy(card->gameObject());
    Weapon.UnitsItems.clear();
  }
}

// Runs once per manager, guarded by bound_, so a repeated set-up keeps the references and button
// handlers of the first. The unit and weapon views name the same paths for their title, reveal and
// two buttons; the outcome type decides which view uses them.
void CLotterySceneManager::BindViews() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(Character.ItemList, root, "Canvas/Results/ItemList");
  TemplateViews::Bind(Character.RepeatDrawBtn, root, "Canvas/Results/RepeatDrawBtn");
  TemplateViews::Bind(Character.ExitBtn, root, "Canvas/Results/ExitBtn");
  TemplateViews::BindObject(Character.Header, root, "Canvas/Results/Header");
  TemplateViews::Bind(Character.ZCoinCount, root, "Canvas/Results/ZCoin/Count");
  TemplateViews::BindObject(Character.ZCoin, root, "Canvas/Results/ZCoin");
  TemplateViews::Bind(Character.Reveal, root, "Canvas/Reveal");
  if (engine::Transform* box = root->Find("Canvas/UnitDetailBox"))
    Character.UnitDetailBox = engine::Ref<CL_UnitDetailBox>(box->gameObject()->GetComponent<CL_UnitDetailBox>());
  TemplateViews::Bind(Character.TopMenu, root, "Canvas/TopMenu");
  TemplateViews::Bind(Character.TopMenuBackButton, root, "Canvas/TopMenu/Center/Back");
  TemplateViews::Bind(Weapon.RepeatDrawBtn, root, "Canvas/Results/RepeatDrawBtn");
  TemplateViews::Bind(Weapon.ExitBtn, root, "Canvas/Results/ExitBtn");
  TemplateViews::BindObject(Weapon.Header, root, "Canvas/Results/Header");
  TemplateViews::Bind(Weapon.Reveal, root, "Canvas/Reveal");
  // Just the first card is taken from the scene. It serves as the template from which the weapon
  // set-up copies as many more as the draw needs.
  if (Weapon.UnitsItems.empty())
    if (engine::Transform* cards = root->Find("Canvas/Results/Cards"); cards && cards->childCount() > 0)
      Weapon.UnitsItems.emplace_back(cards->GetChild(0)->gameObject()->GetComponent<CLotteryScene_WeaponItem>());
  TemplateViews::Bind(Weapon.WeaponInventoryPage, root, "Canvas/WeaponInventory");
  // Both references can hold the same button, since they are bound from one path. Clearing before
  // adding leaves one handler on it, not two. The handler asks for the instance at the press
  // instead of capturing this manager.
  for (CUI_UGUIButton* button : {Character.ExitBtn.Get(), Weapon.ExitBtn.Get()})
    if (button) {
      button->OnPressed.Clear();
      button->OnPressed.Add([](IUI_Button*) {
        if (CLotterySceneManager* m = CLotterySceneManager::Instance()) m->Exit();
      });
    }
  for (CUI_UGUIButton* button : {Character.RepeatDrawBtn.Get(), Weapon.RepeatDrawBtn.Get()})
    if (button) {
      button->OnPressed.Clear();
      button->OnPressed.Add([](IUI_Button*) {
        if (CLotterySceneManager* m = CLotterySceneManager::Instance()) m->DrawAgain();
      });
    }
}

engine::IEnumerator CLotterySceneManager::SetUpScene() {
  // Taken anew at every set-up, so a draw again shows its own results. Without a global manager
  // the data already in param stays as it is.
  if (CGlobalManager::CLotteryScene* scene = CGlobalManager::IsInstanceExist() ? CGlobalManager::Lottery() : nullptr)
    param = scene->param;
  BindViews();
  {
    // The results' sounds are loaded ahead, beside the set-up: a sound still missing when it is
    // due is simply not heard.
    std::vector<std::string> sounds{resultSfx.id, sfxOnFinish.id};
    if (CLotteryScene_Unit_ItemList* list = Character.ItemList.Get())
      for (CLotteryScene_Unit_ItemListItem* item : list->gameObject()->GetComponentsInChildren<CLotteryScene_Unit_ItemListItem>(true))
        if (item)
          for (const auto* clip : {&item->newCharWordAppearSFX, &item->breakWordAppearSFX, &item->breakLevelExplodeRingSFX})
            sounds.push_back(clip->id);
    StartCoroutine(CAssetResolver::Preload(std::move(sounds), "the lottery scene"));
  }
  // The outcome type picks one of the two views; any value other than WEAPON goes to the unit
  // view.
  if (param.LotteryButtonData.outcomeType == static_cast<int32_t>(ELotteryType::WEAPON)) {
    auto task = Weapon.SetUp();
    co_yield task;
  } else {
    auto task = Character.SetUp();
    co_yield task;
  }
  // Both SetUp routines end once the reveal has been started, not when it is over. The loading
  // screen therefore lifts from a show already under way, and the later steps come through
  // OnFullyFinished.
  if (CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr) {
    auto fade = screen->FadeOut();
    co_yield fade;
  }
}

// Hides what an earlier result left on screen, fills the result list, wires the detail box and the
// reveal's events, and then starts the reveal. The results themselves wait for
// ActionOnLotteryFullyFinished.
engine::IEnumerator CLotterySceneManager::CharacterLottery::SetUp() {
  CLotterySceneManager* m = lotterySceneManager;
  const auto& units = m->param.Units;
  if (engine::Text* count = ZCoinCount.Get()) count->text(SignedLotteryCount(static_cast<int32_t>(units.size())));
  // The title bar belongs to a unit's detail: out of sight from the start, whoever starts first.
  if (CL_TopMenu* top = TopMenu.Get()) top->ShowBar(false, false);
  // The thumbnails, voices and full pictures of the units drawn are loaded into the cache beside
  // the reveal, 64 loads at a time; the reveal does not wait for them: a load that never ends
  // must not hold the draw's results back.
  m->StartCoroutine(PreloadUnits(PreloadIds(units)));
  // The title bar comes with a unit's detail; its back button closes both.
  if (CUI_UGUIButton* back = TopMenuBackButton.Get()) {
    back->OnPressed.Clear();
    back->OnPressed.Add([m](IUI_Button*) {
      if (CLotterySceneManager::Instance() != m) return;
      if (CL_UnitDetailBox* box = m->Character.UnitDetailBox.Get()) box->Show(false, true);
      if (CL_TopMenu* top = m->Character.TopMenu.Get()) top->ShowBar(false, true);
    });
  }
  ShowDrawAgainCost(RepeatDrawBtn, m->param.LotteryButtonData);
  // After a draw again these still stand from the results before. They stay hidden until the
  // reveal has ended.
  ShowLotteryButton(RepeatDrawBtn, false);
  ShowLotteryButton(ExitBtn, false);
  ShowLotteryObject(Header.Get(), false);
  ShowLotteryObject(ZCoin.Get(), false);
  if (CL_TopMenu* top = TopMenu.Get()) top->ShowBar(false, true);
  std::vector<CLotteryScene_Unit_ItemListItem::CUI_ItemListItemData> entries;
  entries.reserve(units.size());
  auto onThumb = [m](const std::string& unitId) {
    if (CLotterySceneManager::Instance() == m) m->Character.UnitThumbBtn_OnPressed(unitId);
  };
  for (const auto& u : units)
    entries.push_back({u.UnitId, u.IsNew, u.FromBreakLevel, u.ToBreakLevel, u.MaxBreakItem, onThumb});
  // The order matters: the panel is put under the box first, then Bind runs, and UnitDetail is
  // read only after that. A box whose UnitDetail is unset skips the picture's wiring.
  MakeUnitDetailPanel();
  if (CL_UnitDetailBox* box = UnitDetailBox.Get()) {
    if (engine::Transform* results = m->transform()->Find("Canvas/Results"))
      box->CanvasGroupToHide = engine::Ref<engine::GameObject>(results->gameObject());
    box->gameObject()->SetActive(false);
    box->Bind();
    if (CL_UnitDetail* detail = box->UnitDetail.Get()) {
      // The picture takes the whole screen: the title bar leaves at once and comes back with the
      // tap that puts the picture away. There are no lobby addresses here to step back through,
      // so that tap closes the picture itself. A panel without the picture viewer keeps its bar.
      if (IUI_Button* inspect = detail->ImageInspector ? detail->InspectImage.Get() : nullptr) {
        // Only this scene's own handler is removed, so the button's other handlers go on working.
        // The viewer's area below is cleared instead, which leaves the handler added here as the
        // one answer to the tap.
        inspect->OnPressed.Remove(inspectHandler);
        inspectHandler = inspect->OnPressed.Add([m](IUI_Button*) {
          if (CLotterySceneManager::Instance() != m) return;
          if (CL_TopMenu* top = m->Character.TopMenu.Get()) top->ShowBar(false, false);
        });
      }
      if (CL_UnitDetail_ImageInspector* viewer = detail->ImageInspector.Get()) {
        engine::Transform* areaAt = viewer->transform()->Find("Area");
        if (CUI_DraggableScalableArea* area = areaAt ? areaAt->gameObject()->GetComponent<CUI_DraggableScalableArea>() : nullptr) {
          area->OnUp.Clear();
          // The area's handler holds the viewer weakly, because the viewer can be destroyed before
          // the handler is dropped.
          engine::Ref<CL_UnitDetail_ImageInspector> held(viewer);
          area->OnUp.Add([m, held](CUI_DraggableScalableArea*) {
            if (CLotterySceneManager::Instance() != m) return;
            if (CL_TopMenu* top = m->Character.TopMenu.Get()) top->ShowBar(true, false);
            if (CL_UnitDetail_ImageInspector* v = held.Get()) v->Show(false, true);
          });
        }
      }
    }
  }
  if (entries.empty()) CLog::Warn("CLotterySceneManager: the draw's reply holds no unit", "CLotterySceneManager");
  if (CLotteryScene_Unit_ItemList* list = ItemList.Get()) list->SetItems(std::move(entries));
  // Held as a reference, not a bare pointer, because the scene may lose the reveal while the
  // presentation is being made. It is tested again after that wait.
  engine::Ref<QvCharacterLotteryMasterController> revealRef = Reveal;
  if (revealRef && !revealRef->GetNewCharPrefabMasterController) {
    // The sheets open into the new-unit presentation, made once and kept across scenes.
    auto create = CL_GetNewUnitPage::CreateInstance();
    co_yield create;
    if (revealRef)
      revealRef->GetNewCharPrefabMasterController =
          engine::Ref<Qv_GetNewCharPrefabMasterController>(Qv_GetNewCharPrefabMasterController::Instance());
  }
  QvCharacterLotteryMasterController* reveal = revealRef.Get();
  if (reveal) {
    reveal->SetUp();
    // A set-up repeated by a draw again never subscribes twice.
    reveal->OnFullyFinished.Remove(revealFinishedHandler);
    // The handler number is kept so that the next set-up can remove exactly this subscription. A
    // second one would play the results' entrance twice for one reveal.
    revealFinishedHandler = reveal->OnFullyFinished.Add([m] {
      if (CLotterySceneManager::Instance() == m) m->Character.ActionOnLotteryFullyFinished();
    });
    // The share button likewise, once, on whichever presentation the reveal opens its sheets into.
    Unsubscribe();
    if (Qv_GetNewCharPrefabMasterController* presentation = reveal->GetNewCharPrefabMasterController.Get()) {
      sharePresentation = presentation;
      shareHandler = presentation->OnShareButtonClicked.Add(
          [m](const Qv_GetNewCharPrefabMasterController::ShareButtonOnClickData& data) {
            if (CLotterySceneManager::Instance() == m) m->Character.OnNewCharShareButtonClicked(data);
          });
    }
  }
  co_yield engine::WaitForEndOfFrame();
  engine::Debug::Log("Start CharacterLottery animation now");
  // Without a reveal nothing would ever report its end, so the results are called up directly;
  // otherwise the player would be left with no exit button.
  if (!reveal) {
    CLog::Warn("CLotterySceneManager: the scene has no unit reveal; the results show at once", "CLotterySceneManager");
    ActionOnLotteryFullyFinished();
    co_return;
  }
  std::vector<QvCharacterLotteryMasterController::SingleLotteryResultInfo> infos;
  for (const auto& u : m->param.Units) infos.push_back({u.UnitId, u.FromBreakLevel, u.ToBreakLevel});
  reveal->StartAnimationNow(std::move(infos));
}

// Called at the end of the reveal, or directly when there is none. It starts each part of the
// entrance with a delay reckoned from this moment and returns at once, so none of the timings
// below waits for another to finish.
void CLotterySceneManager::CharacterLottery::ActionOnLotteryFullyFinished() {
  CLotterySceneManager* m = lotterySceneManager;
  CLog::Debug("lottery animation finished! show all results & an exit button!");
  PlayLotterySfx(m->resultSfx);
  if (CLotteryScene_Unit_ItemList* list = ItemList.Get()) {
    const auto& items = list->Items();
    // The loop is held to both the items in use and the items that exist. Each starts a tenth of a
    // second after the one before, so the tenth begins at 0.9 seconds.
    for (int32_t i = 0; i < list->ItemCount() && i < static_cast<int32_t>(items.size()); ++i)
      if (CLotteryScene_Unit_ItemListItem* item = items[static_cast<size_t>(i)].Get()) {
        item->gameObject()->SetActive(true);
        item->PlayAnimation(static_cast<float>(i) * 0.1f);
      }
    // The rewards and closing flares of every item come together once the last has turned over.
    const float pop = static_cast<float>(list->ItemCount()) * 0.1f + 1.8f;
    // With ten units the shared moment is 10 * 0.1 + 1.8 = 2.8 seconds, which is 1.9 seconds after
    // the last item began.
    for (int32_t i = 0; i < list->ItemCount() && i < static_cast<int32_t>(items.size()); ++i)
      if (CLotteryScene_Unit_ItemListItem* item = items[static_cast<size_t>(i)].Get()) item->PlayFinishPopVFX(pop);
  }
  if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr) {
    const int32_t n = ItemList ? ItemList->ItemCount() : 0;
    // For ten units the thumbnails answer presses after 3.3 seconds, half a second behind the
    // shared flare. The routine runs on the global manager, so stopping this scene's coroutines
    // does not cancel it.
    global->StartCoroutine(EnableUnitThumbBtn(engine::Ref<CLotterySceneManager>(m), static_cast<float>(n) * 0.1f + 2.3f));
  }
  // Unit results offer another draw only once the progress flag is held; without a progress
  // manager the button stays hidden. Weapon results show it without this condition.
  CGameProgressManager* progress = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameProgress() : nullptr;
  const bool drawAgain = progress && progress->GetFlag(kLotteryDrawAgainFlag);
  // The title and the buttons pop in over half a second; the count drawn bounces in after them.
  for (engine::GameObject* go : {Header.Get(), drawAgain && RepeatDrawBtn ? RepeatDrawBtn->gameObject() : nullptr,
                                 ExitBtn ? ExitBtn->gameObject() : nullptr})
    if (go) {
      go->SetActive(true);
      go->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
      engine::DOScale(go->transform(), 1.0f, 0.5f);
    }
  if (engine::GameObject* badge = ZCoin.Get()) {
    badge->SetActive(true);
    badge->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
    engine::DOScale(badge->transform(), 1.0f, 0.6f)->SetDelay(1.1f).SetEase(engine::Ease::OutBounce);
  }
  // From here Exit and DrawAgain accept a press, even though the buttons are still growing.
  m->resultsShown_ = true;
  std::string drawn;
  for (const auto& u : m->param.Units) drawn += (drawn.empty() ? "" : ", ") + u.UnitId + (u.IsNew ? " (new)" : "");
  CLog::Info("lottery: the results show " + std::to_string(m->param.Units.size()) + " units: " + drawn, "CLotterySceneManager");
}

// The delay can outlast the scene, so the manager comes as a weak reference by value and is looked
// up after the wait. If it has gone, nothing happens.
engine::IEnumerator CLotterySceneManager::CharacterLottery::EnableUnitThumbBtn(engine::Ref<CLotterySceneManager> manager, float delay) {
  co_yield engine::WaitForSeconds(delay);
  if (CLotterySceneManager* m = manager.Get()) m->Character.unitThumbBtnEnabled = true;
}

// Borrows the detail panel from the unit list's template: the whole list is made under the box,
// its panel is copied out and the rest is destroyed. A box that already has a child named "Detail"
// is left alone, so a repeated set-up makes no second panel.
void CLotterySceneManager::CharacterLottery::MakeUnitDetailPanel() {
  CL_UnitDetailBox* box = UnitDetailBox.Get();
  if (!box || box->transform()->Find("Detail")) return;
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("_LobbyPrefab_UnitList");
  if (!tpl) {
    CLog::Warn("CLotterySceneManager: no unit list template; a thumbnail opens no unit detail", "CLotterySceneManager");
    return;
  }
  // Made under the inactive box, so nothing of the list wakes; only its detail panel is kept.
  box->gameObject()->SetActive(false);
  engine::GameObject* list = tpl->Instantiate(box->transform());
  if (engine::Transform* panel = list ? list->transform()->Find("UnitDetail/Detail") : nullptr) {
    engine::GameObject* copy = engine::Object::Instantiate(panel->gameObject(), box->transform());
    // This name is the one the check at the top looks for; under another name every set-up would
    // add one more panel.
    copy->name("Detail");
    copy->SetActive(true);
    copy->transform()->SetAsFirstSibling();
  } else {
    CLog::Warn("CLotterySceneManager: the unit list template has no detail panel", "CLotterySceneManager");
  }
  // Destroyed at once rather than at the end of the frame, so nothing of the list is left under
  // the box when SetUp goes on to Bind.
  if (list) engine::Object::DestroyImmediate(list);
}

// Presses are ignored until EnableUnitThumbBtn has run, which keeps the detail from opening over
// items that are still turning.
void CLotterySceneManager::CharacterLottery::UnitThumbBtn_OnPressed(const std::string& unitId) {
  if (!unitThumbBtnEnabled) return;
  CL_UnitDetailBox* box = UnitDetailBox.Get();
  if (!box) return;
  CL_UnitDetailBox::UnitDetailBoxData data;
  data.UnitId = unitId;
  // The scene's manager runs the panel's set-up: it is active and lives as long as the box.
  box->SetUnitDetailBox(data, lotterySceneManager);
  box->Show(true, true);
  // The results stand behind the box: the unit is shown by its art, and its model's stage is put
  // out of the results' way.
  if (CL_UnitDetail* detail = box->UnitDetail.Get()) {
    detail->show2D(true);
    if (engine::GameObject* wrap = detail->Unit3DWrap.Get()) wrap->transform()->position(engine::Vector3(0.0f, 0.0f, 50.0f));
  }
  if (CL_TopMenu* top = TopMenu.Get()) {
    top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Unit", unitId, "Name"}));
    top->ShowBar(true, true);
  }
  CLog::Info("lottery: the unit detail of " + unitId + " shows over the results", "CLotterySceneManager");
}

// The ids are taken by value because the routine goes on after the set-up that started it has
// moved on. Its end is only logged; no other step waits for it.
engine::IEnumerator CLotterySceneManager::CharacterLottery::PreloadUnits(std::vector<std::string> ids) {
  const float started = engine::Time::realtimeSinceStartup();
  auto load = CAssetLoader::LoadAssetsOnCache(std::move(ids), 64);
  co_yield load;
  engine::Debug::Log("Lottery Load time: " + std::to_string(engine::Time::realtimeSinceStartup() - started));
}

// Gathers three assets for each unit: thumbnail, sound board and full picture. The set keeps an id
// once even when a unit was drawn several times, and the sort gives a fixed loading order, which a
// hash set does not. Units without a data row or an asset add nothing, and empty ids are dropped.
std::vector<std::string> CLotterySceneManager::CharacterLottery::PreloadIds(
    const std::vector<CGlobalManager::CLotteryScene::LotteryUnitItem>& units) {
  std::unordered_set<std::string> ids;
  for (const auto& u : units) {
    auto row = CDatabase::Unit().IsLoaded() ? CDatabase::Unit().GetData(u.UnitId) : nullptr;
    std::shared_ptr<CB_UnitAsset> asset = row ? row->UnitAsset() : nullptr;
    if (!asset) continue;
    for (const std::string* id : {&asset->QuadThumbId, &asset->SoundBoardId, &asset->FullImageAssetId})
      if (!id->empty()) ids.insert(*id);
  }
  std::vector<std::string> list(ids.begin(), ids.end());
  std::sort(list.begin(), list.end());
  return list;
}

// Places card i of n in rows of five, centred on the origin, 200 apart across and 280 down. With
// seven cards the first row runs from -400 to 400 at y = 140, and the last row, with c = 1, puts
// its two at -100 and 100 at y = -140. With ten cards lastRow is 2, which no card is in, so both
// rows count as full.
engine::Vector3 CLotterySceneManager::WeaponLottery::CardPosition(int32_t i, int32_t n) {
  const int32_t lastRow = n / 5;
  const float c = (i / 5 == lastRow) ? static_cast<float>(n % 5 - 1) : 4.0f;
  const float rows = static_cast<float>((n + 4) / 5);
  const float x = (static_cast<float>(i % 5) - c * 0.5f) * 200.0f;
  const float y = (static_cast<float>(i / 5) - (rows - 1.0f) * 0.5f) * -280.0f;
  return engine::Vector3(x, y, 0.0f);
}

// Six cards are the first number to need a second row. The upper row then moves up to y = 140, and
// the title rises from 250 to 430 to stay above it.
engine::Vector3 CLotterySceneManager::WeaponLottery::HeaderPosition(int32_t n) {
  return engine::Vector3(0.0f, n >= 6 ? 430.0f : 250.0f, 0.0f);
}

// Makes enough cards for the draw, fills and places them while hidden, then starts the weapon
// show. CardsIn later turns each one on at its own moment.
engine::IEnumerator CLotterySceneManager::WeaponLottery::SetUp() {
  CLotterySceneManager* m = lotterySceneManager;
  const auto& weapons = m->param.Items;
  const int32_t n = static_cast<int32_t>(weapons.size());
  ShowDrawAgainCost(RepeatDrawBtn, m->param.LotteryButtonData);
  ShowLotteryButton(RepeatDrawBtn, false);
  ShowLotteryButton(ExitBtn, false);
  ShowLotteryObject(Header.Get(), false);
  // Cards that were destroyed leave empty references behind. They go first, because the front
  // entry is used below as the template for the copies.
  std::erase_if(UnitsItems, [](const engine::Ref<CLotteryScene_WeaponItem>& r) { return !r; });
  if (UnitsItems.empty() && n > 0) CLog::Warn("CLotterySceneManager: the scene has no weapon card", "CLotterySceneManager");
  // Cards are kept between draws, so only the shortfall is made: one card in the scene and ten
  // weapons give nine copies. The test for an empty list comes first because without a card there
  // is nothing to copy.
  while (!UnitsItems.empty() && static_cast<int32_t>(UnitsItems.size()) < n) {
    engine::GameObject* first = UnitsItems.front()->gameObject();
    engine::GameObject* copy = engine::Object::Instantiate(first, first->transform()->parent());
    copy->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    copy->transform()->localRotation(engine::Quaternion::identity());
    copy->transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    UnitsItems.emplace_back(copy->GetComponent<CLotteryScene_WeaponItem>());
  }
  // The page is made once and kept for later set-ups. It has to exist before the cards are filled,
  // since each is handed the reference.
  if (!WeaponInventoryPage) MakeWeaponInventoryPage(m->transform()->Find("Canvas"));
  {
    // What the cards and their detail window show is loaded into the cache while the show runs,
    // 64 loads at a time: each weapon's own assets and the model its detail turns. The show does
    // not wait for it: a load that never ends must not hold the draw's results back.
    std::unordered_set<std::string> ids;
    // The set merges what several weapons share, such as two copies of the same one. A weapon
    // without an action row adds nothing, and empty ids are left out of the list before it is
    // sorted.
    for (const auto& w : weapons) {
      auto action = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(w.ItemId) : nullptr;
      if (!action) continue;
      CAssetDependencyUtility::GetAllAssetIds(*action, EDependencyMode::INSTANCE, ids);
      if (auto model = CL_WeaponInventoryPage::WeaponModelId(*action)) ids.insert(*model);
    }
    std::vector<std::string> list;
    for (const auto& id : ids)
      if (!id.empty()) list.push_back(id);
    std::sort(list.begin(), list.end());
    if (!list.empty()) m->StartCoroutine(CAssetLoader::LoadAssetsOnCache(std::move(list), 64));
  }
  // The second limit matters when the scene has no card at all: the list is then empty although n
  // is above zero.
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(UnitsItems.size()); ++i) {
    CLotteryScene_WeaponItem* card = UnitsItems[static_cast<size_t>(i)].Get();
    card->WeaponInventoryPage = WeaponInventoryPage;
    card->SetUnit(weapons[static_cast<size_t>(i)].ItemId);
    card->gameObject()->SetActive(false);
    card->transform()->localPosition(CardPosition(i, n));
  }
  if (engine::GameObject* header = Header.Get()) header->transform()->localPosition(HeaderPosition(n));
  QvWeaponLotteryMasterController* reveal = Reveal.Get();
  if (reveal) {
    // A set-up repeated by a draw again never subscribes twice.
    reveal->OnFullyFinished.Remove(revealFinishedHandler);
    revealFinishedHandler = reveal->OnFullyFinished.Add([m] {
      if (CLotterySceneManager::Instance() == m) m->Weapon.ActionOnLotteryFullyFinished();
    });
  }
  co_yield engine::WaitForEndOfFrame();
  // The wait may have outlived the reveal. The plain pointer would not show that, so the weak
  // reference is tested beside it before the pointer is used.
  if (!reveal || !Reveal) {
    CLog::Warn("CLotterySceneManager: the scene has no weapon show; the results show at once", "CLotterySceneManager");
    ActionOnLotteryFullyFinished();
    co_return;
  }
  std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> infos;
  for (const auto& w : weapons) infos.push_back({w.ItemId});
  reveal->StartAnimationNow(std::move(infos));
}

void CLotterySceneManager::WeaponLottery::ActionOnLotteryFullyFinished() {
  CLotterySceneManager* m = lotterySceneManager;
  CLog::Debug("lottery animation finished! show all results & an exit button!");
  PlayLotterySfx(m->sfxOnFinish);
  // The smaller of the two counts, so a draw with more weapons than cards never reads past the
  // list.
  const int32_t n = std::min(static_cast<int32_t>(m->param.Items.size()), static_cast<int32_t>(UnitsItems.size()));
  // The cards are still inactive here. At zero scale, one that CardsIn turns on does not flash at
  // full size before its pop-in.
  for (int32_t i = 0; i < n; ++i)
    if (CLotteryScene_WeaponItem* card = UnitsItems[static_cast<size_t>(i)].Get())
      card->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
  m->StartCoroutine(CardsIn(UnitsItems, n));
  // The title and both buttons grow in over a second.
  for (engine::GameObject* go : {Header.Get(), RepeatDrawBtn ? RepeatDrawBtn->gameObject() : nullptr,
                                 ExitBtn ? ExitBtn->gameObject() : nullptr})
    if (go) {
      go->SetActive(true);
      go->transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
      engine::DOScale(go->transform(), 1.0f, 1.0f);
    }
  // The page that hosts the detail window is there for a card's press.
  if (CL_WeaponInventoryPage* page = WeaponInventoryPage.Get()) page->gameObject()->SetActive(true);
  m->resultsShown_ = true;
  CLog::Info("lottery: the results show " + std::to_string(n) + " weapons", "CLotterySceneManager");
}

// Leaves WeaponInventoryPage empty when the template or its component is missing, so the cards
// still show and the next set-up tries again. The finished page stays inactive until the results
// come in.
void CLotterySceneManager::WeaponLottery::MakeWeaponInventoryPage(engine::Transform* under) {
  if (!under) return;
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_WeaponInventoryPage");
  engine::GameObject* made = tpl ? tpl->Instantiate(under) : nullptr;
  CL_WeaponInventoryPage* page = made ? made->GetComponent<CL_WeaponInventoryPage>() : nullptr;
  if (!page) {
    CLog::Warn("CLotterySceneManager: no weapon inventory template; a card press shows no detail", "CLotterySceneManager");
    if (made) engine::Object::Destroy(made);
    return;
  }
  made->name("WeaponInventory");
  // Only the detail window is used here: the list, its buttons and its filter never show.
  engine::Transform* t = made->transform();
  for (int32_t i = 0; i < t->childCount(); ++i)
    if (engine::GameObject* child = t->GetChild(i)->gameObject(); child->name() != "Detail") child->SetActive(false);
  made->SetActive(false);
  WeaponInventoryPage = engine::Ref<CL_WeaponInventoryPage>(page);
}

// The first card comes in after 0.5 seconds and the others 0.075 apart, so the tenth comes at
// 1.175.
float CLotterySceneManager::WeaponLottery::CardInDelay(int32_t i) { return 0.5f + 0.075f * static_cast<float>(i); }

float CLotterySceneManager::WeaponLottery::CardFinalDelay(int32_t n, int32_t rarity) {
  return CardInDelay(n) + 0.5f + (rarity == 5 ? 0.6f : 0.0f);
}

// Takes its own copy of the card list, because UnitsItems can be changed or cleared while this
// waits. One routine plays both moments of all cards from a single sorted list, so no card needs a
// timer of its own.
engine::IEnumerator CLotterySceneManager::WeaponLottery::CardsIn(std::vector<engine::Ref<CLotteryScene_WeaponItem>> cards,
                                                                 int32_t n) {
  // Every card's two moments on one clock: its pop-in, then its rarity's effects.
  struct CardMoment {
    float at;
    int32_t card;
    bool final;
  };
  std::vector<CardMoment> moments;
  for (int32_t i = 0; i < n; ++i) {
    // A card that has gone still gets its two entries, with rarity 0. The lookup after the wait
    // passes it over.
    const int32_t rarity = cards[static_cast<size_t>(i)] ? cards[static_cast<size_t>(i)]->Rarity() : 0;
    moments.push_back({CardInDelay(i), i, false});
    moments.push_back({CardFinalDelay(n, rarity), i, true});
  }
  // Cards of equal rarity share the same final moment; the stable sort keeps them in card order.
  std::stable_sort(moments.begin(), moments.end(), [](const CardMoment& a, const CardMoment& b) { return a.at < b.at; });
  float waited = 0.0f;
  for (const CardMoment& moment : moments) {
    // Only the gap to the next moment is waited for, and moments that fall together run in the
    // same frame. The second card, for example, waits 0.075 seconds after the first.
    if (moment.at > waited) {
      co_yield engine::WaitForSeconds(moment.at - waited);
      waited = moment.at;
    }
    // A card destroyed meanwhile is passed over.
    CLotteryScene_WeaponItem* card = cards[static_cast<size_t>(moment.card)].Get();
    if (!card) continue;
    if (moment.final) {
      card->PlayFinalAnim();
    } else {
      card->gameObject()->SetActive(true);
      card->PlayStartAnim();
    }
  }
}

// Clearing resultsShown_ first makes a second press do nothing and also shuts out DrawAgain while
// the scene is being left. Without a progress manager the lobby loads directly and no flag is set.
void CLotterySceneManager::Exit() {
  if (!resultsShown_) return;
  resultsShown_ = false;
  CGameProgressManager* progress = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameProgress() : nullptr;
  if (!progress) {
    if (CGlobalManager::IsInstanceExist()) CGlobalManager::Lobby()->load(false);
    return;
  }
  // The way back outlives the scene, so it runs on the persistent progress manager.
  progress->StartCoroutine(ExitRoutine());
}

engine::IEnumerator CLotterySceneManager::ExitRoutine() {
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  // The flag's request is waited for before the check below starts, so the two run one after the
  // other and the check comes after this visit has been sent.
  auto grant = progress->SetFlag(kLotteryEnteredFlag, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
  co_yield grant;
  // The lobby shows its entry promotions once the player is back from the lottery, and only on
  // the normal way back: a step of the progress script that takes over leaves them for later.
  CLobbyLoginEvent::ShouldShow = false;
  auto check = progress->CheckFlag(
      [] {
        // Switched on before the load is called, so the value is already set when the lobby begins
        // to load.
        CLobbyLoginEvent::ShouldShow = true;
        CGlobalManager::Lobby()->load(false);
      },
      CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
  co_yield check;
}

// The questions run on the global manager, because a successful draw sets this scene up again and
// stops the scene's own coroutines. The lock is only read here; Lottery takes it, so an answer of
// no leaves the button usable.
void CLotterySceneManager::DrawAgain() {
  if (!resultsShown_ || lotteryLock || !param.LotteryPoolId) return;
  if (!CGlobalManager::IsInstanceExist()) return;
  CGlobalManager::Instance()->StartCoroutine(ConfirmLottery());
}

// The daily limit is tested before the price: with 50 allowed and 45 made, a draw of ten gets
// NO_DRAWS_LEFT however much the player holds. Holding exactly the price is enough to confirm.
// When the player holds less, canBuyPriceItem decides between the offer to buy and a plain
// refusal.
CLotterySceneManager::EDrawAgainCheck CLotterySceneManager::CheckDrawAgain(const Param& param) {
  const auto& r = param.LotteryButtonData;
  CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto inventory = info ? info->Inventory() : nullptr;
  const bool weapon = r.outcomeType == static_cast<int32_t>(ELotteryType::WEAPON);
  const int32_t made = inventory ? inventory->ItemCount(weapon ? CL_LotteryPage::WeaponDailyFlag : CL_LotteryPage::UnitDailyFlag,
                                                        LotteryInventory::EItemType::flag, LotteryInventory::EInventoryType::DAILY)
                                 : 0;
  const int32_t left = (weapon ? param.MaxWeaponDailyGacha : param.MaxUnitDailyGacha) - made;
  if (left < r.outcomeAmount) return EDrawAgainCheck::NO_DRAWS_LEFT;
  if (LotteryOwned(r.costItemId) >= r.costAmount) return EDrawAgainCheck::CONFIRM;
  return r.canBuyPriceItem ? EDrawAgainCheck::BUY_TICKETS : EDrawAgainCheck::CANNOT_BUY;
}

engine::IEnumerator CLotterySceneManager::ConfirmLottery() {
  CLotterySceneManager* scene = Instance();
  if (!scene) co_return;
  // Copied, because the scene can go away or be set up again while a question is open, and r
  // refers into this copy for the rest of the routine.
  const Param param = scene->param;
  const auto& r = param.LotteryButtonData;
  CLog::Info("param.MaxUnitDailyGacha: " + std::to_string(param.MaxUnitDailyGacha) +
                 ", param.MaxWeaponDailyGacha: " + std::to_string(param.MaxWeaponDailyGacha),
             "CLotterySceneManager");
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  const EDrawAgainCheck check = CheckDrawAgain(param);
  if (check == EDrawAgainCheck::NO_DRAWS_LEFT) {
    if (ui) ui->MessageBoxErrorCode("ERROR_GACHA_TIMES_NOT_ENOUGH");
    co_return;
  }
  if (check == EDrawAgainCheck::CANNOT_BUY) {
    if (ui) ui->MessageBoxOk(CLocalizationManager::GetString("Lobby.Lottery.TicketNotEnoughIgnoreBuy"));
    co_return;
  }
  if (!ui) co_return;
  // One question at a time; the scene going away while it is open counts as a no.
  auto answer = std::make_shared<std::optional<CUI_CostBox::Result>>();
  auto ask = [&](const std::string& textId, CUI_CostBox::ItemConsume line) {
    answer->reset();
    return engine::Ref<CUI_CostBox>(ui->CostBox(CLocalizationManager::GetString(textId), {line},
                                                [answer](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                                                  *answer = result;
                                                  if (box) box->Dismiss();
                                                }));
  };
  // Reports whether the scene has gone and, if so, closes a box that is still open, since no one
  // is left to act on its answer.
  auto sceneGone = [](engine::Ref<CUI_CostBox>& box) {
    if (Instance()) return false;
    if (box && !box->isDismissed()) box->Dismiss();
    return true;
  };
  std::string productId;
  int32_t count = 0;
  if (check == EDrawAgainCheck::CONFIRM) {
    auto box = ask("Lobby.Lottery.Confirm", {r.costItemId, LotteryOwned(r.costItemId), r.costAmount});
    // Looks once per frame for an answer. The scene is tested again after the loop, because the
    // answer can arrive in the same frame in which the scene ends, and the loop then leaves
    // without asking.
    while (!*answer) {
      if (sceneGone(box)) co_return;
      co_yield nullptr;
    }
    if (sceneGone(box) || **answer != CUI_CostBox::Result::YES) co_return;
  } else {
    CPurchaseManager* store = CGlobalManager::IAPManager();
    {
      // The inner braces close the loading box as soon as the products have arrived, before the
      // offer opens.
      SceneLoadingBox loading(CUI_LoadingBox::EMode::Delayed);
      std::vector<std::string> categories{std::string("Item")};
      if (store) co_yield store->LoadProduct(std::move(categories));
    }
    const bool weapon = r.outcomeType == static_cast<int32_t>(ELotteryType::WEAPON);
    auto product = store ? store->GetProductInfo(weapon ? CL_LotteryPage::WeaponTicketProduct : CL_LotteryPage::UnitTicketProduct) : nullptr;
    // Without the product or its bar price the offer is of nothing at no cost; the purchase is
    // still sent, and the server's answer decides what follows.
    int32_t cost = 0;
    if (product) {
      productId = product->ProductId;
      // Looks for the price line in magic bars and stops at the first one. Only the shortage is
      // bought: a draw that costs 10 tickets with 7 held gives count = 3, and at 150 bars each the
      // offer reads 450.
      for (const auto& line : product->Price()) {
        CLog::Info("productInfo.Price[i].ItemId: " + line.ItemId + " x" + std::to_string(line.Quantity), "CLotterySceneManager");
        if (line.ItemId == CL_LotteryPage::MagicBar) {
          count = r.costAmount - LotteryOwned(r.costItemId);
          cost = line.Quantity * count;
          break;
        }
      }
    }
    auto box = ask("Lobby.Lottery.TicketNotEnough", {CL_LotteryPage::MagicBar, LotteryOwned(CL_LotteryPage::MagicBar), cost});
    while (!*answer) {
      if (sceneGone(box)) co_return;
      co_yield nullptr;
    }
    if (sceneGone(box) || **answer != CUI_CostBox::Result::YES) co_return;
    auto purchase = CGlobalManager::GameServer()->Purchase()->API_item();
    {
      SceneLoadingBox loading(CUI_LoadingBox::EMode::Delayed);
      co_yield purchase->Request(productId, count, false);
    }
    // A failed purchase shows its error and ends here, so no draw is sent without the tickets.
    if (purchase->isError()) {
      ui->MessageBoxErrorCode(purchase->err);
      co_return;
    }
  }
  // Looked up anew, since the waits above may have outlived the scene this began with. The draw
  // runs on the manager found here and uses that manager's own data, not the copy.
  CLotterySceneManager* now = Instance();
  if (!now) co_return;
  auto draw = now->StartCoroutine(now->Lottery());
  co_yield draw;
}

engine::IEnumerator CLotterySceneManager::Lottery() {
  // Tested again because the lock is not yet taken while a question is open, so two confirmations
  // could both get this far. The first to arrive takes the lock and the other ends here.
  if (lotteryLock || !param.LotteryPoolId) co_return;
  lotteryLock = true;
  // Held weakly because the scene may be gone when the request returns. The unlock at the end is
  // skipped in that case.
  engine::Ref<CLotterySceneManager> self(this);
  // The page's request hands a success to the controller, which sets this scene up again; a
  // refused draw leaves the results as they were, ready for another try.
  auto draw = CL_LotteryPage::Lottery(engine::Ref<CL_LotteryPage>(), *param.LotteryPoolId, param.LotteryButtonData, true);
  co_yield draw;
  if (self) self->lotteryLock = false;
}

void CLotterySceneManager::CharacterLottery::OnNewCharShareButtonClicked(
    const Qv_GetNewCharPrefabMasterController::ShareButtonOnClickData& data) {
  // Plays of the presentation outside the reveal are the new-unit page's to share.
  if (data.mode != Qv_GetNewCharPrefabMasterController::Mode::Lottery) return;
  CL_GetNewUnitPage::OnShare(data, "CLotterySceneManager");
}

// Can be called at any time: with no subscription, or with the presentation already gone, it only
// resets the two fields. SetUp calls it before it subscribes and OnDestroy at the end, so at most
// one share handler of this scene is on the presentation.
void CLotterySceneManager::CharacterLottery::Unsubscribe() {
  if (Qv_GetNewCharPrefabMasterController* presentation = sharePresentation.Get())
    presentation->OnShareButtonClicked.Remove(shareHandler);
  sharePresentation.Reset();
  shareHandler = 0;
}
