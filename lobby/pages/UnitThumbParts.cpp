/*
 * Points a thumbnail view at the named children of its own template object. Bind takes or adds the
 * view there, then overwrites its references, so a child the template lacks leaves an empty
 * reference rather than an old one. Sprite assigners that have no atlas cache share one made
 * during the call.
 */
#include "lobby/pages/UnitThumbParts.h"

#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

CUnitThumbView* UnitThumbParts::Bind(engine::Transform* root, const std::string& path, CUnitThumbView::EFrameSize frame) {
  engine::Transform* at = root ? root->Find(path) : nullptr;
  if (!at) return nullptr;
  CUnitThumbView* thumb = TemplateViews::On<CUnitThumbView>(root, path);
  auto find = [at](const std::string& child) -> engine::GameObject* {
    engine::Transform* t = at->Find(child);
    return t ? t->gameObject() : nullptr;
  };
  auto image = [&](const char* child) {
    engine::GameObject* go = find(child);
    return engine::Ref<engine::Image>(go ? go->GetComponent<engine::Image>() : nullptr);
  };
  thumb->UnitIcon = image("Icon");
  thumb->BaseIcon = image("Base");
  engine::GameObject* base = find("Base");
  thumb->BaseIconASA = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(base ? base->GetComponent<CUI_UGUIAtlasSpriteAssigner>() : nullptr);
  // The rarity's ground and the stars come from the content's common atlas, which holds both.
  std::shared_ptr<CUI_SpriteAtlasCache> common;
  // The cache is made when the first assigner without one asks for it, so a template whose
  // assigners all have theirs makes none.
  auto commonAtlas = [&] {
    if (!common) common = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
    return common;
  };
  if (CUI_UGUIAtlasSpriteAssigner* ground = thumb->BaseIconASA.Get(); ground && !ground->AtlasCache) ground->AtlasCache = commonAtlas();
  thumb->StarHolder = engine::Ref<engine::GameObject>(find("Stars"));
  // Binding appends the stars below, so a second Bind without this would list them twice.
  thumb->RarityStars.clear();
  // The stars of a thumbnail put together from a template's parts are the content's own lit and
  // unlit stars, from the atlas that holds them.
  thumb->RarityStarsOn_SpriteId = "UI_Star_On";
  thumb->RarityStarsOff_SpriteId = "UI_Star_Off";
  for (int i = 0; i < 5; ++i)
    if (engine::GameObject* star = find("Stars/Star" + std::to_string(i))) {
      auto* assigner = star->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
      if (assigner && !assigner->AtlasCache) {
        assigner->AtlasCache = commonAtlas();
      }
      // A star object without an assigner still takes a place, as an empty reference, but a
      // missing object takes none: without Star2, Star3 lands at index 2.
      thumb->RarityStars.emplace_back(assigner);
    }
  engine::GameObject* cls = find("Class");
  thumb->ClassHolder = engine::Ref<engine::GameObject>(cls);
  thumb->ClassIcon = engine::Ref<CClassIcon>(cls ? cls->GetComponent<CClassIcon>() : nullptr);
  // Only the list of the chosen size is replaced; the other keeps its content. Any size but LARGE
  // uses SmallFrame.
  auto& frames = frame == CUnitThumbView::EFrameSize::LARGE ? thumb->LargeFrame : thumb->SmallFrame;
  frames.clear();
  if (engine::GameObject* f = find("Frame")) frames.emplace_back(f);
  // The rarity frames are looked up below Frame, so without that object all three stay empty.
  thumb->Rarity3 = engine::Ref<engine::GameObject>(find("Frame/R3"));
  thumb->Rarity4 = engine::Ref<engine::GameObject>(find("Frame/R4"));
  thumb->Rarity5 = engine::Ref<engine::GameObject>(find("Frame/R5"));
  thumb->StaminaBarHolder = engine::Ref<engine::GameObject>(find("Stamina"));
  return thumb;
}
