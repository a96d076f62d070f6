/*
 * Plays level-ups on the battle result by two routes. The player's announcement is one shared
 * page, made by PreparePlayerLevelUp and started later by PlayPlayerLevelUp. Unit and
 * favourability popups are instantiated by MakePopup, filled while active, then hidden and handed
 * over through the slot, from where the result shows them and asks whether they have ended.
 */
#include "lobby/team/CL_BattleResultLevelUps.h"

#include <utility>

#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "lobby/team/CL_UnitFavorabilityLevelUp.h"
#include "lobby/team/CL_UnitLevelUp.h"
#include "lobby/team/CL_UserLevelUpPage.h"
#include "ui/widgets/CUI_Transition.h"

namespace {

// A popup of the lobby held weakly: one destroyed with its scene counts as ended.
template <class T>
class HeldPopup : public IBR_LevelUpPopups::Popup {
 public:
  explicit HeldPopup(T* popup) : popup_(popup) {}
  void Show(bool show, bool anim) override {
    T* popup = popup_.Get();
    if (!popup) return;
    popup->Show(show, anim);
    // A popup without its own transition has nothing that hides it.
    if (!show && !popup->Transition) popup->gameObject()->SetActive(false);
  }
  bool IsEnded() const override {
    T* popup = popup_.Get();
    return !popup || popup->IsEnded;
  }

 private:
  engine::Ref<T> popup_;
};

void PlaceUnder(engine::GameObject* go, engine::Transform* parent) {
  if (!go || !parent) return;
  go->transform()->SetParent(parent, false);
  // The local pose is reset so that the popup sits at the parent's origin, whatever pose its
  // template was saved with.
  go->transform()->localPosition(engine::Vector3());
  go->transform()->localRotation(engine::Quaternion::identity());
  go->transform()->localScale(engine::Vector3::one());
  // Over everything else of the canvas.
  go->transform()->SetAsLastSibling();
}

template <class T>
engine::IEnumerator MakePopup(const char* templateId, std::string unitId, int32_t before, int32_t after,
                              engine::Ref<engine::Transform> parent, IBR_LevelUpPopups::Slot slot) {
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
  co_yield loader.GetAsset(templateId, true);
  if (!loader.obj) {
    engine::Debug::LogError(std::string("The level-up popup ") + templateId + " could not be loaded; " + unitId + " is not shown");
    co_return;
  }
  engine::GameObject* go = loader.obj->Instantiate();
  T* popup = go ? go->GetComponent<T>() : nullptr;
  // An instance without the expected component is destroyed again, so it does not stay behind on
  // the canvas.
  if (!popup) {
    if (go) engine::Object::Destroy(go);
    co_return;
  }
  PlaceUnder(go, parent.Get());
  // SetUp can take several frames, in which the popup may be destroyed with its scene. The weak
  // reference is taken before the wait and read again after it.
  engine::Ref<T> made(popup);
  co_yield popup->SetUp(std::move(unitId), before, after, nullptr);
  T* ready = made.Get();
  if (!ready) co_return;
  // Hidden until the result shows it.
  ready->gameObject()->SetActive(false);
  // The slot is written last, once the popup is filled and hidden; each earlier exit leaves it as
  // it was.
  if (slot) *slot = std::make_shared<HeldPopup<T>>(ready);
}

CL_BattleResultLevelUps gPopups;
// The comma expression runs Install while the program's globals are initialized. gPopups stands
// above it because globals of one source file are constructed in order.
const bool kInstalled = (IBR_LevelUpPopups::Install(&gPopups), true);

}  // namespace

engine::IEnumerator CL_BattleResultLevelUps::PreparePlayerLevelUp() { return CL_UserLevelUpPage::CreateInstance(); }

void CL_BattleResultLevelUps::PlayPlayerLevelUp(int32_t levelBefore, int32_t levelAfter, engine::Ref<engine::Transform> parent,
                                                std::function<void()> dismissed) {
  CL_UserLevelUpPage* page = CL_UserLevelUpPage::Instance();
  if (!page) {
    // Without the page there is nothing to dismiss, so the caller is told at once and can go on.
    if (dismissed) dismissed();
    return;
  }
  PlaceUnder(page->gameObject(), parent.Get());
  page->Play(levelBefore, levelAfter, std::move(dismissed));
}

engine::IEnumerator CL_BattleResultLevelUps::Prepare(Kind kind, std::string unitId, int32_t before, int32_t after,
                                                     engine::Ref<engine::Transform> parent, Slot slot) {
  if (kind == Kind::Favorability)
    return MakePopup<CL_UnitFavorabilityLevelUp>(kFavorabilityTemplateId, std::move(unitId), before, after, std::move(parent),
                                                 std::move(slot));
  return MakePopup<CL_UnitLevelUp>(CL_UnitLevelUp::kTemplateId, std::move(unitId), before, after, std::move(parent),
                                   std::move(slot));
}
