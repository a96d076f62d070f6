/*
 * Fills a weapon card from an action row. Both GeneralSet entry points check the row, find out
 * whether the action channels and, for a unit, its damage, then go through InnerSet, which sets
 * cost, weapon, quality and brightness in that order. SetWeapon keeps the row and starts an icon
 * load whose callback calls SetWeaponIcon, while SetWeaponData picks the frame sprites by mark.
 * Battle values come through one reader shared by the cards, and a second shared table remembers
 * template colours. LateUpdate keeps layers that were moved under other parents at the card's
 * place.
 */
#include "ui/views/CB_WeaponView.h"

#include <algorithm>
#include <unordered_map>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/tween/TweenShortcuts.h"
#include "core/device/CPlayerSetting.h"
#include "engine/base/ResetRegistry.h"

CLIENT_REGISTER_COMPONENT(CB_WeaponView);
CLIENT_REGISTER_COMPONENT(CB_WeaponView_Sprite);

namespace {
// Sets a grey of brightness v, replacing the old colour and alpha rather than multiplying them. A
// null graphic is skipped.
void Tint(engine::Graphic* g, float v, float a = 1.0f) {
  if (g) g->color(engine::Color(v, v, v, a));
}
// Built on first use and shared by all cards. Both functions in it start out empty, so callers
// test the one they need before calling it.
CB_WeaponView::UnitReader& Reader() {
  static CB_WeaponView::UnitReader reader;
  return reader;
}
const engine::ResetRegistry::Registration kReset_CB_WeaponView_UnitReader{"CB_WeaponView.UnitReader",
                                                                          [] { Reader() = {}; }};

// A card made without naming its face takes the card faces of the menu atlas, one a mark
// ("WeaponCard_Base_3", "WeaponCard_Base_C"), drawn on the card's own image when its template
// gives it no base assigner.
constexpr const char* kCardAtlas = "MenuAtlas";
constexpr const char* kCardFaceSprite = "WeaponCard_Base_";

// The template colour of each card image that shows a face, by the image's instance id: shown
// again while the card has no face (a skill, or a face the atlas lacks).
std::unordered_map<int32_t, engine::Color>& FaceColours() {
  // Keyed by instance id and not by pointer, so an entry does not keep its image alive; OnDestroy
  // removes the card's entry.
  static std::unordered_map<int32_t, engine::Color> colours;
  return colours;
}
const engine::ResetRegistry::Registration kReset_CB_WeaponView_FaceColours{"CB_WeaponView.FaceColours",
                                                                           [] { FaceColours().clear(); }};

// Gives the card's own image only when no base assigner is set, so a face is drawn in one of the
// two places and not in both. Null also when the card's object has no image.
engine::Image* OwnFace(CB_WeaponView& view) {
  if (view.BaseSpriteAssigner || !view.gameObject()) return nullptr;
  return view.gameObject()->GetComponent<engine::Image>();
}

// Shows a face on the card's own image, or gives the image its template colour back when the
// sprite is null.
void ShowOwnFace(CB_WeaponView& view, std::shared_ptr<const engine::Sprite> sprite) {
  engine::Image* face = OwnFace(view);
  if (!face) return;
  auto& colours = FaceColours();
  auto known = colours.find(face->GetInstanceID());
  // No face was ever shown here, so the image still has its template look and there is nothing to
  // restore.
  if (!sprite && known == colours.end()) return;
  // The colour has to be stored before the tint below overwrites it. Later faces find the entry
  // and leave it alone, otherwise the tint itself would be remembered as the template colour.
  if (known == colours.end()) known = colours.emplace(face->GetInstanceID(), face->color()).first;
  face->sprite(sprite);
  const float v = view.ActiveMode() ? 1.0f : 0.5f;
  face->color(sprite ? engine::Color(v, v, v, 1.0f) : known->second);
}
}  // namespace

void CB_WeaponView::SetUnitReader(UnitReader reader) { Reader() = std::move(reader); }

