#include "battle/hud/CBUI_HitDamageEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "battle/core/CB_Manager.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBFI_HUD_Text.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/units/CB_Damage.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitView.h"
#include "assets/CAssetLoader.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/render/RendererBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/widgets/CUI_TextView.h"
#include "ui/widgets/CUI_TextViewAsset.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "core/text/Utf16.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/HierarchyChanges.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "graphics/vfx/Qv_SpringTextAnimation.h"
#include "services/CPlayerSetting_GameSetting.h"

CLIENT_REGISTER_COMPONENT(CBUI_HitDamageEffect);

namespace {

CB_AnimationHelper* HelperOf(CB_UnitView* view) {
  if (!view) return nullptr;
  CB_UnitViewRef* ref = view->reference();
  if (!ref || !ref->gameObject()) return nullptr;
  if (auto* helper = ref->gameObject()->GetComponent<CB_AnimationHelper>()) return helper;
  return ref->gameObject()->GetComponentInChildren<CB_AnimationHelper>(true);
}

// The numbers that have woken or been placed, until they are destroyed: every number the overlap
// test can take in is among them (it must stand active, so it has woken, and placed). Never
// freed, so a number destroyed while the program ends still takes itself off a list that is there.
std::vector<CBUI_HitDamageEffect*>& HitEffectListedNumbers() {
  static auto* listed = new std::vector<CBUI_HitDamageEffect*>;
  return *listed;
}

void HitEffectList(CBUI_HitDamageEffect* number) {
  auto& listed = HitEffectListedNumbers();
  if (std::find(listed.begin(), listed.end(), number) == listed.end()) listed.push_back(number);
}

// Where a walk of the loaded scenes' objects meets the number, as a key that sorts in the walk's
// order: its root's place among the roots, one more than its sibling index at each level down,
// then 0 and its place among its object's components (an object's components come before its
// children's). Empty when no walk reaches it (outside the loaded scenes, or already taken off its
// object or its parent).
std::vector<size_t> HitEffectWalkPlace(const CBUI_HitDamageEffect* number, const std::vector<engine::GameObject*>& roots) {
  std::vector<size_t> place;
  const engine::GameObject* go = number->gameObject();
  if (!go) return place;
  const auto& components = go->components();
  const auto own = std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == number; });
  if (own == components.end()) return place;
  place.push_back(static_cast<size_t>(own - components.begin()));
  place.push_back(0);
  const engine::Transform* t = go->transform();
  for (; t->parent(); t = t->parent()) {
    const engine::Transform* parent = t->parent();
    const int at = t->GetSiblingIndex();
    if (at < 0 || at >= parent->childCount() || parent->GetChild(at) != t) return {};
    place.push_back(static_cast<size_t>(at) + 1);
  }
  const auto root = std::find(roots.begin(), roots.end(), t->gameObject());
  if (root == roots.end()) return {};
  place.push_back(static_cast<size_t>(root - roots.begin()));
  std::reverse(place.begin(), place.end());
  return place;
}

// The listed numbers on the objects of the loaded scenes, inactive ones too, in the order a walk of
// the objects finds them. Each number on screen asks on every frame it is placed: a walk of the
// whole battle for the few numbers there are cost more than the rest of the battle's frames, so the
// listed numbers are put in the walk's order instead. That order only changes with the objects
// (made, moved, reordered, destroyed) or the list, so it is kept until one of them changes.
// Activity is read afresh by the callers.
std::vector<CBUI_HitDamageEffect*> HitEffectKeptNumbers() {
  struct Kept {
    uint64_t objectsAt = 0;
    std::vector<CBUI_HitDamageEffect*> listed, found;
    bool filled = false;
  };
  thread_local Kept kept;
  const std::vector<CBUI_HitDamageEffect*>& listed = HitEffectListedNumbers();
  if (kept.filled && kept.objectsAt == engine::HierarchyChangeCount() && kept.listed == listed) return kept.found;
  const std::vector<engine::GameObject*> roots = engine::GameObject::AllRootGameObjects();
  std::vector<std::pair<std::vector<size_t>, CBUI_HitDamageEffect*>> placed;
  for (CBUI_HitDamageEffect* number : listed)
    if (std::vector<size_t> place = HitEffectWalkPlace(number, roots); !place.empty()) placed.emplace_back(std::move(place), number);
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  kept.found.clear();
  kept.found.reserve(placed.size());
  for (auto& [place, number] : placed) kept.found.push_back(number);
  kept.listed = listed;
  kept.objectsAt = engine::HierarchyChangeCount();
  kept.filled = true;
  return kept.found;
}

// Whether a walk of the active objects reaches the object: it and every object over it active in
// the hierarchy. While a parent is being switched off its children still read active until their
// turn comes, and the walk does not go under the parent then.
bool HitEffectReachedByActiveWalk(const engine::GameObject* go) {
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    if (!t->gameObject()->activeInHierarchy()) return false;
  return true;
}

}  // namespace

CBUI_HitDamageEffect* CBUI_HitDamageEffect::Spawn() {
  // Numbers are drawn on the battle screen's canvas: a battle without its HUD shows none.
  if (!CBUI_Manager::Instance()) return nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  engine::GameObject* carrier = manager ? manager->gameObject() : nullptr;
  if (!carrier) return nullptr;
  CB_ObjectPool* pool = carrier->GetComponent<CB_ObjectPool>();
  if (!pool) pool = carrier->AddComponent<CB_ObjectPool>();
  CBUI_HitDamageEffect* effect = pool ? pool->RequestObjectById<CBUI_HitDamageEffect>(POOL_ID) : nullptr;
  if (!effect)
    CLog::Error(std::string("no floating number: the template ") + POOL_ID + " cannot be had", "CBUI_HitDamageEffect");
  return effect;
}

