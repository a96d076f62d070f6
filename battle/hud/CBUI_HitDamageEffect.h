#pragma once
// The floating number or text that rises over a unit when it takes damage or healing, when its
// time or skill charge changes, or when a buff shows a short text. A pooled battle object: sized
// by the amount, styled by kind, stacked over the unit with the numbers before it, faded, and
// handed back to its pool 1.9 s of real time after it was filled. It is drawn on the battle
// screen's canvas, over the unit's field HUD.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/core/CAssetPreloader.h"
#include "battle/core/CB_ObjectPool.h"
#include "engine/assets/AssetRef.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine
class CB_UnitView;
class CUI_TextView;
class CUI_TextViewAsset;
class Qv_SpringTextAnimation;
struct CB_DamageInfo;

class CBUI_HitDamageEffect : public CB_ObjectPoolComponent, public CAssetPreloader::Preloader {
 public:
  CBUI_HitDamageEffect() = default;
  CBUI_HitDamageEffect(const CBUI_HitDamageEffect&) = default;
  CBUI_HitDamageEffect& operator=(const CBUI_HitDamageEffect&) = default;
  ~CBUI_HitDamageEffect() override;

  enum class EHitEffectType : int32_t {
    NONE = 0,
    REAL_DAMAGE = 1,
    PHYISCAL_DAMAGE = 2,
    MAGICAL_DAMAGE = 3,
    FIRE_DAMAGE = 4,
    WATER_DAMAGE = 5,
    TOXIC_DAMAGE = 6,
    ELECTRICAL_DAMAGE = 7,
    EROSION_DAMAGE = 8,
    HEAL = 9,
    TIME = 10,
    SKILL = 11
  };

