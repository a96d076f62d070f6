/*
 * Fills a unit's thumbnail from one record and keeps it current. SetUnitData copies the record,
 * draws the parts that need no inventory unit, and goes on to bonus, level, stamina, mood and
 * accessory frame when there is one. Pictures arrive later through loaders, whose callbacks look
 * the view up again and do nothing if it is gone. LateUpdate then rereads stamina from the held
 * unit and rotates the bonus icons when there are several. OnDestroy unloads the loaders, removes
 * the button handler and kills the tweens.
 */
#include "ui/views/CUnitThumbView.h"

#include <algorithm>
#include <cmath>

#include "core/math/CMath.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_Database_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/AccessoryDataCache.h"
#include "ui/views/UnitFrameData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "engine/ui/Canvas.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CUnitThumbView);

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
// One check is shared by all views. While it is null no event counts as active, so SetEventBonus
// passes over every entry.
CUnitThumbView::EventActiveCheck& EventActive() {
  static CUnitThumbView::EventActiveCheck check;
  return check;
}
// A reset drops the check, so it has to be set again before event bonuses can show.
const engine::ResetRegistry::Registration kReset_CUnitThumbView_EventActive{"CUnitThumbView.EventActive",
                                                                            [] { EventActive() = nullptr; }};
}  // namespace

void CUnitThumbView::SetEventActiveCheck(EventActiveCheck check) { EventActive() = std::move(check); }

void CUnitThumbView::ClearIcon() {
  if (engine::Image* icon = UnitIcon.Get()) {
    icon->sprite(nullptr);
    // Alpha 0 goes with the missing sprite, so the image stays invisible until a picture is set.
    icon->color(engine::Color(0, 0, 0, 0));
  }
}

// Builds the record for the other overload from a unit's data and, if there is one, the inventory
// unit. Fields not set here, such as the mystery mode and the sprite cache, keep the record's
// defaults.
void CUnitThumbView::SetUnitData(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<Unit> invUnit, EFrameSize frameSize) {
  CUnitThumbViewData d;
  d.Empty = !unitData;
  d.Rarity = unitData ? unitData->m_rarity : 3;
  // The inventory unit's own stars come first, then the database's default for the unit, then 1.
  if (invUnit)
    d.Star = invUnit->Star();
  else if (unitData && unitData->dbData)
    d.Star = unitData->dbData->DefualtStar();
  else
    d.Star = 1;
  if (unitData) {
    if (unitData->dbData) d.Text = unitData->dbData->m_name();
    d.Class = unitData->m_class;
    // The record's asset is looked up on demand: a record fresh from the unit table has none yet.
    if (auto asset = unitData->UnitAsset()) d.QuadThumbId = asset->QuadThumbId;
  }
  d.FrameSize = frameSize;
  d.UnitData = std::move(unitData);
  d.InvUnit = std::move(invUnit);
  SetUnitData(d);
}