float CBUI_HitDamageEffect::SizeOfDamage(int32_t amount) {
  struct Step {
    int32_t upTo;
    float size;
  };
  static constexpr std::array<Step, 6> kSteps{{{100, 1.0f}, {400, 1.25f}, {1000, 1.5f}, {2500, 1.75f}, {5000, 2.0f}, {10000, 2.25f}}};
  for (const Step& step : kSteps)
    if (amount <= step.upTo) return step.size;
  return 2.5f;
}

CBUI_HitDamageEffect::EHitEffectType CBUI_HitDamageEffect::TypeOfDamage(int32_t damageType) {
  // REAL_DAMAGE 0 .. HEAL 8 map to the looks 1 .. 9; NONE (9) and anything else has no look.
  if (damageType >= 0 && damageType <= 8) return static_cast<EHitEffectType>(damageType + 1);
  return EHitEffectType::NONE;
}

float CBUI_HitDamageEffect::StackFade(float laterSize) {
  const float v = 1.0f - laterSize / 15.0f;
  const float w = v < 0.05f ? 0.95f : 1.0f - std::min(v, 1.0f);
  return 1.0f - w * w;
}

CBUI_HitDamageEffect::~CBUI_HitDamageEffect() {
  auto& listed = HitEffectListedNumbers();
  listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
}

void CBUI_HitDamageEffect::Awake() {
  HitEffectList(this);
  BindParts();
}

void CBUI_HitDamageEffect::BindParts() {
  engine::GameObject* go = gameObject();
  if (!go) return;
  auto find = [go](const char* path) -> engine::GameObject* {
    engine::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  };
  if (!numberText)
    if (engine::GameObject* o = find("Number")) numberText = engine::Ref<engine::Text>(o->GetComponent<engine::Text>());
  if (!numberBackground)
    if (engine::GameObject* o = find("NumberBG")) numberBackground = engine::Ref<engine::Image>(o->GetComponent<engine::Image>());
  if (!textTrs)
    if (engine::GameObject* o = find("Message"))
      textTrs = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(o->transform()));
  if (!uiText)
    if (engine::GameObject* o = find("Message/Text")) uiText = engine::Ref<engine::Text>(o->GetComponent<engine::Text>());
  if (!uiImage)
    if (engine::GameObject* o = find("Message/Icon")) uiImage = engine::Ref<engine::Image>(o->GetComponent<engine::Image>());
  if (!canvasGroup)
    if (engine::GameObject* o = find("Message")) canvasGroup = engine::Ref<engine::CanvasGroup>(o->GetComponent<engine::CanvasGroup>());
  if (!numberGlyphs)
    if (engine::GameObject* o = find("Number/Glyphs"))
      numberGlyphs = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(o->transform()));
  if (!springTextAnimationScript)
    springTextAnimationScript = engine::Ref<Qv_SpringTextAnimation>(go->GetComponent<Qv_SpringTextAnimation>());
  if (!textViewScript)
    if (engine::GameObject* o = find("Number/Digits")) textViewScript = engine::Ref<CUI_TextView>(o->GetComponent<CUI_TextView>());
  if (!animator) animator = engine::Ref<engine::Animator>(go->GetComponent<engine::Animator>());
}

void CBUI_HitDamageEffect::SetUnitFollow(CB_UnitView* view) { _unitView = engine::Ref<CB_UnitView>(view); }

CB_UnitView* CBUI_HitDamageEffect::UnitFollowed() const { return _unitView.Get(); }

void CBUI_HitDamageEffect::SetDamage(const CB_DamageInfo& info) {
  const int32_t amount = info.damage.damage;
  SetDamageInner(amount, TypeOfDamage(static_cast<int32_t>(info.damage.damageType)), SizeOfDamage(amount));
}

void CBUI_HitDamageEffect::SetTime(int32_t time) { SetDamageInner(time, EHitEffectType::TIME, 1.5f); }

void CBUI_HitDamageEffect::SetSkillCharge(int32_t charge) { SetDamageInner(charge, EHitEffectType::SKILL, 1.5f); }

