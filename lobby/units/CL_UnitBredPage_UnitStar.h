#pragma once
// The star tab of the raising page: the unit's stars now and after one more extra star, the
// coins and materials of that star, the stats it brings (in orange), and the star-up itself,
// which the server grants only at the cap level of the present stars and below five stars.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/units/CL_UnitBredPage.h"
#include "ui/presentations/QvCharStarLevelUpPrefab.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_StatusBox;
class CL_UnitUpgrade_ItemList;

class CL_UnitBredPage_UnitStar : public CL_UnitBredPage::UnitBredSubPage {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;

  engine::Ref<CL_StatusBox> StatusBox;
  engine::Ref<engine::GameObject> StatusBoxEmpty, errorGO, submitBtnDisabled, beforeStarGOGroup, afterStarGOGroup;
  // The two star rows: star object i is lit while i is below the row's count.
  std::vector<engine::Ref<engine::GameObject>> beforeStarGOs, afterStarGOs;
  engine::Ref<engine::Text> beforeUnitPosition, afterUnitPosition, costNeededText, itemsText, errorText;
  // Both ribbons show the sprite of the shown star count: the prefix followed by the count.
  const std::string ribbonSpriteNamePrefix = "UI_UnitStar_Ribbon";
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> leftRibbon, rightRibbon;
  engine::Ref<IUI_Button> submitBtn, shortcutBtn;
  // The materials of the next star; the items text serves a template without the list.
  engine::Ref<CL_UnitUpgrade_ItemList> ItemList;
  // The star level-up announcement: made from its template on the first star-up and kept.
  engine::AssetRef<engine::ObjectTemplate> charStarLevelUpPrefab{"_LobbyPrefab_CharStarLevelUp"};
  engine::Ref<QvCharStarLevelUpPrefab> _charStarLevelUpPrefabInstance;

  void SetUnit(const std::string& unitInvId) override;
  void Show(bool show) override;
  void Setup() override;
  void UnitStatusUpdate(bool isPreviewingUnit) override;
  void OnDestroy() override;

  // Whether the unit can be starred up now; unless mute, tells the player why not.
  static bool Validate(const std::shared_ptr<Unit>& unit, bool mute);
  // The announcement's lines after a star-up to star: the LvMax line first, then each stat that
  // changed (label, a blank and the signed value), from the data before and after.
  struct Announcement {
    std::string firstLineBigFontMessage;
    std::vector<std::string> extraLineSmallFontMessages;
  };
  static Announcement AnnouncementLines(const class CB_UnitData& before, const CB_UnitData& after, int32_t starBefore,
                                        int32_t starAfter);
  engine::IEnumerator Submit();
  // Builds the announcement of the star the unit just gained and plays it.
  void OnUnitUpgraded();

 private:
  void Bind();
  void ShowMaterials(const std::vector<CPlayerInfo::CGeneralItem>& items);
  void SetRibbons(int32_t stars);
  void LightStars(const std::vector<engine::Ref<engine::GameObject>>& row, int32_t count);
  engine::IEnumerator MakeAndPlayStarLevelUp(QvCharStarLevelUpPrefab::Data data);
  bool bound_ = false;
  std::shared_ptr<Unit> _InvUnit;
  // The lit stars' picture, from the common atlas.
  std::shared_ptr<CUI_SpriteAtlasCache> starSprites_;
};
