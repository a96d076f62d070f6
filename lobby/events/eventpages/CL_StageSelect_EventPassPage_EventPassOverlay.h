/*
 * Declares the view half of an offer, which points back to the offer it draws and reads weapons,
 * items and unit from it. Setup is a coroutine that loads the banners before it fills the rest, so
 * the view is complete only once it has ended. Presses on the item button go out through the
 * stored callback, while help and unit detail are opened by the overlay itself.
 */
#pragma once
// What an event pass offer shows of its pass: the banner (its background and the title in the
// player's language), the unit it presents, its reward weapons and the buttons to its help, its
// reward items and the unit's detail.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "data/CB_ChapterData.h"
#include "engine/assets/Asset.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_WeaponItem.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

// Declared by name only: the offer's header includes this one, so including it here would make a
// circle.
class CL_StageSelect_EventPassPage_EventPassItem;
struct CL_StageSelect_EventPassPage_ItemData;

class CL_StageSelect_EventPassPage_EventPassOverlay : public engine::MonoBehaviour {
 public:
  using ItemCallback = std::function<void(const std::vector<CL_StageSelect_EventPassPage_ItemData>&)>;

  engine::Ref<CUI_UGUIAtlasSpriteAssigner> baseBannerAssigner;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> titleBannerAssigner;
  engine::Ref<IUI_Button> infoBtn;
  engine::Ref<IUI_Button> itemBtn;
  engine::Ref<IUI_Button> unitDetailBtn;
  engine::Ref<engine::Text> unitNameLabel;
  // A fixed set of slots: Setup shows as many as there are weapons and hides the rest, but creates
  // none.
  std::vector<engine::Ref<CL_StageSelect_EventPassPage_WeaponItem>> weaponItems;
  static constexpr auto Fields() {
    using C = CL_StageSelect_EventPassPage_EventPassOverlay;
    return record::FieldList{CLIENT_FIELD(C, baseBannerAssigner), CLIENT_FIELD(C, titleBannerAssigner),
                             CLIENT_FIELD(C, infoBtn),            CLIENT_FIELD(C, itemBtn),
                             CLIENT_FIELD(C, unitDetailBtn),      CLIENT_FIELD(C, unitNameLabel),
                             CLIENT_FIELD(C, weaponItems)};
  }

  // The offer is borrowed and must have its weapon and item lists filled before the call. A null
  // offer ends the setup at once.
  engine::IEnumerator Setup(CL_StageSelect_EventPassPage_EventPassItem* eventPass,
                            std::function<void(const std::string&)> weaponCallback, ItemCallback itemCallback);
  // Null before Setup, and also when the offer names no chapter or the database returns none for
  // its id.
  const std::shared_ptr<CB_ChapterData>& ChapterData() const { return _chapterData; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OpenInfo();
  void OpenUnitDetail();

  // Held as members because nothing in the overlay's code keeps the loaders otherwise, and so that
  // OnDestroy can unload them.
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> baseBannerLoader;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> titleBannerLoader;
  ItemCallback _itemCallback;
  // A Ref rather than a raw pointer, since the offer can be destroyed while banners load or before
  // a button is pressed.
  engine::Ref<CL_StageSelect_EventPassPage_EventPassItem> _eventPass;
  std::shared_ptr<CB_ChapterData> _chapterData;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
};
