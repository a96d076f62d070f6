#pragma once
// One recipe card of the forge's recipe list: the weapon it makes (dimmed while the furnace level
// is too low), how many of that weapon the player owns, a pulsing "New" badge while the recipe has
// never been forged, a mark once it has made a perfect weapon; or, for a recipe still locked, a
// face of the weapon's class outline whose press tells how the recipe opens. A press on the
// normal face selects the recipe on the page.
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CB_WeaponView;
class CL_ForgeRequest_ItemList;
class CRecipeData;
class CUI_SpriteAtlasCache;
class CUI_UGUIAtlasSpriteAssigner;
class CUI_UGUIButton;
namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

class CL_ForgeRequest_ItemListItem : public engine::MonoBehaviour {
 public:
  static constexpr const char* kAtlas = "common";

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> WeaponCount;
  engine::Ref<engine::GameObject> PerfectIcon;
  engine::Ref<engine::GameObject> New;
  engine::Ref<engine::Transform> Wrap;
  engine::Ref<CB_WeaponView> WeaponView;
  engine::Ref<CUI_UGUIButton> LockedButton;
  engine::Ref<engine::GameObject> LockedWrap;
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteAtlas;
  std::string BaseSpriteName = "weaponcard_UTILITY_base_{0}_locked";
  std::string TypeSpriteName = "weaponcard_UTILITY_type_{0}_locked{1}";
  engine::Color WeaponLockDimColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> BaseSpriteAssigner, TypeSpriteAssigner;

  void SetUp(CL_ForgeRequest_ItemList* page, std::shared_ptr<CRecipeData> recipe, bool locked);
  void ReSetUp();
  const std::shared_ptr<CRecipeData>& Recipe() const { return _recipe; }
  bool ShouldBeLocked() const { return _shouldBeLocked; }
  // The sprite names of the locked face for a class and a language.
  std::string BaseSprite(const std::string& unitClass) const;
  std::string TypeSprite(const std::string& unitClass, const std::string& language) const;
  // The badge's scale at that time since the scene loaded: 0.9 to 1.0, twice a second.
  static float NewBadgeScale(float t);

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Bind();
  void LockRecipe(const std::string& productId);

  bool bound_ = false;
  bool pressesBound_ = false;
  std::shared_ptr<CRecipeData> _recipe;
  engine::Ref<CL_ForgeRequest_ItemList> _itemlist;
  bool _shouldBeLocked = false;
};
