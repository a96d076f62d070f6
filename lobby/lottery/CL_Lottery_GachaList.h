#pragma once
// The lottery's odds list: per rarity tier its chance and, inside it, every unit with its own
// chance and pick-up mark (unit pools) or every weapon class with its weapons' names (weapon
// pools). Percentages are texts computed by the lottery page; the panel only shows them. Headers
// and rows are made on first need, reused on every showing and kept in one column.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CB_Database_UnitData;
class CClassIcon;
class CUI_UGUIAtlasSpriteAssigner;
template <typename T>
class CLoadHelper;
namespace engine {
class SpriteAsset;
}

class CL_Lottery_GachaList : public engine::MonoBehaviour {
 public:
  struct CharEntry {
    std::shared_ptr<CB_Database_UnitData> unit;
    std::string percentage;
    bool isPickUp = false;
  };
  struct CharPoolTable {
    std::string percentage;
    int32_t rarity = -1;
    std::vector<CharEntry> entries;
  };
  struct WeaponEntry {
    std::string className;
    std::string nameParagraph;
  };
  struct WeaponPoolTable {
    std::string percentage;
    int32_t rarity = -1;
    std::vector<WeaponEntry> entries;
  };

  engine::Ref<engine::GameObject> RowList, PlainTextList;
  engine::Ref<IUI_Button> ExitBtn, BgExitBtn;
  std::function<void()> onExit;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::GameObject> TabPrefab, CharPrefab, WeaponPrefab, RowParent;
  std::vector<engine::Ref<engine::GameObject>> TabInstances, CharInstances, WeaponInstances;
  engine::Ref<engine::Text> Text;

  void Show(bool show, bool animated);
  bool Showing() const { return showing_; }
  // The row list when set, the plain text when not.
  void SetListMode(bool rowList);
  // Fills the rows of a unit or a weapon pool. A weapon pool's tables get spacer entries after
  // paragraphs taller than one row (removed again at the next weapon showing), so the column
  // keeps its height.
  void SetRowList(std::vector<CharPoolTable>& tables);
  void SetRowList(std::vector<WeaponPoolTable>& tables);
  void SetPlainTextList(const std::string& text);
  static bool SortByPickup(const CharEntry& a, const CharEntry& b) { return a.isPickUp && !b.isPickUp; }
  // How many spacer rows follow a paragraph of the given preferred height (capped at 3924).
  static int32_t SpacerRows(float preferredHeight, float singleLineY, float extraLineY);

 protected:
  void Awake() override;

 private:
  engine::GameObject* Row(std::vector<engine::Ref<engine::GameObject>>& list, size_t index, engine::GameObject* prefab);
  void HideFrom(std::vector<engine::Ref<engine::GameObject>>& list, size_t from);
  // Stacks the active rows top to bottom in their sibling order.
  void LayOut();
  bool bound_ = false;
  bool showing_ = false;
};

// A tier header: the tier's chance, and a unit tier's badge or a weapon tier's card and name.
class CL_Lottery_GachaList_ListTab : public engine::MonoBehaviour {
 public:
  static constexpr const char* kWeaponCardPrefix = "LotteryRarityCard_";
  static constexpr const char* kUnitBadgePrefix = "LotteryRarityBadge_";
  static constexpr const char* kRarityKeyPrefix = "Rarity";

  engine::Ref<CUI_UGUIAtlasSpriteAssigner> RarityCardAtlas, RarityAtlas;
  engine::Ref<engine::Text> PercentageText, RarityText;
  std::vector<engine::Color> RarityColor;

  void SetUpChar(const std::string& percentage, int32_t rarity);
  void SetUpWeapon(const std::string& percentage, int32_t rarity);

 protected:
  void Awake() override;
};

// A unit row: class icon, circle thumbnail (faded in when it arrives), name, chance, pick-up mark.
class CL_Lottery_GachaList_ListItemChar : public engine::MonoBehaviour {
 public:
  engine::Ref<CClassIcon> ClassIcon;
  engine::Ref<engine::Image> CircleIcon;
  engine::Ref<engine::Text> NameText, PercentageText;
  engine::Ref<engine::GameObject> PickUpGO;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> fullImageLoader;

  void SetUp(const std::shared_ptr<CB_Database_UnitData>& unit, const std::string& percentage, bool isPickUp);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Release();
};

// A weapon row: the class (hidden for a spacer) and the names of the class's weapons.
class CL_Lottery_GachaList_ListItemWeapon : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> ClassBase;
  engine::Ref<CClassIcon> ClassIcon;
  engine::Ref<engine::Text> NameParagraph;
  float NameParagraphSingleLineY = 124.0f;
  float NameParagraphExtraLineY = 190.0f;

  void SetUp(const std::string& className, const std::string& paragraph);

 protected:
  void Awake() override;
};
