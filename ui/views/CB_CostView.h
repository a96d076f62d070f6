#pragma once
// The cost dial of an action card: a gauge of 12 steps with a pointer, a fill bar and the number,
// a normal or delayed look, and a dimmed look when the card cannot be used.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/ui/Canvas.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUITextView.h"

class CB_CostView : public engine::Cloneable<CB_CostView, engine::MonoBehaviour> {
 public:
  enum class ColorType : int32_t { Normal = 0, Delay = 1 };
  static constexpr int32_t kSteps = 12;

  engine::Ref<engine::Transform> Pointer;
  engine::Ref<CUI_UGUITextView> cost;
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteAtlas;
  std::string NormalSpriteSuffix;
  std::string DelaySpriteSuffix;
  std::string BarSpriteName;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> PointerSpriteAssigner;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> BaseSpriteAssigner;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> BarSpriteAssigner;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> DelayFlagSpriteAssigner;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> DelayFlagIconSpriteAssigner;
  engine::Ref<engine::Canvas> Canvas;
  engine::Color colorSP = engine::Color::white();
  // The colour the number is drawn in.
  engine::Color numberColor = engine::Color::white();

  static constexpr auto Fields() {
    using C = CB_CostView;
    return record::FieldList{CLIENT_FIELD(C, Pointer),
                      CLIENT_FIELD(C, cost),
                      CLIENT_FIELD(C, NormalSpriteSuffix),
                      CLIENT_FIELD(C, DelaySpriteSuffix),
                      CLIENT_FIELD(C, BarSpriteName),
                      CLIENT_FIELD(C, PointerSpriteAssigner),
                      CLIENT_FIELD(C, BaseSpriteAssigner),
                      CLIENT_FIELD(C, BarSpriteAssigner),
                      CLIENT_FIELD(C, DelayFlagSpriteAssigner),
                      CLIENT_FIELD(C, DelayFlagIconSpriteAssigner),
                      CLIENT_FIELD(C, Canvas),
                      CLIENT_FIELD(C, colorSP)};
  }

  // n of 12 steps: the bar fills n / 12 and the pointer turns back from 360 degrees.
  void SetNumber(int32_t n);
  void SetType(ColorType type);
  void SetSPColor(engine::Color color);
  // Inactive dims the dial and the number to half brightness.
  void SetActiveMode(bool active);
  // With false the dial draws in its parent's canvas (its own canvas is destroyed).
  void UseSelfCanvase(bool use);

 private:
  void SetNumberColor(engine::Color color);
};

CLIENT_ENUM(CB_CostView::ColorType, Normal, Delay);