// The order matters: the members are replaced first because the later steps read them, and an
// empty record or one without an inventory unit ends the work early, after the parts it does not
// use have been hidden.
void CUnitThumbView::SetUnitData(const CUnitThumbViewData& data) {
  data_ = data;
  _unitData = data.UnitData;
  _unit = data.InvUnit;
  _mysteryMode = data.MysteryMode;
  frameSize_ = data.FrameSize;
  SetActive(BonusHolder, false);
  ClearIcon();
  // Set before any load starts: the callback compares its own id with this one to tell whether the
  // view has moved on to another unit.
  _currentQuadThumbId = data.QuadThumbId;

  // Mystery mode multiplies the picture by black, which leaves a silhouette with the sprite's own
  // outline.
  const float c = data.MysteryMode ? 0.0f : 1.0f;
  engine::Image* icon = UnitIcon.Get();
  SpritePtr ready = data.QuadSprite;
  // A sprite handed over in the record wins over the cache; either one is shown at once, with no
  // load and no fade.
  if (!ready && data.SpriteCache)
    if (auto it = data.SpriteCache->find(data.QuadThumbId); it != data.SpriteCache->end()) ready = it->second;
  if (ready) {
    if (icon) {
      icon->sprite(ready);
      icon->color(engine::Color(c, c, c, 1));
    }
  } else {
    if (iconTween_) iconTween_->Kill();
    iconTween_.reset();
    // Starts transparent in the final tint, so the fade after the load changes alpha alone.
    if (icon) icon->color(engine::Color(c, c, c, 0));
    if (!data.QuadThumbId.empty()) {
      if (QuadSpriteLoader) QuadSpriteLoader->Unload();
      engine::Ref<CUnitThumbView> self(this);
      const std::string id = data.QuadThumbId;
      auto cache = data.SpriteCache;
      QuadSpriteLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(id, [self, id, cache, c](std::shared_ptr<engine::SpriteAsset> asset) {
        CUnitThumbView* view = self.Get();
        if (!view) return;
        // A load for an earlier unit must not show that unit's face.
        if (view->_currentQuadThumbId != id) {
          view->ClearIcon();
          return;
        }
        SpritePtr sprite = asset ? asset->sprite() : nullptr;
        // The cache belongs to the caller and is shared through the pointer. A failed load is not
        // stored, so a later view can try the same id again.
        if (cache && sprite) (*cache)[id] = sprite;
        if (engine::Image* img = view->UnitIcon.Get()) {
          img->sprite(sprite);
          // Two tweens on one image would both write its colour, so the earlier one is ended
          // first.
          if (view->iconTween_) view->iconTween_->Kill();
          view->iconTween_ = engine::DOColor(img, engine::Color(c, c, c, 1), 0.25f);
        }
      });
      QuadSpriteLoader->Load();
    }
  }

  // Done before the test for an empty record, so an empty slot gets a background too; the overload
  // above gives it rarity 3.
  if (CUI_UGUIAtlasSpriteAssigner* bg = BaseIconASA.Get()) bg->SetSpriteByName(UnitBgSpriteNameFormatSquare + std::to_string(data.Rarity));
  SetActive(EmptyGroup, data.Empty);
  SetActive(NonEmptyGroup, !data.Empty);
  if (data.Empty) return;

  if (CClassIcon* ci = ClassIcon.Get()) ci->SetClassIcon(data.Class.empty() ? std::string() : data.Class.front());
  SetActive(Rarity3, data.Rarity == 3);
  SetActive(Rarity4, data.Rarity == 4);
  SetActive(Rarity5, data.Rarity == 5);
  SetText(data.Text);
  SetActive(StaminaBarHolder, false);
  openStaminaToolTips = false;
  // With Star at 3 and five images, indexes 0 to 2 are lit and 3 and 4 are not.
  for (size_t i = 0; i < RarityStars.size(); ++i)
    if (CUI_UGUIAtlasSpriteAssigner* star = RarityStars[i].Get())
      star->SetSpriteByName(data.Star >= static_cast<int32_t>(i) + 1 ? RarityStarsOn_SpriteId : RarityStarsOff_SpriteId);
  for (auto& f : SmallFrame) SetActive(f, data.FrameSize == EFrameSize::SMALL);
  for (auto& f : LargeFrame) SetActive(f, data.FrameSize == EFrameSize::LARGE);
  if (Text) Text->gameObject()->SetActive(data.FrameSize == EFrameSize::LARGE);

  // Without an inventory unit there is no level, stamina or mood to read. These parts are switched
  // off explicitly because the view may have shown such a unit before.
  if (!_unit) {
    SetActive(StaminaBarHolder, false);
    SetActive(BreakLevelHolder, false);
    SetActive(LevelHolder, false);
    SetActive(HappinessHolder, false);
    if (StaminaBtn) StaminaBtn->gameObject()->SetActive(false);
    return;
  }
  SetEventBonus();
  SetActive(StaminaBarHolder, true);
  SetActive(HappinessHolder, true);
  if (StaminaBtn) StaminaBtn->gameObject()->SetActive(true);
  const int32_t breakLevel = _unit->BreakLevel();
  if (breakLevel >= 1) {
    if (BreakLevel) BreakLevel->text(CMath::toRomanSafe(breakLevel, ""));
    SetActive(BreakLevelHolder, true);
  } else {
    SetActive(BreakLevelHolder, false);
  }
  // Drops the stamina overrides set for the previous unit, so the refresh below starts from this
  // unit's own value.
  _stamina.reset();
  _staminaUsing.reset();
  if (_showLevel) SetActive(LevelHolder, true);
  if (Level) {
    const CompositeFormat::Value level[] = {CompositeFormat::Value(_unit->GetLevel().UnitLevel())};
    Level->text(CompositeFormat::TryFormat("Lv. {0}", level).value_or(std::string()));
  }
  SetActive(StaminaBarHolder, true);
  RefreshStamina();
  // For a friend's or a stranger's unit the mood and the stamina button are hidden, while the
  // stamina bar's holder stays on.
  const auto owner = _unit->Ownership();
  if (owner == CPlayerInfo::EOwnership::FRIEND || owner == CPlayerInfo::EOwnership::STRANGER) {
    SetActive(HappinessHolder, false);
    if (StaminaBtn) StaminaBtn->gameObject()->SetActive(false);
  } else {
    ShowMood();
  }
  // A list in the record replaces the unit's own accessories, even when that list is empty.
  SetAccessoryFrame(data.AccessoryIds ? *data.AccessoryIds : _unit->AccessoryIds);
}