void CB_WeaponView::GeneralSet(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality, bool setIcon) {
  if (!ad) {
    CLog::L(CLog::LogLevel::Error, "ad == null, GeneralSet(CB_ActionData ad, EWeaponQuality quality, bool setIcon = true) ");
    return;
  }
  // With no unit there is no damage to work out, and the channel flag comes from the row's baked
  // data; a row without baked data counts as not channelled.
  InnerSet(ad, quality, ad->m_bakedData && ad->m_bakedData->m_channel(), setIcon, nullptr);
  ShowDamageNumber(false);
}

void CB_WeaponView::GeneralSet(const std::shared_ptr<CB_ActionData>& ad, const std::shared_ptr<CB_UnitObject>& unit,
                               EWeaponQuality quality, bool setIcon, const std::shared_ptr<CB_UnitObject>& damagerUnit) {
  if (!ad) {
    CLog::L(CLog::LogLevel::Error,
            "ad == null, GeneralSet(CB_ActionData ad, CB_UnitObject unit, EWeaponQuality quality, bool setIcon = true)");
    return;
  }
  CSON& param = *ad->m_param();
  // Damage is read for the damager, but the cost further down is still read for unit, so the two
  // may come from different units.
  const std::shared_ptr<CB_UnitObject>& damager = damagerUnit ? damagerUnit : unit;
  std::pair<int32_t, EB_DamageType> damage{0, EB_DamageType::NONE};
  if (damager && Reader().Damage)
    if (auto effect = CActionReader::ReadActionEffectInfo(*param.GetObject("Effect"), quality))
      damage = Reader().Damage(*damager, *effect);
  // Runs even when no damage was read: the value 0 then clears the number left from the card's
  // previous action.
  SetDamageNumber(damage.first, damage.second);
  bool channel = false;
  // One entry of type "Channel" anywhere in the list is enough. Entries that are not objects are
  // skipped, and a buff without a type compares as an empty string.
  const auto buffs = param.GetArray("Buff");
  for (const auto& element : buffs->Elements()) {
    if (!element || !element->Object()) continue;
    if (CActionReader::ReadBuffDescData(*element->Object()).type.value_or("") == "Channel") {
      channel = true;
      break;
    }
  }
  InnerSet(ad, quality, channel, setIcon, unit);
  ShowDamageNumber(true);
}

void CB_WeaponView::InnerSet(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality, bool channel, bool setIcon,
                             const std::shared_ptr<CB_UnitObject>& unit) {
  // The SP the action costs the unit after its buffs' changes; for no unit, the row's own.
  const int32_t cost = unit && Reader().SPCost ? Reader().SPCost(*unit, ad) : ad->m_SP;
  // The changed cost is passed along with the row's own so that SetCost can colour the difference.
  SetCost(cost, channel ? 1 : 0, ad->m_SP);
  // Must come before SetWeaponQuality, which reads the rarity from the row stored here.
  SetWeapon(ad, setIcon);
  SetWeaponQuality(quality);
  ShowWeaponQuality(ad->m_category == EActionCategory::CARD);
  ShowCost(true);
  // Comes last because it recolours what the steps above have set, including the cost number,
  // which SetSPColor draws at full brightness.
  SetActiveMode(true);
}

// A type of 1 gives the delayed look and any other value the normal one. The colour compares the
// cost with the row's own: for a row of 4, a cost of 5 is red, 3 is green and 4 is white. The cost
// and colour are stored even when the card has no dial.
void CB_WeaponView::SetCost(int32_t cost, int32_t type, int32_t originalSP) {
  cost_ = cost;
  costColor_ = cost > originalSP   ? engine::Color(0.85f, 0.15f, 0.05f, 1.0f)
               : cost < originalSP ? engine::Color(0.3f, 1.0f, 0.3f, 1.0f)
                                   : engine::Color::white();
  if (CB_CostView* dial = Costview.Get()) {
    dial->SetNumber(cost);
    dial->SetType(type == 1 ? CB_CostView::ColorType::Delay : CB_CostView::ColorType::Normal);
    dial->SetSPColor(costColor_);
  }
}

