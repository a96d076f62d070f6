/*
 * Starts one icon load for each resource that the item table knows, and rewrites the owned counts
 * from the player's inventory on a frame timer. Awake begins the loads, their callbacks set the
 * sprite and fade it in later, and OnDestroy unloads them. A callback can come after the view is
 * gone, so it tests its references first.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventStageListOverlaySimple.h"

#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventStageListOverlaySimple);

void CL_StageSelect_EventStageListOverlaySimple::Awake() {
  engine::Ref<CL_StageSelect_EventStageListOverlaySimple> self(this);
  for (size_t i = 0; i < Resources.size(); ++i) {
    std::shared_ptr<CItemData> row = CDatabase::Item().GetData(Resources[i].ItemId);
    if (!row) continue;
    engine::Ref<CUI_UGUIAtlasSpriteAssigner> assigner = Resources[i].IconAssigner;
    if (CUI_UGUIAtlasSpriteAssigner* icon = assigner.Get())
      if (engine::Image* image = icon->Target()) {
        engine::Color c = image->color();
        // Just the alpha changes, so the icon keeps its tint. The load callback fades it back to
        // 1; if no sprite arrives, the icon stays invisible.
        c.a = 0.0f;
        image->color(c);
      }
    if (i < itemIconLoaders.size() && itemIconLoaders[i]) itemIconLoaders[i]->Unload();
    auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
        row->m_iconId(), [self, assigner](std::shared_ptr<engine::SpriteAsset> sprite) {
          if (!self || !sprite || !sprite->sprite()) return;
          CUI_UGUIAtlasSpriteAssigner* icon = assigner.Get();
          engine::Image* image = icon ? icon->Target() : nullptr;
          if (!image) return;
          icon->SetSprite(sprite->sprite());
          // SetUpdate(true) runs the fade on unscaled time, so it also plays while the game's time
          // scale is zero.
          engine::DOFade(image, 1.0f, 0.3f)->SetUpdate(true);
        });
    if (i < itemIconLoaders.size())
      itemIconLoaders[i] = loader;
    else
      itemIconLoaders.push_back(loader);
    loader->Load();
  }
}

void CL_StageSelect_EventStageListOverlaySimple::Update() {
  // Frames 4, 24, 44 and so on refresh, so a changed quantity can show up to 19 frames late.
  if (engine::Time::frameCount() % 20 == 4) RefreshCounts();
}

void CL_StageSelect_EventStageListOverlaySimple::RefreshCounts() {
  using Inv = CPlayerInfo::CInventory;
  for (const CResources& r : Resources) {
    engine::Text* text = r.UIText.Get();
    if (!text) continue;
    std::shared_ptr<Inv::Item> item =
        CPlayerInfo::CurrentInventory().GetAItemByItemId(r.ItemId, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
    text->text(std::to_string(item ? item->Quantity : 0));
  }
}

void CL_StageSelect_EventStageListOverlaySimple::Show(bool show, bool anim) {
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
}

void CL_StageSelect_EventStageListOverlaySimple::OnDestroy() {
  for (auto& loader : itemIconLoaders)
    if (loader) loader->Unload();
  itemIconLoaders.clear();
}
