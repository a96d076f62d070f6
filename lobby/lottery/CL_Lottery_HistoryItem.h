#pragma once
// One row of the lottery's draw history: when the draw was made, who made it, and the unit that
// came out with its round thumbnail and its rarity badge.
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_ItemListItemBasic.h"

class CUI_SpriteAtlasCache;
class CUI_UGUIAtlasSpriteAssigner;
template <typename T>
class CLoadHelper;
namespace engine {
class SpriteAsset;
}

class CL_Lottery_HistoryItem : public CUI_ItemListItemBasic {
 public:
  // The badge of rarity r is this prefix followed by r in decimal, in the common atlas.
  static constexpr const char* kRarityBadgePrefix = "LotteryRarityBadge_";
  static constexpr const char* kRarityBadgeAtlas = "common";

  engine::Ref<engine::Text> Date, Time, PlayerName;
  engine::Ref<engine::Image> CharacterIcon;
  engine::Ref<engine::Text> CharacterName;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> CharacterRarity;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader;

  static constexpr auto Fields() {
    using R = CL_Lottery_HistoryItem;
    return record::FieldList{CLIENT_FIELD(R, Date),          CLIENT_FIELD(R, Time),          CLIENT_FIELD(R, PlayerName),
                             CLIENT_FIELD(R, CharacterIcon), CLIENT_FIELD(R, CharacterName), CLIENT_FIELD(R, CharacterRarity)};
  }

  // A copy shows what the original shows, but the original's icon load stays the original's.
  std::unique_ptr<engine::Component> Clone() const override {
    auto copy = std::make_unique<CL_Lottery_HistoryItem>(*this);
    copy->loader = nullptr;
    return copy;
  }

  // Fills the row. A unit the tables lack shows its id as its name, with no badge or thumbnail.
  void Setup(const std::string& date, const std::string& time, const std::string& playerName, const std::string& unitId);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Release();
  // The atlas every row's badge is taken from, shared by the rows.
  static std::shared_ptr<CUI_SpriteAtlasCache> BadgeAtlas();
};