void CB_WeaponView::ShowCost(bool show) {
  if (CB_CostView* dial = Costview.Get()) dial->gameObject()->SetActive(show);
}

// Picks glyphs by damage family and appends a letter for the elements. Fire damage of 120 gives
// "120F" in the white glyphs, while a heal of 50 gives "50" in the green ones. A value of 0 hides
// the text and leaves its old string in place.
void CB_WeaponView::SetDamageNumber(int32_t value, EB_DamageType type) {
  Damage = value;
  CUI_UGUITextView* text = DamageText.Get();
  if (value == 0) {
    damageShown_ = false;
    if (text) text->gameObject()->SetActive(false);
    return;
  }
  std::shared_ptr<CUI_UGUITextViewAsset> glyphs;
  switch (type) {
    case EB_DamageType::PHYISCAL_DAMAGE: glyphs = DamageTextRed; break;
    case EB_DamageType::MAGICAL_DAMAGE: glyphs = DamageTextBlue; break;
    case EB_DamageType::HEAL: glyphs = DamageTextGreen; break;
    case EB_DamageType::NONE: break;
    default: glyphs = DamageTextWhite; break;
  }
  std::string letter;
  switch (type) {
    case EB_DamageType::FIRE_DAMAGE: letter = "F"; break;
    case EB_DamageType::WATER_DAMAGE: letter = "W"; break;
    case EB_DamageType::TOXIC_DAMAGE: letter = "T"; break;
    case EB_DamageType::ELECTRICAL_DAMAGE: letter = "E"; break;
    case EB_DamageType::EROSION_DAMAGE: letter = "R"; break;
    default: break;
  }
  damageText_ = type == EB_DamageType::NONE ? std::string() : std::to_string(value) + letter;
  if (text) {
    // Without a matching glyph set the text keeps the one it had, so a page that hands over no
    // glyphs still gets its number drawn.
    if (glyphs) text->TextViewAsset = glyphs;
    text->m_text(damageText_);
  }
  ShowDamageNumber(true);
}

void CB_WeaponView::ShowDamageNumber(bool show) {
  // A value of 0 stays hidden even when show is true, which lets GeneralSet ask for the number
  // without checking it first.
  damageShown_ = Damage != 0 && show;
  if (CUI_UGUITextView* text = DamageText.Get()) text->gameObject()->SetActive(damageShown_);
}

void CB_WeaponView::SetDamageLocation(EDamageLocation location) {
  engine::RectTransform* rt = DamageNumberTrs.Get();
  if (!rt) return;
  engine::Transform* parent = location == EDamageLocation::Cover ? DamageCoverPos.Get() : DamageNormalPos.Get();
  // Passing false lets the number take its place relative to the new parent; the resets below then
  // put it exactly on that parent, unrotated and at scale one. With no parent set for the location
  // it stays where it is but is still reset.
  if (parent) rt->SetParent(parent, false);
  rt->localPosition({0, 0, 0});
  rt->localRotation(engine::Quaternion::identity());
  rt->localScale(engine::Vector3::one());
}

// Unloads before dropping the helper. It does nothing when no load was started, so it can be
// called repeatedly.
void CB_WeaponView::ReleaseIcon() {
  if (iconLoader) iconLoader->Unload();
  iconLoader.reset();
}

