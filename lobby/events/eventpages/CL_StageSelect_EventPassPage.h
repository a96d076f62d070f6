/*
 * Declares a lobby sub page made of a list of pass offers, with two layers over it: the reward box
 * and the weapon preview. The two click handlers have the shapes of the callbacks an offer takes
 * in its setup, so a press inside an offer can end up here with a weapon id or a list of items.
 * The box counts as open exactly while a page change handle is held, and the preview has its own
 * weapon data, root object and saved filter level. Setup, product lookup and weapon loading are
 * coroutines, so their work can spread over several frames.
 */
#pragma once
// The event pass page at "Lobby/StageSelect/EventPass": one offer per pass of the event pass
// chapter, each leading to its pass's stages once open or selling the pass while locked; the box
// of a pass's reward items over the page, and the preview of a reward weapon at the sub address
// "WeaponDetail" with its description.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/QualitySettings.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "data/CB_ActionData.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_EventPassItem.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_List.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_Overlay.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_EventPassPage : public IL_StageSelect_SubPageBase {
 public:
  static constexpr const char* CHAPTER_EVENTPASS = "_Chapter_EventPass";
  static constexpr const char* URL = "EventPass";
  static constexpr const char* SUB_URL_WEAPON_DETAIL = "WeaponDetail";
  using ItemData = CL_StageSelect_EventPassPage_ItemData;

  struct URLParam {
    // Stays false unless the record data sets it.
    bool Animated = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated)}; }
  };

  engine::Ref<CL_StageSelect_EventPassPage_Overlay> StageListOverlay;
  engine::Ref<engine::RectTransform> parentTrs;
  engine::Ref<CUI_Transition> transition;
  std::vector<engine::Ref<engine::Canvas>> CanvasToElevate;
  engine::Ref<engine::Transform> Weapon3D;
  engine::Ref<CWeaponDescription> WeaponDescription;
  engine::Ref<engine::GameObject> WeaponEntry;
  engine::Ref<IUI_Button> FullScreenBtn;
  engine::Ref<CL_StageSelect_EventPassPage_List> BoxList;
  engine::Ref<CUI_Transition> BoxTransition;
  engine::Ref<IUI_Button> BoxCloseBtn;
  engine::Ref<IUI_Button> BoxCloseFullscreenBtn;
  static constexpr auto Fields() {
    using P = CL_StageSelect_EventPassPage;
    // Lists just the public view references; the private runtime state further down is not part of
    // the record.
    return record::FieldList{CLIENT_FIELD(P, StageListOverlay), CLIENT_FIELD(P, parentTrs),
                             CLIENT_FIELD(P, transition),       CLIENT_FIELD(P, CanvasToElevate),
                             CLIENT_FIELD(P, Weapon3D),         CLIENT_FIELD(P, WeaponDescription),
                             CLIENT_FIELD(P, WeaponEntry),      CLIENT_FIELD(P, FullScreenBtn),
                             CLIENT_FIELD(P, BoxList),          CLIENT_FIELD(P, BoxTransition),
                             CLIENT_FIELD(P, BoxCloseBtn),      CLIENT_FIELD(P, BoxCloseFullscreenBtn)};
  }

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool anim) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Lends the overlay without passing ownership. The result is null when the reference holds no
  // living object, so a caller has to check it.
  IL_StageSelect_StageListOverlay* GetStageListOverlay() override { return StageListOverlay.Get(); }

  void OnWeaponClick(const std::string& weaponId);
  // An offer passes a reference to its own item vector here. Whatever must outlast the call has to
  // be copied, which is why _itemData holds its items by value.
  void OnItemClick(const std::vector<ItemData>& itemIds);
  void ShowItemBox();
  void CloseItemBox();
  void ShowWeaponDetail();
  void CloseWeaponDetail();
  void SetUIState_Main(bool anim);
  void UpdateUI();
  void SetCanvasToElevate(int32_t orderInLayer);
  // A coroutine apart from SetUp, with its own done flag: IsSetUpDone and ProductsLoaded answer
  // two different questions.
  engine::IEnumerator SetProductToEventPassItem();
  bool PrePageChangeCallback(const std::string& url, const std::shared_ptr<CSON>& cson);

  const std::vector<engine::Ref<CL_StageSelect_EventPassPage_EventPassItem>>& EventPassList() const { return _eventPassList; }
  bool IsSetUpDone() const { return setUpDone_; }
  // Handle 0 is a valid handle and counts as open, so the test is >= 0 and not > 0. Closing has to
  // put the handle back to -1, or the box would go on counting as open.
  bool IsItemBoxOpen() const { return prePageChangeHandle_ >= 0; }
  bool ProductsLoaded() const { return productsLoaded_; }
  // Null while no weapon is previewed, so it also tells whether a preview is set.
  const std::shared_ptr<CB_ActionData>& PreviewedWeapon() const { return _actionData; }
  engine::GameObject* WeaponRoot() const { return weaponRoot.Get(); }
  // The anisotropic filtering in force when the preview opened, put back when it closes.
  engine::QualitySettings::AnisotropicFiltering originalAnisotropicFiltering =
      engine::QualitySettings::AnisotropicFiltering::Enable;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Both loaders take the id by value: a coroutine keeps its parameters in its frame, while a
  // reference could dangle once the caller has gone on.
  engine::IEnumerator LoadWeaponModel(std::string weaponId);
  engine::IEnumerator LoadWeaponTemplate(std::string weaponId);

  std::shared_ptr<CB_ActionData> _actionData;
  // The optional keeps "no list was given" apart from "a list was given and it is empty".
  std::optional<std::vector<ItemData>> _itemData;
  // Shared ownership keeps the loaded template alive for as long as this member points to it.
  std::shared_ptr<engine::ObjectTemplate> loadedWeaponGORefForInstaniate;
  engine::Ref<engine::GameObject> weaponRoot;
  std::vector<std::string> allWeaponPosID{"WeaponL", "WeaponR", "Weapon"};
  std::shared_ptr<CPerSceneCacheQueueHelper<engine::ObjectTemplate>> GOLoader;
  std::vector<engine::Ref<CL_StageSelect_EventPassPage_EventPassItem>> _eventPassList;
  URLParam _param;
  // A button beside its listener handle, the same shape the offers use to take their listeners off
  // again. The Ref lets a button that is already destroyed be skipped.
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
  // -1 means that no page change callback is registered.
  int32_t prePageChangeHandle_ = -1;
  bool setUpDone_ = false;
  bool productsLoaded_ = false;
};
