/*
 * Keeps one gem's mode together with the two pictures and the renderer that show it; SetMode
 * changes mode and picture in one step.
 */
#pragma once
// One gem of the limit-break row: full, half or empty.
#include <cstdint>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/widgets/CUI_ItemListItem.h"

class CLimitBreakView_Item : public engine::Cloneable<CLimitBreakView_Item, CUI_ItemListItem> {
 public:
  enum class EGemMode : int32_t { None = 0, Half = 1, Full = 2 };

  // Neither sprite is listed in Fields(), unlike the renderer. A null sprite here draws the same
  // as an empty gem.
  std::shared_ptr<const engine::Sprite> FullGen;
  std::shared_ptr<const engine::Sprite> HalfGen;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CLimitBreakView_Item, spriteRenderer)}; }

  void SetMode(EGemMode mode);
  // The last mode given to SetMode, None before the first call.
  EGemMode Mode() const { return mode_; }

 private:
  EGemMode mode_ = EGemMode::None;
};

CLIENT_ENUM(CLimitBreakView_Item::EGemMode, None, Half, Full);