void CB_WeaponView::SetWeapon(const std::shared_ptr<CB_ActionData>& ad, bool setIcon) {
  if (!ad) return;
  const auto& desc = ad->m_desc;
  // Icon, name and stored row change only when the row id differs. Setting the same action again
  // keeps the loaded icon, and setIcon then has no effect, but the frame data at the end is
  // applied each time.
  if (!_actionData || _actionData->RowId() != ad->RowId()) {
    // The old icon is released and cleared before the new load starts, so the card does not show
    // the previous action's picture while it waits.
    ReleaseIcon();
    SetWeaponIcon(nullptr, true);
    if (engine::Text* name = WeaponNameText.Get()) name->gameObject()->SetActive(false);
    _actionData = ad;
    actionId_ = ad->RowId();
    iconAssetId_.clear();
    const bool isCard = ad->m_category == EActionCategory::CARD;
    if (setIcon && desc) {
      const std::string full = desc->m_fullIconAssetId.str();
      // The full icon wins when the row has one, and the card's frame is then hidden; the plain
      // icon is drawn with the frame.
      iconAssetId_ = full.empty() ? desc->m_iconAssetId.str() : full;
      // The callback holds a reference instead of a bare pointer because the card may be destroyed
      // before the load ends; Get then gives null and the result is dropped.
      engine::Ref<CB_WeaponView> self(this);
      const bool showFrame = full.empty();
      const std::string name = ad->m_name();
      iconLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
          iconAssetId_, [self, showFrame, isCard, name](std::shared_ptr<engine::SpriteAsset> asset) {
            CB_WeaponView* card = self.Get();
            if (!card) return;
            card->SetWeaponIcon(asset ? asset->sprite() : nullptr, showFrame);
            // A card whose icon could not be loaded shows its name instead, so it can still be
            // told apart.
            if ((!asset || !asset->sprite()) && isCard)
              if (engine::Text* text = card->WeaponNameText.Get()) {
                text->text(name);
                text->gameObject()->SetActive(true);
              }
          });
      // Started only after the helper is stored in the member, so ReleaseIcon can reach it from
      // the moment the load begins.
      iconLoader->Load();
    } else if (isCard) {
      if (engine::Text* text = WeaponNameText.Get()) {
        text->text(ad->m_name());
        text->gameObject()->SetActive(true);
      }
    }
  }
  // Keeps the rarity within 1 to 5: 0 becomes 1 and 7 becomes 5. Without a description the card
  // uses rarity 1, no weapon type and neither special mark.
  int32_t rarity = desc ? std::min(desc->m_rarity, 5) : 1;
  if (rarity < 2) rarity = 1;
  const std::string type = desc && !desc->m_unitClass.empty() ? desc->m_unitClass.front().str() : std::string();
  const auto kind = desc ? static_cast<int32_t>(desc->m_type) : 0;
  SetWeaponData(rarity, ad->m_category == EActionCategory::SKILL, type, kind == 2, kind == 4);
}

// Chooses between the skill look and the framed look, then looks up the sprites. Sprites that are
// not found are set as null, so nothing from the previous action stays on the card.
void CB_WeaponView::SetWeaponData(int32_t rarity, bool skill, const std::string& weaponType, bool isPersonalWeapon,
                                  bool isSpWeapon) {
  rarity = std::clamp(rarity, 1, 5);
  if (BaseSpriteAssigner) BaseSpriteAssigner->gameObject()->SetActive(!skill);
  if (FrameSpriteAssigner) FrameSpriteAssigner->gameObject()->SetActive(!skill);
  if (SkillBase) {
    SkillBase->SetActive(skill);
    Show(SkillImageBook, skill && weaponType == "Book");
    Show(SkillImageBow, skill && weaponType == "Bow");
    Show(SkillImageSword, skill && weaponType == "Sword");
    Show(SkillImageWand, skill && weaponType == "Wand");
  }
  const std::string language = CPlayerSetting::Language();
  const std::string baseName = BaseSpriteName.empty() ? std::string(kCardFaceSprite) : BaseSpriteName;
  // Only a card that names no face gets the default atlas, and the cache is kept for later calls.
  // An atlas already handed over is not replaced.
  if (!SpriteAtlas && BaseSpriteName.empty())
    SpriteAtlas = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kCardAtlas));
  auto fetch = [&](const std::string& name) { return SpriteAtlas && !name.empty() ? SpriteAtlas->GetSprite(name) : nullptr; };
  std::shared_ptr<const engine::Sprite> frameType;
  if (skill) {
    frameMark_.clear();
    if (BaseSpriteAssigner) BaseSpriteAssigner->SetSprite(nullptr);
    ShowOwnFace(*this, nullptr);
    if (FrameSpriteAssigner) FrameSpriteAssigner->SetSprite(nullptr);
    // The skill's frame mark is looked up only for a view that shows one.
    if (FrameTypeSpriteAssigner) {
      frameType = fetch(FrameTypeSpriteName + weaponType + "Skill" + language);
      if (!frameType) frameType = fetch(FrameTypeSpriteName + weaponType + "Skill");
    }
  } else {
    // The personal mark wins over "S", and both win over the rarity: rarity 3 with both flags set
    // gives "C".
    frameMark_ = isPersonalWeapon ? "C" : isSpWeapon ? "S" : std::to_string(rarity);
    if (BaseSpriteAssigner) BaseSpriteAssigner->SetSprite(fetch(baseName + frameMark_));
    else ShowOwnFace(*this, fetch(baseName + frameMark_));
    if (FrameSpriteAssigner) FrameSpriteAssigner->SetSprite(fetch(FrameSpriteName + frameMark_));
    // Fills the frame type pattern with the type as argument 0, the mark as 1 and the language as
    // 2. A pattern that cannot be formatted gives an empty name, which fetch turns into null.
    auto named = [&](const std::string& type, const std::string& lang) {
      const CompositeFormat::Value args[] = {CompositeFormat::Value(type), CompositeFormat::Value(frameMark_),
                                             CompositeFormat::Value(lang)};
      return fetch(CompositeFormat::TryFormat(FrameTypeSpriteName, args).value_or(std::string()));
    };
    // Goes from the most specific sprite to the most general: type with language, then type alone,
    // then the mark by itself.
    frameType = named(weaponType, language);
    if (!frameType) frameType = named(weaponType, "");
    if (!frameType) frameType = named("", "");
  }
  if (FrameTypeSpriteAssigner) FrameTypeSpriteAssigner->SetSprite(frameType);
}