void CBUI_HitDamageEffect::SetDamageInner(int32_t number, EHitEffectType type, float effectSize) {
  StopAllCoroutines();
  _returnTask = {};
  BindParts();
  auto show = [](engine::Component* c, bool on) {
    if (c && c->gameObject()) CBUI_Utility::SetActive(c->gameObject(), on);
  };
  show(textTrs.Get(), false);
  show(numberText.Get(), true);
  _overHead = false;
  _SetPos(effectSize);
  if (engine::Animator* a = animator.Get()) a->Play("HitEffect");

  // The last look of the type wins; entry 0 stands in when none matches.
  _styleIndex = HitEffectTypeData.empty() ? -1 : 0;
  for (size_t i = 0; i < HitEffectTypeData.size(); ++i)
    if (HitEffectTypeData[i].Type == type) _styleIndex = static_cast<int32_t>(i);
  const CHitEffectTypeData look = _styleIndex >= 0 ? HitEffectTypeData[static_cast<size_t>(_styleIndex)] : CHitEffectTypeData{};
  const CompositeFormat::Value arg(number);
  auto formatted = CompositeFormat::TryFormat(look.StrFormat, std::span<const CompositeFormat::Value>(&arg, 1));
  const std::string shown = formatted ? *formatted : std::to_string(number);
  // The look's glyph sprites draw the number when the effect has its text view and the look its
  // glyphs; otherwise the font does, character by character.
  CUI_TextView* view = textViewScript.Get();
  std::shared_ptr<CUI_TextViewAsset> glyphSet = view && _styleIndex >= 0 ? GlyphSet(static_cast<size_t>(_styleIndex)) : nullptr;
  _spriteNumber = glyphSet != nullptr;
  if (view) show(view, _spriteNumber);
  if (engine::Text* text = numberText.Get()) {
    text->text(shown);
    text->color(look.TextColor);
    if (look.FontSize > 0) text->fontSize(static_cast<float>(look.FontSize));
  }
  if (_spriteNumber) {
    if (view->TextAsset() != glyphSet) view->TextAsset(glyphSet);
    view->SetText(shown);
    // The look's glyphs carry its colour: they are drawn as they are, faded as a whole.
    view->Color(engine::Color::white());
    // The whole text stays as what the number says; the font's row is not drawn.
    if (engine::Text* text = numberText.Get()) text->enabled(false);
    if (engine::RectTransform* row = numberGlyphs.Get()) CBUI_Utility::SetActive(row->gameObject(), false);
    _glyphCount = 0;
    std::vector<engine::Ref<engine::SpriteRenderer>> digits;
    const size_t n = utf16::FromUtf8(shown).size();
    for (size_t i = 0; i < n && i < view->Digit.size(); ++i) digits.push_back(view->Digit[i]);
    if (Qv_SpringTextAnimation* spring = springTextAnimationScript.Get()) spring->StartAnimation(digits);
  } else if (engine::Text* text = numberText.Get()) {
    if (engine::RectTransform* row = numberGlyphs.Get()) CBUI_Utility::SetActive(row->gameObject(), true);
    const std::vector<engine::Transform*> glyphs = LayGlyphs(text->text(), look.TextColor, look.FontSize);
    // The row draws the number when it has one; the whole text stays as what the number says.
    text->enabled(glyphs.empty());
    if (!glyphs.empty())
      if (Qv_SpringTextAnimation* spring = springTextAnimationScript.Get()) spring->StartAnimation(glyphs);
  }
  if (engine::Image* bg = numberBackground.Get()) {
    std::shared_ptr<const engine::Sprite> plate = _styleIndex >= 0 ? BackgroundSprite(static_cast<size_t>(_styleIndex)) : nullptr;
    _spriteBackground = plate != nullptr;
    bg->sprite(plate);
    bg->color(_spriteBackground ? engine::Color::white() : look.BackgroundColor);
    show(bg, _spriteBackground || look.BackgroundColor.a > 0.0f);
  }
  _fadeInStart = -1.0f;
  PlaceOverWhatItShows();
  ApplyAlpha(_placed ? _alpha : 0.0f);
  CLog::Debug("number " + (numberText ? numberText->text() : std::to_string(number)) + (_placed ? " shown" : " not placed") +
                  " at frame " + std::to_string(engine::Time::frameCount()),
              "CBUI_HitDamageEffect");
  StartReturn();
}

void CBUI_HitDamageEffect::SetText(const std::string& message, std::shared_ptr<const engine::Sprite> icon) {
  StopAllCoroutines();
  _returnTask = {};
  BindParts();
  _styleIndex = -1;
  _overHead = true;
  _SetPos(1.0f);
  auto show = [](engine::Component* c, bool on) {
    if (c && c->gameObject()) CBUI_Utility::SetActive(c->gameObject(), on);
  };
  show(textTrs.Get(), true);
  show(numberText.Get(), false);
  show(numberBackground.Get(), false);
  if (engine::Text* text = uiText.Get()) text->text(message);
  if (engine::Image* image = uiImage.Get()) {
    const bool hasIcon = icon != nullptr;
    image->sprite(std::move(icon));
    show(image, hasIcon);
  }
  if (engine::RectTransform* rt = textTrs.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  PlaceOverWhatItShows();
  // The message fades in over 0.2 s of real time, easing in.
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha(0.0f);
  _fadeInStart = engine::Time::unscaledTime();
  ApplyAlpha(_placed ? _alpha : 0.0f);
  StartReturn();
}

std::vector<engine::Transform*> CBUI_HitDamageEffect::LayGlyphs(const std::string& text, engine::Color color, int32_t fontSize) {
  std::vector<engine::Transform*> out;
  engine::RectTransform* row = numberGlyphs.Get();
  if (!row || row->childCount() == 0) {
    _glyphCount = 0;
    return out;
  }
  // One character per UTF-8 sequence.
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    chars.push_back(text.substr(i, len));
    i += len;
  }
  engine::Transform* first = row->GetChild(0);
  while (row->childCount() < static_cast<int32_t>(chars.size()))
    if (!engine::Object::Instantiate(first->gameObject(), row)) break;
  std::vector<float> widths;
  float total = 0.0f;
  const size_t n = std::min(chars.size(), static_cast<size_t>(row->childCount()));
  for (size_t i = 0; i < n; ++i) {
    engine::Transform* t = row->GetChild(static_cast<int32_t>(i));
    engine::Text* glyph = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (!glyph) break;
    glyph->text(chars[i]);
    glyph->color(color);
    if (fontSize > 0) glyph->fontSize(static_cast<float>(fontSize));
    widths.push_back(glyph->preferredWidth());
    total += widths.back();
    out.push_back(t);
  }
  float x = -total / 2.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    CBUI_Utility::SetActive(out[i]->gameObject(), true);
    out[i]->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    const engine::Vector3 at(x + widths[i] / 2.0f, 0.0f, 0.0f);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(out[i])) rt->anchoredPosition(engine::Vector2(at.x, at.y));
    else out[i]->localPosition(at);
    x += widths[i];
  }
  for (int32_t i = static_cast<int32_t>(out.size()); i < row->childCount(); ++i)
    CBUI_Utility::SetActive(row->GetChild(i)->gameObject(), false);
  _glyphCount = out.size();
  return out;
}

