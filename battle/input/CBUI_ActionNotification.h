#pragma once
// The banner that names the action a unit uses, with its SP cost dial and, for rare actions, a
// rarity badge and the weapon quality. Each showing gets an id, so that a caller who hides the
// banner after a while hides only its own showing.
#include <cstdint>
#include <memory>
#include <string>

#include "core/base/CSingleton.h"
#include "data/CActionReader.h"
#include "engine/anim/Animator.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/views/CB_CostView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CBUI_ActionNotification : public CSingleton<CBUI_ActionNotification> {
 public:
  // The cost dial's colour: Delay for channelled actions.
  using ECostType = CB_CostView::ColorType;

  static constexpr const char* STATE_IN = "In";
  static constexpr const char* STATE_OUT = "Out";

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> defaultNotification;
  engine::Ref<engine::Text> ActionName;
  engine::Ref<engine::GameObject> rarityNotification;
  engine::Ref<engine::Text> rarityActionName;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> rarity;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> quality;
  engine::Ref<CB_CostView> CostView;

  void Awake() override;
  void Start() override;

  // The plain banner; returns the new showing's id.
  int32_t Show(int32_t cost, ECostType DelayType, const std::string& text);
  // The plain or the rare banner, by the action's rarity; an empty id shows the plain one.
  int32_t Show(int32_t cost, ECostType DelayType, const std::string& text, const std::string& actionId,
               EWeaponQuality weaponQuality);
  // Plays the hiding animation; the object stays active.
  void Hide();
  // The hiding animation, ended at once: the banner is in its hidden pose in the same frame,
  // for a page that opens over it and must not show it fading out above itself.
  void HideAtOnce();

  // The latest showing's id; 0 before the first.
  int32_t Id() const { return _id; }
  int32_t CurrentId() const { return _id; }
  // Whether the last animation played was the showing one.
  bool Shown() const { return _shown; }
  const std::string& Text() const { return _text; }
  int32_t Cost() const { return _cost; }
  ECostType CostType() const { return _type; }
  const std::string& ActionRowId() const { return _rowId; }

  static constexpr auto Fields() {
    using N = CBUI_ActionNotification;
    return record::FieldList{CLIENT_FIELD(N, animator),         CLIENT_FIELD(N, defaultNotification),
                      CLIENT_FIELD(N, ActionName),       CLIENT_FIELD(N, rarityNotification),
                      CLIENT_FIELD(N, rarityActionName), CLIENT_FIELD(N, rarity),
                      CLIENT_FIELD(N, quality),          CLIENT_FIELD(N, CostView)};
  }

 private:
  void ShowCost(int32_t cost, ECostType type);
  void Play(const char* state);

  int32_t _id = 0;
  bool _shown = false;
  std::string _text;
  int32_t _cost = 0;
  ECostType _type = ECostType::Normal;
  std::string _rowId;
  // The badges' sprites, from the common atlas unless the template gave the badges a cache.
  std::shared_ptr<CUI_SpriteAtlasCache> _badges;
};
