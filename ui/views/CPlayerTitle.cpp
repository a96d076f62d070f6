/*
 * Puts a title's name on a label and picks the plate picture behind it. SetTitle drives it all: it
 * finds the label and the plate's assigner, writes the text, then hands the sprite name to the
 * assigner's atlas or, without an atlas, to a loader that delivers the sprite through a callback.
 * The loader state remembers the last plate asked for, so repeated titles of one kind load once.
 */
#include "ui/views/CPlayerTitle.h"

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

CLIENT_REGISTER_COMPONENT(CPlayerTitle);

// Fills only the references still unset, so calling it on each SetTitle is cheap and never
// overrides what the template assigned.
void CPlayerTitle::Find() {
  if (!_titleText) {
    engine::Transform* named = transform()->Find("Name");
    _titleText = engine::Ref<engine::Text>(named ? named->gameObject()->GetComponent<engine::Text>() : GetComponent<engine::Text>());
  }
  if (!_titleBase) {
    CUI_UGUIAtlasSpriteAssigner* base = GetComponent<CUI_UGUIAtlasSpriteAssigner>();
    // The plate is the image of the view itself: templates that name no assigner get one.
    if (!base && GetComponent<engine::Image>()) base = gameObject()->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    _titleBase = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(base);
  }
}

// The switch has no default: a value outside the listed kinds also ends on the bronze plate.
std::string CPlayerTitle::PlateSpriteOf(ETitleType type) {
  switch (type) {
    case ETitleType::SILVER: return "UI_PlayerInfo_Silver";
    case ETitleType::GOLD: return "UI_PlayerInfo_Gold";
    case ETitleType::PVP_DIAMOND: return "UI_PlayerInfo_PVPDiamond";
    case ETitleType::NONE:
    case ETitleType::BRONZE: break;
  }
  return "UI_PlayerInfo_Bronze";
}

void CPlayerTitle::SetTitle(CPlayerInfo::CTitleData title) {
  Find();
  _titleId = title.TitleId;
  if (engine::Text* text = _titleText.Get()) {
    // A title name is the game's text, never markup.
    text->supportRichText(false);
    text->text(title.TitleName());
  }
  // Recorded before the assigner check, so PlateSprite() answers even for a view that has no plate
  // to draw.
  _plate = PlateSpriteOf(title.TitleType());
  CUI_UGUIAtlasSpriteAssigner* base = _titleBase.Get();
  if (!base) return;
  // A template that gives the plate an atlas takes the sprite from it; otherwise the plate
  // pictures come as sprites of their own, loaded by the same name.
  if (base->AtlasCache) base->SetSpriteByName(_plate);
  else LoadPlate(_plate);
}

void CPlayerTitle::LoadPlate(const std::string& sprite) {
  CUI_UGUIAtlasSpriteAssigner* base = _titleBase.Get();
  if (!base || sprite == plateLoader_.plate) return;
  // Noted before the load starts, so a second call for the same plate returns early even while the
  // first is still pending.
  plateLoader_.plate = sprite;
  base->SelectedSpriteName = sprite;
  // The helper of the previous plate is unloaded before its pointer is replaced below.
  if (plateLoader_.helper) plateLoader_.helper->Unload();
  // The callback captures a Ref, not the raw pointer, and checks it again, because the assigner
  // may be gone by the time the sprite arrives.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> target(base);
  plateLoader_.helper = std::make_shared<CLoadHelper<engine::SpriteAsset>>(sprite, [target](std::shared_ptr<engine::SpriteAsset> s) {
    CUI_UGUIAtlasSpriteAssigner* assigner = target.Get();
    if (!assigner || !s || !s->sprite()) return;
    assigner->SetSprite(s->sprite());
    assigner->SetColor(engine::Color::white());
  });
  plateLoader_.helper->Load();
}

void CPlayerTitle::OnDestroy() {
  if (plateLoader_.helper) plateLoader_.helper->Unload();
  plateLoader_.helper.reset();
}

// Being const it can't call Find(), so before the first SetTitle it looks the label up the same
// way without storing it.
std::string CPlayerTitle::Shown() const {
  engine::Text* text = _titleText.Get();
  if (!text) {
    engine::Transform* named = transform()->Find("Name");
    text = named ? named->gameObject()->GetComponent<engine::Text>() : GetComponent<engine::Text>();
  }
  return text ? text->text() : std::string();
}
