/*
 * Fills one row of the draw history from plain strings and a unit id. Setup binds the row's views,
 * looks the unit up in the unit table, writes the texts and the badge, then starts loading the
 * round thumbnail, which appears only when its callback arrives. A row holds one load at a time
 * and drops it when it is filled again or destroyed.
 */
#include "lobby/lottery/CL_Lottery_HistoryItem.h"

#include "assets/loading/CLoadHelper.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "data/CB_Database_UnitData.h"
#include "data/CB_UnitAsset.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

CLIENT_REGISTER_COMPONENT(CL_Lottery_HistoryItem);

std::shared_ptr<CUI_SpriteAtlasCache> CL_Lottery_HistoryItem::BadgeAtlas() {
  // Held weakly, so the atlas lasts while a badge keeps it; after the last one lets go, the next
  // call builds it anew.
  static std::weak_ptr<CUI_SpriteAtlasCache> shared;
  auto atlas = shared.lock();
  if (!atlas) {
    atlas = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kRarityBadgeAtlas));
    shared = atlas;
  }
  return atlas;
}

void CL_Lottery_HistoryItem::Awake() {
  engine::Transform* root = transform();
  TemplateViews::Bind(Date, root, "Date");
  TemplateViews::Bind(Time, root, "Time");
  TemplateViews::Bind(PlayerName, root, "PlayerName");
  TemplateViews::Bind(CharacterIcon, root, "CharacterIcon");
  TemplateViews::Bind(CharacterName, root, "CharacterName");
  TemplateViews::Bind(CharacterRarity, root, "CharacterRarity");
  if (CUI_UGUIAtlasSpriteAssigner* badge = CharacterRarity.Get(); badge && !badge->AtlasCache) badge->AtlasCache = BadgeAtlas();
}

void CL_Lottery_HistoryItem::Release() {
  if (loader) loader->Unload();
  loader = nullptr;
}

void CL_Lottery_HistoryItem::OnDestroy() { Release(); }

void CL_Lottery_HistoryItem::Setup(const std::string& date, const std::string& time, const std::string& playerName,
                                   const std::string& unitId) {
  // Binding here lets a row be filled before the engine has woken it.
  Awake();
  std::shared_ptr<CB_Database_UnitData> unit = CDatabase::Unit().GetData(unitId);
  if (engine::Text* t = Date.Get()) t->text(date);
  if (engine::Text* t = Time.Get()) t->text(time);
  if (engine::Text* t = PlayerName.Get()) t->text(playerName);
  if (engine::Text* t = CharacterName.Get()) t->text(unit ? unit->m_name() : unitId);
  if (CUI_UGUIAtlasSpriteAssigner* badge = CharacterRarity.Get()) {
    // Switched both ways, because a row may be filled again with a known unit after an unknown
    // one. Rarity 5 takes the sprite LotteryRarityBadge_5.
    badge->gameObject()->SetActive(unit != nullptr);
    if (unit) badge->SetSpriteByName(kRarityBadgePrefix + std::to_string(unit->m_rarity));
  }
  // The thumbnail of the row's last unit never shows over the new one: hidden until it arrives.
  Release();
  engine::Image* icon = CharacterIcon.Get();
  if (icon) icon->gameObject()->SetActive(false);
  std::shared_ptr<CB_UnitAsset> asset = unit ? unit->UnitAsset() : nullptr;
  if (!icon || !asset || asset->CircleThumbId.empty()) return;
  // The load may finish after the row is gone, so the callback holds a Ref and looks the row up
  // again. An arrival without a sprite leaves the icon hidden.
  engine::Ref<CL_Lottery_HistoryItem> self(this);
  loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(asset->CircleThumbId, [self](std::shared_ptr<engine::SpriteAsset> sprite) {
    CL_Lottery_HistoryItem* row = self.Get();
    engine::Image* image = row ? row->CharacterIcon.Get() : nullptr;
    if (!image || !sprite || !sprite->sprite()) return;
    image->sprite(sprite->sprite());
    image->gameObject()->SetActive(true);
  });
  loader->Load();
}