// Shows the icon, fading it in, or clears it when the sprite is null.
void CB_WeaponView::SetWeaponIcon(std::shared_ptr<const engine::Sprite> sprite, bool showFrame) {
  engine::Image* icon = ActionImage.Get();
  // A fade still running would go on raising the alpha, even of an icon that is cleared just
  // below.
  if (iconFade_) iconFade_->Kill();
  iconFade_.reset();
  if (!sprite) {
    if (icon) {
      icon->sprite(nullptr);
      engine::Color c = icon->color();
      // Alpha 0 hides the empty image and is also where the next icon's fade starts from.
      c.a = 0.0f;
      icon->color(c);
    }
    // Without an icon the frame is all there is to see, so the caller's wish to hide it is
    // overruled.
    showFrame = true;
  } else {
    // Read before the layers are moved, so both are placed at the card's own position under their
    // new parents.
    const engine::Vector3 at = transform()->position();
    auto move = [&](engine::Transform* layer, engine::Transform* target) {
      if (!layer || !target) return;
      layer->SetParent(target, true);
      layer->position(at);
      layer->localScale(engine::Vector3::one());
    };
    move(BaseLayer.Get(), TargetedBaseLayer.Get());
    move(WeaponLayer.Get(), TargetWeaponLayer.Get());
    if (icon) {
      icon->sprite(sprite);
      // An icon placed at a point takes its sprite's size; one stretched over part of its card keeps
      // the area the card gives it (the sprite's size added to that area would spill onto the
      // next card).
      if (auto* rt = dynamic_cast<engine::RectTransform*>(icon->transform()); rt && rt->anchorMin() == rt->anchorMax())
        rt->sizeDelta(sprite->rect.size());
      iconFade_ = engine::DOFade(icon, 1.0f, 0.3f);
    }
  }
  for (auto* assigner : {BaseSpriteAssigner.Get(), FrameSpriteAssigner.Get()})
    if (assigner && assigner->Target()) assigner->Target()->enabled(showFrame);
}

void CB_WeaponView::SetWeaponQuality(EWeaponQuality quality) {
  quality_ = quality;
  const int32_t rarity = _actionData && _actionData->m_desc ? _actionData->m_desc->m_rarity : 0;
  // A rarity below 2, or no description, shows 5 whatever the quality is; otherwise the quality's
  // own number is shown.
  const int32_t shown = rarity < 2 ? 5 : static_cast<int32_t>(quality);
  if (CUI_UGUITextView* mark = Quality.Get()) mark->m_text(std::to_string(shown));
}