std::shared_ptr<CUI_TextViewAsset> CBUI_HitDamageEffect::GlyphSet(size_t styleIndex) {
  if (styleIndex >= HitEffectTypeData.size()) return nullptr;
  if (_glyphSets.size() != HitEffectTypeData.size()) {
    _glyphSets.assign(HitEffectTypeData.size(), nullptr);
    _glyphSetIds.assign(HitEffectTypeData.size(), std::nullopt);
  }
  // Looked up once per look and id: a glyph set that cannot be found is logged by the loader once
  // and the look is drawn with the font until it names another.
  const std::string& id = HitEffectTypeData[styleIndex].TextAsset.id;
  if (_glyphSetIds[styleIndex] != id) {
    _glyphSetIds[styleIndex] = id;
    _glyphSets[styleIndex] = id.empty() ? nullptr : CAssetLoader::GetAsset<CUI_TextViewAsset>(id);
  }
  return _glyphSets[styleIndex];
}

std::shared_ptr<const engine::Sprite> CBUI_HitDamageEffect::BackgroundSprite(size_t styleIndex) {
  if (styleIndex >= HitEffectTypeData.size() || HitEffectTypeData[styleIndex].Background.empty()) return nullptr;
  std::shared_ptr<CUI_TextViewAsset> set = GlyphSet(styleIndex);
  return set ? set->AtlasSprite(HitEffectTypeData[styleIndex].Background) : nullptr;
}

std::vector<engine::Text*> CBUI_HitDamageEffect::Glyphs() const {
  std::vector<engine::Text*> out;
  engine::RectTransform* row = numberGlyphs.Get();
  if (!row) return out;
  for (size_t i = 0; i < _glyphCount && static_cast<int32_t>(i) < row->childCount(); ++i)
    if (engine::Text* t = row->GetChild(static_cast<int32_t>(i))->gameObject()->GetComponent<engine::Text>()) out.push_back(t);
  return out;
}

void CBUI_HitDamageEffect::StartReturn() { _returnTask = StartCoroutine(ReturnLater()); }

engine::IEnumerator CBUI_HitDamageEffect::ReturnLater() {
  co_yield engine::WaitForSecondsRealtime(RETURN_TIME);
  _unitView = {};
  _placed = false;
  ReturnToPool();
}

bool CBUI_HitDamageEffect::Anchor(engine::Vector3& anchor) const {
  CB_UnitView* view = _unitView.Get();
  if (!view) return false;
  // The unit's own centre, projected with the field's perspective: a number on a unit standing
  // behind another sits on that unit's body, not a fixed height over its feet, which on a far
  // unit lands among the labels of the units around it.
  engine::Transform* at = view->transform();
  float lift = UNIT_CENTER_HEIGHT;
  if (CBFI_HUD* hud = view->hud()) {
    if (engine::Transform* centre = hud->UnitCenter.Get()) {
      at = centre;
      lift = 0.0f;
    } else if (hud->transform()) {
      at = hud->transform();
    }
  }
  if (!at) return false;
  const std::optional<engine::Vector2> pixels = CBUI_Utility::WorldToScreenPixels(at->position());
  if (!pixels) return false;
  CBUI_Manager* manager = CBUI_Manager::Instance();
  const engine::Canvas* canvas = manager ? manager->ScreenCanvas() : nullptr;
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const float z0 = manager && manager->transform() ? manager->transform()->position().z : 0.0f;
  anchor = engine::Vector3(pixels->x / scale, pixels->y / scale + lift, z0);
  return true;
}

engine::Vector3 CBUI_HitDamageEffect::Buffer() const {
  const float k = _totalEffectCount - _beforeCount - _size - 1.0f;
  return engine::Vector3(0.0f, STACK_STEP * k, 100.0f + 0.1f * k);
}