// Chooses the badge from the "EventBonus" entries of the unit's data. A bonus type shows an atlas
// sprite at once; an icon is loaded and also listed in _BonusIconId. One listed icon stays still,
// while two or more are rotated by AnimateBonus. Call it with _unit set, since the item bonus is
// worked out from its id and level.
void CUnitThumbView::SetEventBonus() {
  if (BonusIconLoader) BonusIconLoader->Unload();
  BonusIconLoader.reset();
  // The record's unit data, else the owned unit's at its level from the unit table (kept).
  if (!_unitData && _unit) {
    const CUnitLevel level = _unit->GetLevel();
    _unitData = CDatabase::Unit().GetUnitDataWithLevel(_unit->UnitId, &level);
  }
  if (!_unitData || !_unitData->m_param || !_unitData->m_param->ContainsKey("EventBonus")) return;
  _BonusIconId.clear();
  _bonusAnimIndex = 0;
  _bonusAnimTimer = 0.0f;
  _isBonusSwap = false;
  const EventActiveCheck& eventActive = EventActive();
  const auto entries = _unitData->m_param->GetArray("EventBonus");
  bool typeBadge = false;
  for (const auto& element : entries->Elements()) {
    const auto entry = element ? element->Object() : nullptr;
    if (!entry) continue;
    const std::string eventId = entry->GetString("EventId", "");
    if (!eventActive || !eventActive(eventId)) continue;
    // Within one entry the type takes precedence: an icon named beside it is not read.
    if (auto type = entry->GetString("BonusType"); type && !type->empty()) {
      if (CUI_UGUIAtlasSpriteAssigner* badge = Badge()) {
        badge->SetSpriteByName(*type);
        badge->gameObject()->SetActive(true);
      }
      typeBadge = true;
      if (_showBonus) SetActive(BonusHolder, true);
    } else if (auto icon = entry->GetString("IconAssetId"); icon && !icon->empty()) {
      if (CUI_UGUIAtlasSpriteAssigner* badge = Badge()) badge->gameObject()->SetActive(false);
      SetActive(BonusHolder, false);
      // -1 stands for no percentage; SetBonusPercent hides the text for anything below 1.
      int32_t percent = -1;
      if (auto item = entry->GetString("ItemDrops"); item && !item->empty())
        if (auto settings = CGameSetting::Get()) {
          const CUnitLevel level = _unit->GetLevel();
          percent = settings->ItemBonus.GetUnitEventItemBonus(*item, _unit->UnitId, level);
        }
      // Each call unloads the loader before it, so with several active icons the last one listed
      // is the first to be shown.
      LoadBonusIcon(*icon, true);
      _BonusIconId.emplace_back(*icon, percent);
    }
  }
  if (_BonusIconId.size() == 1) {
    // A rotation for an earlier unit may have left the badge partly transparent, and a single icon
    // gets no further alpha from AnimateBonus.
    if (CUI_UGUIAtlasSpriteAssigner* badge = Badge()) badge->SetColor(engine::Color::white());
    SetBonusPercent(_BonusIconId.front().second, 1.0f);
  } else if (_BonusIconId.empty() && !typeBadge) {
    // A badge named by its bonus type stays: hiding it here would leave such badges never shown.
    if (CUI_UGUIAtlasSpriteAssigner* badge = Badge()) badge->gameObject()->SetActive(false);
  }
}