void CB_WeaponView::ShowWeaponQuality(bool show) {
  qualityShown_ = show;
  if (CUI_UGUITextView* mark = Quality.Get()) mark->gameObject()->SetActive(show);
}

void CB_WeaponView::SetActiveMode(bool active) {
  activeMode_ = active;
  // Only an image showing a face is tinted. Without a face it holds its template colour, which a
  // tint would overwrite.
  if (engine::Image* face = OwnFace(*this); face && face->sprite()) Tint(face, active ? 1.0f : 0.5f);
  if (CB_CostView* dial = Costview.Get()) dial->SetActiveMode(active);
  const float v = active ? 1.0f : 0.5f;
  for (auto* assigner : {BaseSpriteAssigner.Get(), FrameSpriteAssigner.Get(), FrameTypeSpriteAssigner.Get()})
    if (assigner) assigner->SetColor(engine::Color(v, v, v, 1.0f));
  for (CUI_UGUITextView* text : {DamageText.Get(), Quality.Get()})
    if (text) text->Color(engine::Color(v, v, v, 1.0f));
  if (SkillBase)
    for (auto* go : {SkillBase.Get(), SkillImageBook.Get(), SkillImageBow.Get(), SkillImageSword.Get(), SkillImageWand.Get()})
      if (go) Tint(go->GetComponent<engine::Graphic>(), v);
  if (engine::Image* icon = ActionImage.Get()) {
    // The fade is stopped first, or it would keep changing the alpha set here. An icon caught
    // halfway jumps to full alpha, and one without a sprite stays invisible.
    if (iconFade_) iconFade_->Kill();
    iconFade_.reset();
    Tint(icon, v, icon->sprite() ? 1.0f : 0.0f);
  }
}

void CB_WeaponView::UseSelfCanvas(bool use) {
  if (use) return;
  if (engine::Canvas* c = Canvas.Get()) engine::Object::Destroy(c);
  Canvas = nullptr;
}

void CB_WeaponView::SetSelfCanvasOrderInLayer(int32_t order) {
  if (engine::Canvas* c = Canvas.Get()) c->sortingOrder(order);
}

void CB_WeaponView::LateUpdate() {
  const engine::Vector3 pos = transform()->position();
  const engine::Vector3 d = pos - selfPos;
  // Compares squared lengths, so 1e-10 means a move of 0.00001. Smaller moves leave selfPos as it
  // was and add up until they pass the limit.
  if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) {
    // Only a layer that SetWeaponIcon has put under its target needs this: it no longer hangs
    // under the card and would stay behind when the card moves.
    if (BaseLayer && TargetedBaseLayer && BaseLayer->parent() == TargetedBaseLayer.Get()) BaseLayer->position(pos);
    if (WeaponLayer && TargetWeaponLayer && WeaponLayer->parent() == TargetWeaponLayer.Get()) WeaponLayer->position(pos);
    selfPos = pos;
  }
  const engine::Vector3 scale = transform()->localScale();
  const engine::Vector3 ds = scale - selfScale;
  if (ds.x * ds.x + ds.y * ds.y + ds.z * ds.z >= 1e-10f) {
    if (BaseLayer && TargetedBaseLayer && BaseLayer->parent() == TargetedBaseLayer.Get()) BaseLayer->localScale(scale);
    if (WeaponLayer && TargetWeaponLayer && WeaponLayer->parent() == TargetWeaponLayer.Get()) WeaponLayer->localScale(scale);
    selfScale = scale;
  }
}

// Drops the shared colour entry first, then the icon and the fade, which would otherwise outlast
// the card.
void CB_WeaponView::OnDestroy() {
  if (engine::Image* face = OwnFace(*this)) FaceColours().erase(face->GetInstanceID());
  ReleaseIcon();
  if (iconFade_) iconFade_->Kill();
  iconFade_.reset();
}