namespace {

// The transform as a rect transform. Asked of the HUD's parts many times a frame: a transform
// of that very class needs no walk of the class tree.
engine::RectTransform* HitEffectRect(engine::Transform* t) {
  if (t && &typeid(*t) == &typeid(engine::RectTransform)) return static_cast<engine::RectTransform*>(t);
  return dynamic_cast<engine::RectTransform*>(t);
}
const engine::RectTransform* HitEffectRect(const engine::Transform* t) { return HitEffectRect(const_cast<engine::Transform*>(t)); }

// The rectangle of a part of the battle screen as the canvas lays it out and draws it, in screen
// pixels, grown to take it in: the transforms' world places do not follow the layout of a scaled
// number, so they do not say what it covers.
void HitEffectTakeIn(const engine::Transform* t, std::optional<engine::Rect>& box) {
  const auto* rt = HitEffectRect(t);
  if (!rt || !rt->gameObject() || !rt->gameObject()->activeInHierarchy()) return;
  const engine::Rect r = engine::CanvasLayout::ScreenRectOf(rt);
  if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;
  if (!box) {
    box = r;
    return;
  }
  const float bx0 = std::min(box->xMin(), r.xMin()), by0 = std::min(box->yMin(), r.yMin());
  const float bx1 = std::max(box->xMax(), r.xMax()), by1 = std::max(box->yMax(), r.yMax());
  box = engine::Rect(bx0, by0, bx1 - bx0, by1 - by0);
}

// The parts of a unit's field HUD that a floating number must leave readable: the hit-point
// plate with its number, the bars, the level warning and the circle that shows where the unit
// stands.
// (Both lists are kept as strings, each under the part it hangs from: each number looks them up
// on every unit, every frame, and the piece's "Hud" and "Hud/Buffs" are found once a unit.)
enum class HitEffectUnder { kPiece, kHud, kBuffs };
struct HitEffectPart {
  HitEffectUnder under;
  std::string path;
};
const HitEffectPart kHitEffectLabelParts[] = {{HitEffectUnder::kPiece, "HpNumBack"},   {HitEffectUnder::kPiece, "HpNum"},
                                              {HitEffectUnder::kHud, "HpBarBase"},     {HitEffectUnder::kHud, "SkillBarBase"},
                                              {HitEffectUnder::kPiece, "LevelWarning"}, {HitEffectUnder::kHud, "Circle"}};
// The words of a unit's field HUD a number must leave readable too: the buffs' names beside
// their icons under the plate (the line a buff puts over the unit is taken as the HUD shows it).
const HitEffectPart kHitEffectWordParts[] = {
    {HitEffectUnder::kBuffs, "Buff0"}, {HitEffectUnder::kBuffs, "Buff0/Text"}, {HitEffectUnder::kBuffs, "Buff1"},
    {HitEffectUnder::kBuffs, "Buff1/Text"}, {HitEffectUnder::kBuffs, "Buff2"}, {HitEffectUnder::kBuffs, "Buff2/Text"},
    {HitEffectUnder::kBuffs, "Buff3"}, {HitEffectUnder::kBuffs, "Buff3/Text"}, {HitEffectUnder::kBuffs, "Buff4"},
    {HitEffectUnder::kBuffs, "Buff4/Text"}};

// A part of one unit's piece, found as a look-up of its whole path from the piece would find it.
struct HitEffectPieceRoots {
  engine::Transform* piece = nullptr;
  engine::Transform* hud = nullptr;
  engine::Transform* buffs = nullptr;
  explicit HitEffectPieceRoots(engine::Transform* p)
      : piece(p), hud(p->Find("Hud")), buffs(hud ? hud->Find("Buffs") : nullptr) {}
  engine::Transform* Find(const HitEffectPart& part) const {
    engine::Transform* from = part.under == HitEffectUnder::kPiece ? piece : part.under == HitEffectUnder::kHud ? hud : buffs;
    return from ? from->Find(part.path) : nullptr;
  }
};

// The parts of one unit's piece a number keeps off, as their look-ups find them. Every number asks
// for them on every unit each frame; they are kept until objects are made, moved or destroyed (a
// part's name is given as it is made, and nothing renames it later).
struct HitEffectPieceParts {
  std::array<engine::Transform*, std::extent_v<decltype(kHitEffectLabelParts)>> labels{};
  std::array<engine::Transform*, std::extent_v<decltype(kHitEffectWordParts)>> words{};
  engine::Transform* line = nullptr;
};
HitEffectPieceParts HitEffectPartsOf(engine::Transform* piece) {
  thread_local uint64_t keptAt = ~uint64_t{0};
  thread_local std::unordered_map<const engine::Transform*, HitEffectPieceParts> kept;
  if (keptAt != engine::HierarchyChangeCount()) {
    kept.clear();
    keptAt = engine::HierarchyChangeCount();
  }
  auto [it, added] = kept.try_emplace(piece);
  if (added) {
    const HitEffectPieceRoots roots(piece);
    for (size_t i = 0; i < std::size(kHitEffectLabelParts); ++i) it->second.labels[i] = roots.Find(kHitEffectLabelParts[i]);
    for (size_t i = 0; i < std::size(kHitEffectWordParts); ++i) it->second.words[i] = roots.Find(kHitEffectWordParts[i]);
    it->second.line = piece->Find("HudText");
  }
  return it->second;
}

// The rectangle a part's words take on the screen: a text's box is wider than what it says, and
// only where the words stand must a number stay off. A part without text is taken whole.
void HitEffectTakeInWords(engine::Transform* t, std::optional<engine::Rect>& box, bool evenHidden = false) {
  auto* rt = HitEffectRect(t);
  if (!rt || !rt->gameObject() || (!evenHidden && !rt->gameObject()->activeInHierarchy())) return;
  engine::Text* text = rt->gameObject()->GetComponent<engine::Text>();
  if (!text) {
    HitEffectTakeIn(t, box);
    return;
  }
  if (text->text().empty() || (!evenHidden && !text->isActiveAndEnabled())) return;
  const engine::Rect r = engine::CanvasLayout::ScreenRectOf(rt);
  const float height = rt->rect().height;
  if (!(r.width > 0.0f) || !(r.height > 0.0f) || !(height > 0.0f)) return;
  const float words = std::min(r.width, text->preferredWidth() * r.height / height);
  const int32_t column = static_cast<int32_t>(text->alignment()) % 3;
  const float x = column == 0 ? r.x : column == 1 ? r.x + 0.5f * (r.width - words) : r.xMax() - words;
  const engine::Rect taken(x, r.y, words, r.height);
  if (!box) {
    box = taken;
    return;
  }
  const float bx0 = std::min(box->xMin(), taken.xMin()), by0 = std::min(box->yMin(), taken.yMin());
  const float bx1 = std::max(box->xMax(), taken.xMax()), by1 = std::max(box->yMax(), taken.yMax());
  box = engine::Rect(bx0, by0, bx1 - bx0, by1 - by0);
}

}  // namespace

std::optional<engine::Rect> CBUI_HitDamageEffect::ScreenRectOf(const engine::Transform* part) {
  std::optional<engine::Rect> box;
  HitEffectTakeIn(part, box);
  return box;
}

std::optional<engine::Rect> CBUI_HitDamageEffect::ShownScreenRect() const {
  std::optional<engine::Rect> box;
  if (engine::RectTransform* message = textTrs.Get(); message && message->gameObject()->activeInHierarchy()) {
    HitEffectTakeIn(uiText.Get() ? uiText->transform() : message, box);
    if (uiImage.Get()) HitEffectTakeIn(uiImage->transform(), box);
  }
  // The number's characters, as sprites or as font glyphs, whichever row shows.
  if (engine::Text* number = numberText.Get(); number && number->gameObject()->activeInHierarchy()) {
    engine::Transform* rows = number->transform();
    for (int32_t r = 0; r < rows->childCount(); ++r) {
      engine::Transform* row = rows->GetChild(r);
      for (int32_t c = 0; c < row->childCount(); ++c) HitEffectTakeIn(row->GetChild(c), box);
    }
  }
  return box;
}