// With thenShow the badge stays hidden until its picture has arrived, and its holder then opens
// only if bonuses are shown. The rotation passes false, because it changes the picture of a badge
// that is already up.
void CUnitThumbView::LoadBonusIcon(const std::string& iconId, bool thenShow) {
  if (BonusIconLoader) BonusIconLoader->Unload();
  engine::Ref<CUnitThumbView> self(this);
  BonusIconLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(iconId, [self, thenShow](std::shared_ptr<engine::SpriteAsset> asset) {
    CUnitThumbView* view = self.Get();
    CUI_UGUIAtlasSpriteAssigner* badge = view ? view->Badge() : nullptr;
    if (!badge) return;
    badge->SetSprite(asset ? asset->sprite() : nullptr);
    if (engine::Image* image = badge->Target())
      if (auto* rect = image->rectTransform()) rect->sizeDelta({105.0f, 105.0f});
    if (!thenShow) return;
    badge->gameObject()->SetActive(true);
    if (view->_showBonus) SetActive(view->BonusHolder, true);
  });
  BonusIconLoader->Load();
}

void CUnitThumbView::SetBonusPercent(int32_t percent, float alpha) {
  engine::Text* text = BonusText.Get();
  if (!text) return;
  if (percent >= 1) {
    text->text(std::to_string(percent) + "%");
    text->color(engine::Color(1, 1, 1, alpha));
  } else {
    // The old text stays in place but is transparent, whatever alpha the caller passed.
    text->color(engine::Color(1, 1, 1, 0));
  }
}

// Runs every frame from LateUpdate and does nothing for fewer than two icons.
void CUnitThumbView::AnimateBonus() {
  if (_BonusIconId.size() < 2) return;
  if (_bonusAnimIndex < 0 || static_cast<size_t>(_bonusAnimIndex) >= _BonusIconId.size()) _bonusAnimIndex = 0;
  // The phase, from 0 up to 1, comes from the real-time clock and not from a timer of the view, so
  // views with the same period fade in step. With a period of 4 seconds, a clock at 10 gives 0.5.
  _bonusAnimTimer = static_cast<float>(std::fmod(engine::Time::realtimeSinceStartupAsDouble(), static_cast<double>(_bonusAnimTime))) / _bonusAnimTime;
  if (_bonusAnimTimer >= 0.995f) {
    // Several frames can fall into the last 0.5 % of a period; the flag lets just the first of
    // them change the icon, and is cleared once the next period begins.
    if (!_isBonusSwap) {
      _isBonusSwap = true;
      const auto& [icon, percent] = _BonusIconId[static_cast<size_t>(_bonusAnimIndex)];
      LoadBonusIcon(icon, false);
      SetBonusPercent(percent, 1.0f);
      _bonusAnimIndex = (_bonusAnimIndex + 1) % static_cast<int32_t>(_BonusIconId.size());
    }
  } else {
    _isBonusSwap = false;
  }
  // The doubled sine reaches 1 at a phase of 1/6 and drops below it after 5/6, so the badge is
  // fully visible for the middle two thirds. At 0.995, where the icon changes, alpha is about 0.03
  // and the change is hardly seen.
  const float alpha = std::fabs(std::sin(_bonusAnimTimer * static_cast<float>(M_PI))) * 2.0f;
  if (CUI_UGUIAtlasSpriteAssigner* badge = Badge())
    if (engine::Image* image = badge->Target()) {
      engine::Color c = image->color();
      c.a = alpha;
      image->color(c);
    }
  SetBonusPercent(_BonusIconId[static_cast<size_t>(_bonusAnimIndex)].second, alpha);
}