  // One look of a number: drawn with the glyph sprites of TextAsset (by the effect's text view),
  // which carry the look's colour, over its Background sprite (a sprite of the glyph set's atlas,
  // by its name). When the look names no glyphs (or they cannot be found) the screen's font draws
  // the number in TextColor, over a plate of BackgroundColor when the look has no background
  // sprite (none when its alpha is 0).
  struct CHitEffectTypeData {
    EHitEffectType Type = EHitEffectType::NONE;
    engine::AssetRef<CUI_TextViewAsset> TextAsset;
    std::string Background;
    engine::Color TextColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color BackgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t FontSize = 0;
    std::string StrFormat = "{0}";
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CHitEffectTypeData, Type), CLIENT_FIELD(CHitEffectTypeData, TextAsset),
                        CLIENT_FIELD(CHitEffectTypeData, Background), CLIENT_FIELD(CHitEffectTypeData, TextColor),
                        CLIENT_FIELD(CHitEffectTypeData, BackgroundColor), CLIENT_FIELD(CHitEffectTypeData, FontSize),
                        CLIENT_FIELD(CHitEffectTypeData, StrFormat)};
    }
  };

  static constexpr const char* POOL_ID = "_effect_HitEffect";
  // How long a filled effect stays before it goes back to its pool (real time).
  static constexpr float RETURN_TIME = 1.9f;
  // The length of the fade curve's unit of time.
  static constexpr float FADE_LENGTH = 1.5f;
  // Canvas units between two stacked numbers of size 1.
  static constexpr float STACK_STEP = 60.0f;
  // Canvas units above a unit's feet where its numbers are anchored when its HUD has no centre.
  static constexpr float UNIT_CENTER_HEIGHT = 210.0f;

  // The template's parts.
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> numberText;
  engine::Ref<engine::Image> numberBackground;
  engine::Ref<engine::Text> uiText;
  engine::Ref<engine::Image> uiImage;
  engine::Ref<engine::RectTransform> textTrs;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // The number's row of characters, one text each (cloned from the first), which the spring
  // raises and pops one after another; without it the number is drawn whole.
  engine::Ref<engine::RectTransform> numberGlyphs;
  engine::Ref<Qv_SpringTextAnimation> springTextAnimationScript;
  // The glyph-sprite number: one sprite renderer per character, in the look's glyphs.
  engine::Ref<CUI_TextView> textViewScript;
  // Looks; entry 0 is the fallback.
  std::vector<CHitEffectTypeData> HitEffectTypeData;
  // Alpha over the effect's life (1.5 s = 1): whole for most of it, then gone.
  engine::AnimationCurve ColorFadeOutCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {0.8f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBUI_HitDamageEffect, animator),         CLIENT_FIELD(CBUI_HitDamageEffect, numberText),
                      CLIENT_FIELD(CBUI_HitDamageEffect, numberBackground), CLIENT_FIELD(CBUI_HitDamageEffect, uiText),
                      CLIENT_FIELD(CBUI_HitDamageEffect, uiImage),          CLIENT_FIELD(CBUI_HitDamageEffect, textTrs),
                      CLIENT_FIELD(CBUI_HitDamageEffect, canvasGroup),      CLIENT_FIELD(CBUI_HitDamageEffect, numberGlyphs),
                      CLIENT_FIELD(CBUI_HitDamageEffect, springTextAnimationScript), CLIENT_FIELD(CBUI_HitDamageEffect, textViewScript),
                      CLIENT_FIELD(CBUI_HitDamageEffect, HitEffectTypeData), CLIENT_FIELD(CBUI_HitDamageEffect, ColorFadeOutCurve)};
  }

  // An effect from the battle manager's pool (the pool is made on the manager's object when the
  // battle system carries none); none when there is no battle, no battle HUD or no template.
  static CBUI_HitDamageEffect* Spawn();
  // The size of a damage number by its amount.
  static float SizeOfDamage(int32_t amount);
  // The look of a damage type: its value plus one, NONE for any other.
  static EHitEffectType TypeOfDamage(int32_t damageType);

  void SetUnitFollow(CB_UnitView* view);
  CB_UnitView* UnitFollowed() const;
  void SetDamage(const CB_DamageInfo& info);
  void SetTime(int32_t time);
  void SetSkillCharge(int32_t charge);
  // A short text, with an icon when one is given.
  void SetText(const std::string& text, std::shared_ptr<const engine::Sprite> icon);
  void SetDamageInner(int32_t number, EHitEffectType type, float effectSize);

  void OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) override;
  void OnReturnedToPool(CB_ObjectPool* pool) override;
  // On the battle's throw-away copy before the first turn: one sprite renderer per distinct
  // background and glyph sprite of the looks, one object per distinct plate colour of the looks
  // without a background sprite, and, for the looks
  // drawn with the font, one per distinct type size writing every character a number can show, so
  // every glyph is drawn once before a number needs it; removed at the end.
  void OnPreLoadStart() override;
  void OnPreLoadEnd() override;
  // The objects made for preloading (empty outside it).
  const std::vector<engine::Ref<engine::GameObject>>& preloadGO() const { return _preloadGO; }
  // Every character the looks' numbers can show: the digits, the sign and each format's own text.
  std::string PreloadCharacters() const;

  // What a test or a screenshot reads.
  float size() const { return _size; }
  float beforeCount() const { return _beforeCount; }
  float totalEffectCount() const { return _totalEffectCount; }
  engine::Vector3 yBuffer() const { return _yBuffer; }
  engine::Vector3 yOffset() const { return _yOffset; }
  float Alpha() const { return _alpha; }
  // The look used by the last number (its index in HitEffectTypeData, -1 before any).
  int32_t StyleIndex() const { return _styleIndex; }
  bool Placed() const { return _placed; }
  // Where the number's characters (or the text message) are drawn now, in screen pixels; none
  // while nothing of it shows.
  std::optional<engine::Rect> ShownScreenRect() const;
  // What the number takes over its life from where it stands now, in screen pixels: as drawn,
  // grown by its characters' pop and raised by their hop. None while nothing of it shows.
  std::optional<engine::Rect> ReachScreenRect() const;
  // The room a number keeps over a label it rises past, as a share of its own height: what it
  // rises past may still be moving with its unit.
  static constexpr float kLabelGap = 0.25f;
  // The room a number keeps off either end of a buff's words on their row, as a share of its own
  // height: standing right after "Edge" the number would read as a part of the buff's line.
  static constexpr float kWordSpace = 0.5f;
  // Where a part of the battle screen is drawn now, in screen pixels; none while it is hidden.
  static std::optional<engine::Rect> ScreenRectOf(const engine::Transform* part);
  // The characters of the last number drawn with the font, in reading order (empty when drawn
  // whole or with glyph sprites).
  std::vector<engine::Text*> Glyphs() const;
  // Whether the last number was drawn with its look's glyph sprites.
  bool DrawnWithSprites() const { return _spriteNumber; }
  // The glyph set of a look (loaded once; null when it names none or it cannot be found).
  std::shared_ptr<CUI_TextViewAsset> GlyphSet(size_t styleIndex);
  // The background sprite of a look: its Background in its glyph set's atlas (null when it names
  // none, or it or the glyph set cannot be found).
  std::shared_ptr<const engine::Sprite> BackgroundSprite(size_t styleIndex);
  // The fade factor of later numbers on the same unit: j is the size that appeared after this one.
  static float StackFade(float laterSize);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void BindParts();
  void _SetPos(float s);
  // The anchor of the followed unit's numbers in the screen canvas, and the canvas's object.
  bool Anchor(engine::Vector3& anchor) const;
  engine::Vector3 Buffer() const;
  void ApplyPosition(engine::Vector3 anchor);
  // Places the effect again over its unit for what it shows now.
  void PlaceOverWhatItShows();
  // How far up (screen pixels) the effect must go so that what it shows stays off the hit points
  // and bars of every unit.
  float LiftOffOtherLabels() const;
  // For a message: how far up (screen pixels) what it shows must go to stand above the top of
  // what its unit draws, so a buff's name rises from over the head rather than across the face.
  float LiftOverHead(const engine::Rect& reach, float gap) const;
  // What the number takes over its life from what it shows now (ShownScreenRect's answer).
  std::optional<engine::Rect> ReachOf(const std::optional<engine::Rect>& shown) const;
  void ApplyAlpha(float alpha);
  // Lays the number's characters out in the row, centred; the row's transforms in reading order.
  std::vector<engine::Transform*> LayGlyphs(const std::string& text, engine::Color color, int32_t fontSize);
  void StartReturn();
  engine::IEnumerator ReturnLater();

  engine::Ref<CB_UnitView> _unitView;
  engine::Vector3 _yBuffer;
  engine::Vector3 _yOffset;
  float _beforeCount = 1.0f;
  float _totalEffectCount = -1.0f;
  float _size = 1.0f;
  float _timeStart = 0.0f;
  float _alpha = 1.0f;
  float _fadeInStart = -1.0f;
  int32_t _styleIndex = -1;
  bool _placed = false;
  // A message (a buff's name, a line) rather than a number: it stands over its unit's head.
  bool _overHead = false;
  engine::Coroutine _returnTask;
  bool _spriteNumber = false;
  bool _spriteBackground = false;
  std::vector<std::shared_ptr<CUI_TextViewAsset>> _glyphSets;
  // The id each look's glyph set was looked up by (none before the first look-up).
  std::vector<std::optional<std::string>> _glyphSetIds;
  size_t _glyphCount = 0;
  std::vector<engine::Ref<engine::GameObject>> _preloadGO;
};

CLIENT_ENUM(CBUI_HitDamageEffect::EHitEffectType, NONE, REAL_DAMAGE, PHYISCAL_DAMAGE, MAGICAL_DAMAGE, FIRE_DAMAGE,
            WATER_DAMAGE, TOXIC_DAMAGE, ELECTRICAL_DAMAGE, EROSION_DAMAGE, HEAL, TIME, SKILL);
