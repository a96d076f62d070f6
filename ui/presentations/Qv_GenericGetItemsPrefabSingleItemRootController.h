/*
 * Declares the tile that the get-items presentation clones for each entry, together with the plain
 * record describing that entry. The caller passes the record to Play once the tile is active;
 * loading waits and the reveal stay private. References may be left empty, as the code behind them
 * checks each before use.
 */
#pragma once
// One item of the get-items presentation: its icon or weapon card, its count and a reveal that is
// stronger for important items.
#include <cstdint>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/views/CItemView.h"

class Qv_GenericGetItemsPrefabSingleItemRootController
    : public engine::Cloneable<Qv_GenericGetItemsPrefabSingleItemRootController, engine::MonoBehaviour> {
 public:
  struct SingleItemInfo {
    // Looked up among the actions when itemIsWeapon is set, otherwise handed to the item view.
    std::string itemID;
    int32_t itemCount = 0;
    bool isImportantItem = false;
    bool itemIsWeapon = false;
    // Cast to EWeaponQuality and read for weapons alone.
    int32_t weaponQuality = 0;
  };

  // Carries the alpha of the tile, from 0 in Play to 1 in Reveal.
  engine::Ref<engine::CanvasGroup> rootCanvasGroup;
  engine::Ref<QvUGUI_RotateFlareVfx> rotateFlareVFXScript;
  engine::Ref<engine::GameObject> rainbowStarsGO;
  engine::Ref<engine::GameObject> whiteScanLineGO;
  engine::Ref<engine::GameObject> burstParticle;
  engine::Ref<QvUGUI_RectItemVfxPrefab> rectItemVFXGO;
  engine::Ref<CItemView> itemViewPrefab;
  engine::Ref<CB_WeaponView> weaponViewPrefab;
  engine::Ref<engine::Text> countText;

  // A new reference for the template has to be listed here as well; playSerial_ is runtime state
  // and stays out.
  static constexpr auto Fields() {
    using C = Qv_GenericGetItemsPrefabSingleItemRootController;
    return record::FieldList{CLIENT_FIELD(C, rootCanvasGroup), CLIENT_FIELD(C, rotateFlareVFXScript),
                      CLIENT_FIELD(C, rainbowStarsGO),  CLIENT_FIELD(C, whiteScanLineGO),
                      CLIENT_FIELD(C, burstParticle),   CLIENT_FIELD(C, rectItemVFXGO),
                      CLIENT_FIELD(C, itemViewPrefab),  CLIENT_FIELD(C, weaponViewPrefab),
                      CLIENT_FIELD(C, countText)};
  }

  // Fills and reveals the item.
  void Play(const SingleItemInfo& info);

 private:
  engine::IEnumerator RevealOnceTheIconIsThere(int32_t serial, engine::Vector3 scale);
  void Reveal(engine::Transform* shown, engine::Vector3 scale);
  // Raised by each Play; a waiting coroutine whose number no longer matches gives up.
  int32_t playSerial_ = 0;
};