// Loads in two stages: the accessory's text file, then the two thumbnails it names. The rarity
// frame is put back first and stays until a thumbnail arrives, so the cell has a frame while
// loading.
void CUnitThumbView::SetAccessoryFrame(const std::vector<std::string>& accessoryIds) {
  SetActive(RarityFrameGroup, true);
  SetActive(SkinFrameGroup, false);
  AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache();
  for (const std::string& id : accessoryIds) {
    std::shared_ptr<AccessoryData> accessory = cache ? cache->GetData(id) : nullptr;
    if (!accessory) {
      CLog::L(CLog::LogLevel::Warn, "Accessory with id " + id + " not found, ignoring");
      continue;
    }
    // Other kinds of accessory do not affect the thumbnail. If several are unit frames, each later
    // one takes over the loader of the one before.
    if (accessory->Type != "UnitFrame") continue;
    if (SkinFrameLoader) SkinFrameLoader->Unload();
    for (auto& l : skinSpriteLoaders_) l->Unload();
    skinSpriteLoaders_.clear();
    engine::Ref<CUnitThumbView> self(this);
    SkinFrameLoader = std::make_shared<CLoadHelper<engine::TextFile>>(accessory->Asset, [self](std::shared_ptr<engine::TextFile> text) {
      CUnitThumbView* view = self.Get();
      if (!view) return;
      std::shared_ptr<UnitFrameData> frame = UnitFrameData::FromText(text.get());
      if (!frame) return;
      // The frame data names its two thumbnails; each goes to its image as it arrives.
      const std::pair<std::string, engine::Ref<engine::Image>> parts[] = {{frame->ThumbTall, view->SkinFrameTall},
                                                                          {frame->ThumbDefault, view->SkinFrameDefault}};
      for (const auto& [spriteId, target] : parts) {
        engine::Ref<engine::Image> image = target;
        auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(spriteId, [self, image](std::shared_ptr<engine::SpriteAsset> asset) {
          CUnitThumbView* v = self.Get();
          engine::Image* img = image.Get();
          if (!v || !img) return;
          img->sprite(asset ? asset->sprite() : nullptr);
          SetActive(v->RarityFrameGroup, false);
          SetActive(v->SkinFrameGroup, true);
        });
        // Stored before it starts, so the view holds the loader and can unload it on the next
        // frame change or in OnDestroy.
        view->skinSpriteLoaders_.push_back(loader);
        loader->Load();
      }
    });
    SkinFrameLoader->Load();
  }
}

void CUnitThumbView::ShowBonus(bool v) {
  // The flag is kept because badges can turn up later: SetEventBonus and the icon's callback read
  // it before opening the holder.
  _showBonus = v;
  SetActive(BonusHolder, v);
}

void CUnitThumbView::ShowMood() {
  if (!_unit) return;
  const auto mood = _unit->Happiness();
  // The icons stand in the order of HappinessOrder, and the loop ends at the shorter of the two
  // lists.
  for (size_t i = 0; i < HappinessIcons.size() && i < std::size(HappinessOrder); ++i) SetActive(HappinessIcons[i], HappinessOrder[i] == mood);
}

