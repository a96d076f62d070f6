#pragma once
// The recipe detail of the forge's recipe list: the weapon's description, each material with the
// amount one weapon takes and the player's own count (red while short), the coins (red while
// short), the qualities the recipe has produced, and the make button or its greyed twin. Its
// confirm dialog takes the same recipe and forge callback.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/CActionReader.h"
#include "data/CRecipeData.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ConfirmDialog.h"
#include "lobby/weapons/forge/ForgePanelClip.h"

class CItemView;
class CL_ForgeRequest_QualityHistory;
class CWeaponDescription;
namespace engine {
class Text;
}

class CL_ForgeRequest_ItemDetail : public engine::MonoBehaviour {
 public:
  using ForgeCallback = CL_ForgeRequest_ConfirmDialog::ForgeCallback;
  static constexpr engine::Color kShort{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr engine::Color kEnough{1.0f, 1.0f, 1.0f, 1.0f};

  engine::Ref<CL_ForgeRequest_ConfirmDialog> ConfirmDialog;
  engine::Ref<CWeaponDescription> WeaponDiscriptionPrefab;
  std::vector<engine::Ref<CItemView>> ItemViews;
  std::vector<engine::Ref<engine::Text>> ConsumeCaption, ConsumeAmount;
  engine::Ref<engine::Text> Coin;
  engine::Ref<CL_ForgeRequest_QualityHistory> _qualityHistory;
  // The panel's show and hide clip.
  engine::Ref<engine::Animator> animator;

  void SetRecipe(std::shared_ptr<CRecipeData> recipe, ForgeCallback callback);
  void RefreshItemViews();
  // Showing refreshes the material views; hiding takes the confirm dialog along.
  void Show(bool show, bool animated);
  bool Shown() const { return clip_.Shown(); }
  const std::shared_ptr<CRecipeData>& RecipeData() const { return _recipeData; }
  // The qualities the recipe has produced, lowest first.
  std::vector<EWeaponQuality> ProducedQualities() const;

 private:
  void Bind();
  bool bound_ = false;
  int32_t _forgeCount = 1;
  static constexpr std::array<EWeaponQuality, 5> _weaponQualityList{EWeaponQuality::POOR, EWeaponQuality::NORMAL, EWeaponQuality::GOOD,
                                                                    EWeaponQuality::GREAT, EWeaponQuality::PREFECT};
  ForgeCallback _onForgeCallback;
  ForgePanelClip clip_;
  std::shared_ptr<CRecipeData> _recipeData;
};