std::optional<engine::Rect> CBUI_HitDamageEffect::ReachScreenRect() const { return ReachOf(ShownScreenRect()); }

std::optional<engine::Rect> CBUI_HitDamageEffect::ReachOf(const std::optional<engine::Rect>& shown) const {
  if (!shown) return std::nullopt;
  engine::Rect reach = *shown;
  if (const Qv_SpringTextAnimation* spring = springTextAnimationScript.Get()) {
    float grow = 1.0f, hop = 0.0f;
    for (const engine::Keyframe& k : spring->localScaleAnimationCurve.keys()) grow = std::max(grow, k.value);
    for (const engine::Keyframe& k : spring->normalizedLocalPosOffsetYCurve.keys()) hop = std::max(hop, k.value);
    hop *= spring->locaPosOffsetYCurveMultiplier;
    // Screen pixels per unit of the place the characters hop in, read off a drawn character.
    float perUnit = 0.0f;
    if (engine::Text* number = numberText.Get()) {
      engine::Transform* rows = number->transform();
      for (int32_t r = 0; r < rows->childCount() && perUnit <= 0.0f; ++r) {
        engine::Transform* row = rows->GetChild(r);
        for (int32_t c = 0; c < row->childCount() && perUnit <= 0.0f; ++c) {
          auto* character = HitEffectRect(row->GetChild(c));
          if (!character || !character->gameObject()->activeInHierarchy()) continue;
          const float h = character->rect().height * std::fabs(character->localScale().y);
          if (h > 0.0f) perUnit = engine::CanvasLayout::ScreenRectOf(character).height / h;
        }
      }
    }
    const float w = shown->width * grow, h = shown->height * grow;
    reach = engine::Rect(shown->x + 0.5f * (shown->width - w), shown->y + 0.5f * (shown->height - h), w,
                         h + std::max(0.0f, hop) * perUnit);
  }
  return reach;
}

float CBUI_HitDamageEffect::LiftOverHead(const engine::Rect& reach, float gap) const {
  CB_UnitView* view = _unitView.Get();
  CB_UnitViewRef* ref = view ? view->reference() : nullptr;
  if (!ref || !ref->gameObject()) return 0.0f;
  // The highest point on the screen of what the unit's model draws: each box's corners as the
  // camera sees them, so a unit near the camera, whose front top stands higher, is taken whole.
  std::optional<float> top;
  for (engine::Renderer* body : ref->gameObject()->GetComponentsInChildren<engine::Renderer>()) {
    const std::optional<engine::Bounds> box = body && body->enabled() ? engine::RendererWorldBounds(*body) : std::nullopt;
    if (!box) continue;
    const engine::Vector3 lo = box->min(), hi = box->max();
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
      if (const std::optional<engine::Vector2> at = CBUI_Utility::WorldToScreenPixels(p)) top = std::max(top.value_or(at->y), at->y);
    }
  }
  return top ? std::max(0.0f, *top + gap - reach.yMin()) : 0.0f;
}

float CBUI_HitDamageEffect::LiftOffOtherLabels() const {
  std::optional<engine::Rect> shown = ShownScreenRect();
  CB_Manager* battle = CB_Manager::Instance();
  if (!shown || !battle) return 0.0f;
  // The characters pop from larger than they rest and hop up as they land: the number keeps off
  // the labels over the whole of that, not only as it stands this frame. (Placing the units'
  // plates below moves none of the number's parts: it hangs from the battle screen, not a plate.)
  const engine::Rect reach = ReachOf(shown).value_or(*shown);
  // A message starts over its unit's head; the labels it would still cover lift it further.
  const float overHead = _overHead ? LiftOverHead(reach, shown->height * kLabelGap) : 0.0f;
  std::vector<engine::Rect> labels;
  // Words keep a space off their ends as well as their lines, so a number beside them rises too.
  const float space = shown->height * kWordSpace;
  auto spaced = [space](const engine::Rect& r) { return engine::Rect(r.x - space, r.y, r.width + 2.0f * space, r.height); };
  for (const auto& [id, handle] : battle->m_unitView) {
    const CB_UnitView* view = CB_UnitView::Of(handle);
    if (!view) continue;
    CBFI_HUD* hud = view->hud();
    engine::GameObject* piece = hud ? hud->ScreenPiece() : nullptr;
    if (!piece || !piece->activeInHierarchy()) continue;
    // The plates as they stand this frame, which this number may be placed before.
    hud->PlacePiece();
    if (!piece->activeInHierarchy()) continue;
    const HitEffectPieceParts parts = HitEffectPartsOf(piece->transform());
    for (engine::Transform* part : parts.labels) {
      std::optional<engine::Rect> label;
      if (part) HitEffectTakeIn(part, label);
      if (label) labels.push_back(*label);
    }
    for (engine::Transform* part : parts.words) {
      std::optional<engine::Rect> label;
      if (part) HitEffectTakeInWords(part, label);
      if (label) labels.push_back(spaced(*label));
    }
    // The line a buff puts over the unit, as the HUD draws it later in the frame: its words, while
    // the line is shown.
    if (const CBFI_HUD_Text* line = hud->gameObject()->GetComponent<CBFI_HUD_Text>(); line && line->Shown() && !line->text().empty())
      if (engine::Transform* part = parts.line) {
        if (engine::Text* text = part->gameObject()->GetComponent<engine::Text>(); text && text->text() != line->text())
          text->text(line->text());
        std::optional<engine::Rect> label;
        HitEffectTakeInWords(part, label, true);
        if (label) labels.push_back(spaced(*label));
      }
  }
  // What rises over the other units as it stands now, their numbers and buffs' names: a number
  // never lies on another unit's, nor runs on from its words.
  // A copy, as a fresh walk's list is: what the loop reads may not change under it.
  const std::vector<CBUI_HitDamageEffect*> others = HitEffectKeptNumbers();
  for (CBUI_HitDamageEffect* other : others) {
    if (other == this || !other->IsAlive || !other->_placed || other->_unitView.Get() == _unitView.Get() ||
        !HitEffectReachedByActiveWalk(other->gameObject()))
      continue;
    if (const std::optional<engine::Rect> risen = other->ShownScreenRect()) labels.push_back(spaced(*risen));
  }
  if (labels.empty()) return overHead;
  std::stable_sort(labels.begin(), labels.end(), [](const engine::Rect& a, const engine::Rect& b) { return a.yMin() < b.yMin(); });
  // Up past each label it would cover, until it covers none: a number only ever rises, so it stays
  // over its own unit's column. Where its unit puts it, under the unit's feet, it is clear of its
  // own unit's labels; raised past a neighbour's, it must not land on them either.
  const float gap = shown->height * kLabelGap;
  float lift = overHead;
  for (size_t pass = 0; pass <= labels.size(); ++pass) {
    bool moved = false;
    for (const engine::Rect& l : labels) {
      const float y0 = reach.yMin() + lift, y1 = reach.yMax() + lift;
      if (reach.xMax() <= l.xMin() || reach.xMin() >= l.xMax() || y1 <= l.yMin() || y0 >= l.yMax()) continue;
      lift = l.yMax() + gap - reach.yMin();
      moved = true;
    }
    if (!moved) break;
  }
  return lift;
}