// Works out the points to show: the unit's own stamina, replaced by the override if there is one,
// less the amount about to be used. The override is in points, but the amount used is in the
// stored scale: 7350 gives 73, and a use of 1000 takes off 10, leaving 63.
void CUnitThumbView::RefreshStamina() {
  int32_t points = _unit ? _unit->Stamina() * 100 / 10000 : 0;
  if (_stamina) points = *_stamina;
  if (_staminaUsing) points -= *_staminaUsing * 100 / 10000;
  _staminaShowing = points;
  if (_unit) ShowMood();
  // While the tooltip is open its text follows each refresh, which keeps the time left running.
  if (openStaminaToolTips) SetStaminaTooltip();
}

void CUnitThumbView::SetStaminaNumber(std::optional<int32_t> points) {
  _stamina = points;
  // Clearing the override changes nothing at once; the unit's own value returns with the next
  // refresh.
  if (points) RefreshStamina();
}

void CUnitThumbView::SetStaminaTooltip() {
  CUI_TooltipHolder* holder = StaminaTooltipHolder.Get();
  if (!holder || !_unit) return;
  auto text = [](const char* key) { return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "TeamFormation", key}); };
  std::string title, body;
  // Exploring is tested first, so such a unit gets the exploring text even at full stamina.
  if (_unit->ExploreMode() == Unit::EExploreMode::On) {
    title = text("StaminaRecoverExplore");
    body = text("StaminaRecoverExploreFullDesc");
  } else if (_staminaShowing < 100) {
    const int64_t s = _unit->TimeToRecoverFullStamina().count();
    const CompositeFormat::Value t[] = {CompositeFormat::Value(_staminaShowing)};
    // 3725 seconds are passed as 1, 2 and 5, and the localized text decides how they are laid out.
    const CompositeFormat::Value b[] = {CompositeFormat::Value(s / 3600), CompositeFormat::Value(s / 60 % 60), CompositeFormat::Value(s % 60)};
    const std::string tf = text("StaminaRecoverTimeLeft"), bf = text("StaminaRecoverTimeLeftFullDesc");
    // If the localized text cannot be formatted, it is shown as it stands, placeholders included.
    title = CompositeFormat::TryFormat(tf, t).value_or(tf);
    body = CompositeFormat::TryFormat(bf, b).value_or(bf);
  } else {
    title = text("StaminaRecoverFull");
    body = text("StaminaRecoverFullDesc");
  }
  holder->ShowTooltip(title, body);
}

void CUnitThumbView::SetText(const std::string& text) {
  _text = text;
  engine::Text* caption = Text.Get();
  if (!caption) return;
  // An empty text hides the caption only when unit data is set; without it the empty string is
  // written.
  if (text.empty() && _unitData) {
    caption->gameObject()->SetActive(false);
  } else {
    caption->text(text);
  }
}

void CUnitThumbView::SetButtonState(bool pressed, bool mysteryMode) {
  engine::Image* icon = UnitIcon.Get();
  engine::Image* base = BaseIcon.Get();
  // An icon without a sprite is left alone, since tweening it to alpha 1 would make an empty image
  // visible.
  if (icon && icon->sprite()) {
    if (iconTween_) iconTween_->Kill();
    iconTween_.reset();
    // Mystery mode sets its colours directly and returns, so pressing gives no visible response on
    // the silhouette.
    if (mysteryMode) {
      icon->color(engine::Color(0, 0, 0, 1));
      if (base) base->color(engine::Color(0.5f, 0.5f, 0.5f, 1));
      return;
    }
    const float v = pressed ? 0.5f : 1.0f;
    iconTween_ = engine::DOColor(icon, engine::Color(v, v, v, 1), 0.2f);
  } else if (mysteryMode) {
    if (base) base->color(engine::Color(0.5f, 0.5f, 0.5f, 1));
    return;
  }
  if (!base) return;
  if (baseTween_) baseTween_->Kill();
  // The base dims less than the icon: 0.7 against 0.5 while pressed, and both return to 1 on
  // release.
  const float g = pressed ? 0.7f : 1.0f;
  baseTween_ = engine::DOColor(base, engine::Color(g, g, g, 1), 0.2f);
}