void CBUI_HitDamageEffect::ApplyPosition(engine::Vector3 anchor) {
  engine::Transform* t = transform();
  if (!t) return;
  const engine::Vector3 p(anchor.x + _yOffset.x, anchor.y + _yOffset.y, _yOffset.z);
  auto place = [t](engine::Vector3 at) {
    if (auto* rt = HitEffectRect(t)) rt->anchoredPosition(engine::Vector2(at.x, at.y));
    else t->localPosition(at);
  };
  place(p);
  // The unit's place puts the number where it reads as that unit's; where another unit's hit
  // points stand there, the number rises above them rather than hiding them.
  const float lift = LiftOffOtherLabels();
  if (lift <= 0.0f) return;
  // Screen pixels per unit of its own place, as the canvas lays it out.
  auto* rt = HitEffectRect(t);
  if (!rt) return;
  constexpr float kProbe = 100.0f;
  const float before = engine::CanvasLayout::ScreenRectOf(rt).y;
  place(engine::Vector3(p.x, p.y + kProbe, p.z));
  const float perUnit = (engine::CanvasLayout::ScreenRectOf(rt).y - before) / kProbe;
  place(perUnit > 0.0f ? engine::Vector3(p.x, p.y + lift / perUnit, p.z) : p);
}

void CBUI_HitDamageEffect::PlaceOverWhatItShows() {
  // The unit's place was taken before the new characters were laid out and the spring posed
  // them: what stays off the labels is measured again on what is now drawn, or the number's
  // first frame lies over a label the old characters left clear.
  engine::Vector3 anchor;
  if (_placed && Anchor(anchor)) ApplyPosition(anchor);
}

void CBUI_HitDamageEffect::_SetPos(float s) {
  s *= 0.9f;
  if (CPlayerSetting_GameSetting::ReduceUIScale()) s *= 0.8f;
  _placed = false;
  CB_UnitView* view = _unitView.Get();
  if (!view) return;
  engine::Vector3 anchor;
  if (!Anchor(anchor)) return;
  _timeStart = engine::Time::unscaledTime();
  _size = s;
  float localCount = 0.0f;
  CB_AnimationHelper* helper = HelperOf(view);
  float& count = helper ? helper->HitEffectCount : localCount;
  _beforeCount = count;
  if (engine::Transform* t = transform()) t->localScale(engine::Vector3(s, s, 1.0f));
  count += s;
  if (count > _totalEffectCount) _totalEffectCount = count;
  _yBuffer = Buffer();
  _yOffset = _yBuffer;
  // Numbers stand on the battle screen's canvas, over the units' field HUDs.
  if (CBUI_Manager* manager = CBUI_Manager::Instance(); manager && manager->transform() && transform())
    if (transform()->parent() != manager->transform()) transform()->SetParent(manager->transform(), false);
  ApplyPosition(anchor);
  _placed = true;
  HitEffectList(this);
  _alpha = 1.0f;
}

void CBUI_HitDamageEffect::LateUpdate() {
  if (!IsAlive || !_placed) return;
  CB_UnitView* view = _unitView.Get();
  if (!view) return;
  if (CB_AnimationHelper* helper = HelperOf(view)) _totalEffectCount = std::max(_totalEffectCount, helper->HitEffectCount);
  engine::Vector3 anchor;
  if (!Anchor(anchor)) return;
  _yBuffer = Buffer();
  const float e = std::clamp(engine::Time::unscaledDeltaTime() * 10.0f, 0.0f, 1.0f);
  _yOffset = engine::Vector3(_yOffset.x + (_yBuffer.x - _yOffset.x) * e, _yOffset.y + (_yBuffer.y - _yOffset.y) * e,
                             _yOffset.z + (_yBuffer.z - _yOffset.z) * e);
  ApplyPosition(anchor);
  const float later = _totalEffectCount - _beforeCount - _size;
  const float life = (engine::Time::unscaledTime() - _timeStart) / FADE_LENGTH;
  ApplyAlpha(StackFade(later) * ColorFadeOutCurve.Evaluate(life));
  if (_fadeInStart >= 0.0f)
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
      const float t = std::clamp((engine::Time::unscaledTime() - _fadeInStart) / 0.2f, 0.0f, 1.0f);
      group->alpha(t * t);
      if (t >= 1.0f) _fadeInStart = -1.0f;
    }
}

void CBUI_HitDamageEffect::ApplyAlpha(float alpha) {
  _alpha = alpha;
  auto fade = [alpha](engine::Graphic* g) {
    if (!g) return;
    engine::Color c = g->color();
    c.a = alpha;
    g->color(c);
  };
  const CHitEffectTypeData* look =
      _styleIndex >= 0 && static_cast<size_t>(_styleIndex) < HitEffectTypeData.size() ? &HitEffectTypeData[static_cast<size_t>(_styleIndex)] : nullptr;
  if (engine::Text* t = numberText.Get()) {
    engine::Color c = look ? look->TextColor : t->color();
    c.a *= alpha;
    t->color(c);
    for (engine::Text* glyph : Glyphs()) glyph->color(c);
    if (_spriteNumber)
      if (CUI_TextView* view = textViewScript.Get()) view->Color(engine::Color(1.0f, 1.0f, 1.0f, alpha));
  }
  if (engine::Image* bg = numberBackground.Get()) {
    engine::Color c = _spriteBackground ? engine::Color::white() : look ? look->BackgroundColor : bg->color();
    c.a *= alpha;
    bg->color(c);
  }
  fade(uiText.Get());
  fade(uiImage.Get());
}

void CBUI_HitDamageEffect::OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) {
  CB_ObjectPoolComponent::OnSpawnedByFromPool(poolIdentity);
  _unitView = {};
  _beforeCount = 1.0f;
  _yBuffer = engine::Vector3();
  _yOffset = engine::Vector3();
  _totalEffectCount = -1.0f;
  _placed = false;
}

void CBUI_HitDamageEffect::OnReturnedToPool(CB_ObjectPool* pool) {
  CB_ObjectPoolComponent::OnReturnedToPool(pool);
  _unitView = {};
  _placed = false;
}

// ---- preloading

std::string CBUI_HitDamageEffect::PreloadCharacters() const {
  std::string characters = "0123456789-";
  for (const CHitEffectTypeData& look : HitEffectTypeData) {
    // The format's literal text: everything outside its placeholders.
    int32_t depth = 0;
    for (char c : look.StrFormat) {
      if (c == '{') ++depth;
      else if (c == '}') depth = std::max(0, depth - 1);
      else if (depth == 0 && characters.find(c) == std::string::npos) characters.push_back(c);
    }
  }
  return characters;
}

void CBUI_HitDamageEffect::OnPreLoadStart() {
  CLog::Log("Preload HitEffect all texture to GPU", "CBUI_HitDamageEffect");
  BindParts();
  auto make = [this]() {
    engine::GameObject* go = engine::GameObject::CreateUI("sprite BG text preload", transform());
    go->layer(gameObject()->layer());
    go->transform()->localPosition(engine::Vector3(0, 0, 0));
    go->transform()->localScale(engine::Vector3(1, 1, 1));
    _preloadGO.emplace_back(go);
    return go;
  };
  std::vector<engine::Color> plates;
  std::vector<int32_t> sizes;
  for (size_t i = 0; i < HitEffectTypeData.size(); ++i) {
    const CHitEffectTypeData& look = HitEffectTypeData[i];
    if (look.BackgroundColor.a > 0.0f && !(textViewScript && BackgroundSprite(i)) &&
        std::find(plates.begin(), plates.end(), look.BackgroundColor) == plates.end())
      plates.push_back(look.BackgroundColor);
    if (std::find(sizes.begin(), sizes.end(), look.FontSize) == sizes.end()) sizes.push_back(look.FontSize);
  }
  for (const engine::Color& plate : plates) {
    auto* image = make()->AddComponent<engine::Image>();
    image->color(plate);
    image->raycastTarget(false);
  }
  // Every distinct glyph sprite of the looks' glyph sets, once each; the looks without glyphs are
  // drawn with the font, whose sizes follow.
  std::vector<std::shared_ptr<const engine::Sprite>> sprites;
  std::vector<int32_t> fontSizes;
  for (size_t i = 0; i < HitEffectTypeData.size(); ++i) {
    std::shared_ptr<CUI_TextViewAsset> set = textViewScript ? GlyphSet(i) : nullptr;
    if (!set) {
      if (std::find(fontSizes.begin(), fontSizes.end(), HitEffectTypeData[i].FontSize) == fontSizes.end())
        fontSizes.push_back(HitEffectTypeData[i].FontSize);
      continue;
    }
    set->ResolveSprites();
    if (auto plate = BackgroundSprite(i); plate && std::find(sprites.begin(), sprites.end(), plate) == sprites.end())
      sprites.push_back(plate);
    for (const auto& glyph : set->Characters)
      if (glyph.sprite && std::find(sprites.begin(), sprites.end(), glyph.sprite) == sprites.end()) sprites.push_back(glyph.sprite);
  }
  for (const auto& sprite : sprites) make()->AddComponent<engine::SpriteRenderer>()->sprite(sprite);
  sizes = std::move(fontSizes);
  const std::string characters = PreloadCharacters();
  const engine::Text* number = numberText.Get();
  for (int32_t size : sizes) {
    auto* text = make()->AddComponent<engine::Text>();
    // A look without a size of its own draws in the number's.
    const float fontSize = size > 0 ? static_cast<float>(size) : (number ? number->fontSize() : 0.0f);
    if (fontSize > 0.0f) text->fontSize(fontSize);
    text->raycastTarget(false);
    text->text(characters);
  }
}

void CBUI_HitDamageEffect::OnPreLoadEnd() {
  for (auto& made : _preloadGO)
    if (engine::GameObject* go = made.Get()) engine::Object::Destroy(go);
  _preloadGO.clear();
  _preloadGO.shrink_to_fit();
}