// Takes over a loader made elsewhere and starts it, after unloading the current one. Null just
// drops the current one.
void CUnitThumbView::SetQuadSpriteLoader(std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader) {
  if (QuadSpriteLoader) QuadSpriteLoader->Unload();
  QuadSpriteLoader = std::move(loader);
  if (QuadSpriteLoader) QuadSpriteLoader->Load();
}

void CUnitThumbView::UseSelfCanvas(bool use) {
  // True leaves things as they are: it does not bring back a canvas that an earlier false
  // destroyed.
  if (use) return;
  if (auto* canvas = GetComponent<engine::Canvas>()) engine::Object::Destroy(canvas);
}

// Switches the stamina bar, the mood and the stamina button together. SetUnitData sets the same
// parts from the unit without reading this flag, so call this after it.
void CUnitThumbView::ShowHappiness(bool v) {
  _showHappiness = v;
  SetActive(StaminaBarHolder, v);
  SetActive(HappinessHolder, v);
  if (StaminaBtn) StaminaBtn->gameObject()->SetActive(v);
}
void CUnitThumbView::ShowStars(bool v) {
  _showStars = v;
  SetActive(StarHolder, v);
}
void CUnitThumbView::ShowClass(bool v) {
  _showClass = v;
  SetActive(ClassHolder, v);
}
void CUnitThumbView::ShowLevel(bool v) {
  // SetUnitData reads this flag before it opens the level's holder, so a hidden level stays hidden
  // for the next unit.
  _showLevel = v;
  SetActive(LevelHolder, v);
}

void CUnitThumbView::Start() {
  if (IUI_Button* button = StaminaBtn.Get()) {
    engine::Ref<CUnitThumbView> self(this);
    // The handler's token is kept so that OnDestroy can take it off the button again.
    pressHandler_ = button->OnPressed.Add([self](IUI_Button*) {
      if (CUnitThumbView* v = self.Get()) {
        v->openStaminaToolTips = true;
        v->SetStaminaTooltip();
      }
    });
  }
}

void CUnitThumbView::LateUpdate() {
  // The panel closes itself on any new input: the view stops refreshing its text on the same one.
  if (openStaminaToolTips && CUI_Tooltip::AnyInputBegan()) openStaminaToolTips = false;
  // Spread over the frames by the view's place: a view whose local x is a whole multiple of 7
  // refreshes every seventh frame (and one elsewhere never does, as the refresh rule has it).
  const float x = transform()->localPosition().x;
  // The sum is cut to a whole number and must come to 0. At x = 14 it does so when the frame count
  // divides by 7; at x = 3 it runs from 3 to 9 and never does. fmod keeps the sign, so x = -10
  // gives -3, which reaches 0 when the count leaves 3.
  const auto slot = static_cast<int64_t>(std::fmod(x, 7.0f) + static_cast<float>(engine::Time::frameCount() % 7));
  if (slot == 0 && _unit) RefreshStamina();
  AnimateBonus();
}

void CUnitThumbView::OnDestroy() {
  if (QuadSpriteLoader) QuadSpriteLoader->Unload();
  QuadSpriteLoader.reset();
  // The loaders load different asset types, so they are cast to their common interface to share
  // one loop; either may be null.
  for (auto* loader : {static_cast<ILoadHelper*>(SkinFrameLoader.get()), static_cast<ILoadHelper*>(BonusIconLoader.get())})
    if (loader) loader->Unload();
  for (auto& l : skinSpriteLoaders_) l->Unload();
  if (IUI_Button* button = StaminaBtn.Get()) button->OnPressed.Remove(pressHandler_);
  // The tweens write to the view's images, so they must not outlive it.
  if (iconTween_) iconTween_->Kill();
  if (baseTween_) baseTween_->Kill();
}
