#include "battle/result/CBR_ExpViews.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/math/CMath.h"
#include "data/CB_Database_UnitData.h"
#include "data/CB_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "assets/CAssetResolver.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/assets/Asset.h"

CLIENT_REGISTER_COMPONENT(CBR_PlayerExpView);
CLIENT_REGISTER_COMPONENT(CBR_UnitIcon);
CLIENT_REGISTER_COMPONENT(CBR_UnitIconsView);
CLIENT_REGISTER_COMPONENT(CBR_FavorabilityController);

namespace {

template <class T>
T* PartOf(const engine::Component* owner, const char* path) {
  if (!owner || !owner->transform()) return nullptr;
  engine::Transform* t = owner->transform()->Find(path);
  if (!t) return nullptr;
  if constexpr (std::is_same_v<T, engine::GameObject>) return t->gameObject();
  else return t->gameObject()->GetComponent<T>();
}

void SetText(engine::Text* text, const std::string& value) {
  if (text && text->text() != value) text->text(value);
}

void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> OwnedUnit(const std::string& unitId) {
  if (!CGlobalManager::IsInstanceExist()) return nullptr;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto inventory = player ? player->UnitInventory() : nullptr;
  return inventory ? inventory->GetUnitByUnitId(unitId, true) : nullptr;
}

std::string UnitName(const std::string& unitId) {
  std::string name = CLocalizationManager::GetString(std::vector<std::string>{"Unit", unitId, "Name"});
  if (!name.empty()) return name;
  return unitId.rfind("_Unit_", 0) == 0 ? unitId.substr(6) : unitId;
}

// The canvas the view stands on: the popups it opens stand there too.
engine::Ref<engine::Transform> CanvasOf(const engine::Component* view) {
  engine::Transform* t = view ? view->transform() : nullptr;
  for (engine::Transform* at = t; at; at = at->parent())
    if (at->gameObject()->GetComponent<engine::Canvas>()) t = at;
  return engine::Ref<engine::Transform>(t);
}

// Shows a prepared popup until the player has closed it, then hides it.
engine::IEnumerator ShowUntilEnded(std::shared_ptr<IBR_LevelUpPopups::Popup> popup) {
  if (!popup) co_return;
  popup->Show(true, true);
  while (!popup->IsEnded()) co_yield nullptr;
  popup->Show(false, true);
}

// Out-cubic ease from a to b at t.
float OutCubic(float a, float b, float t) {
  const float u = t - 1.0f;
  return a + (b - a) * (u * u * u + 1.0f);
}

}  // namespace

// ---- player

engine::Text* CBR_PlayerExpView::TextAt(const char* path) const { return PartOf<engine::Text>(this, path); }

void CBR_PlayerExpView::SetLevelBefore(int32_t level, int32_t exp) {
  _playerLvBefore = level;
  _playerExpBefore = exp;
}

engine::IEnumerator CBR_PlayerExpView::SetLevelAfter(int32_t level, int32_t exp) {
  _playerLvAfter = level;
  _playerExpAfter = exp;
  if (level == _playerLvBefore) co_return;
  if (CGlobalManager::IsInstanceExist())
    if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
      auto params = CSON::New();
      params->SetString("b_role_level", std::to_string(_playerLvBefore));
      params->SetString("b_exp", std::to_string(_playerExpBefore));
      params->SetString("gain_exp", std::to_string(static_cast<int64_t>(exp) - _playerExpBefore));
      params->SetString("reason", "game");
      analytics->OnEvent(CAnalyticsEventType::PlayerLevelUp, params);
    }
  if (IBR_LevelUpPopups* popups = IBR_LevelUpPopups::Current()) co_yield popups->PreparePlayerLevelUp();
}

void CBR_PlayerExpView::SetPlayerLvExp(int32_t lv, int32_t exp, int32_t expGain) {
  SetText(TextAt("Lv"), std::to_string(lv));
  auto* bar = PartOf<engine::Image>(this, "Bar/Fill");
  // Game constants without a top level leave the level open.
  const int32_t top = CPlayerInfo::MaxAccountLevel();
  if (top <= 0 || lv < top) {
    SetText(TextAt("Gain"), expGain == 0 ? std::string() : "+" + std::to_string(expGain));
    const int32_t a = CPlayerInfo::GetTotalExplFromAccountLevel(lv);
    const int32_t b = CPlayerInfo::GetTotalExplFromAccountLevel(lv + 1);
    const int32_t span = b - a;
    if (bar) bar->fillAmount(span > 0 ? std::clamp(static_cast<float>(exp - a) / static_cast<float>(span), 0.0f, 1.0f) : 1.0f);
    SetText(TextAt("Exp"), std::to_string(exp - a) + " / " + std::to_string(span));
  } else {
    SetText(TextAt("Gain"), "");
    if (bar) bar->fillAmount(1.0f);
    SetText(TextAt("Exp"), CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "PlayerInfo", "ExpMax"}));
  }
}

engine::IEnumerator CBR_PlayerExpView::StartPlayerExpAnim() {
  int32_t now = _playerExpBefore;
  const int32_t diff = _playerExpAfter - now;
  while (now < _playerExpAfter) {
    if (_showPlayerLvUpInstantly) {
      now = _playerExpAfter;
    } else {
      const int32_t step = std::max(1, static_cast<int32_t>(engine::Time::deltaTime() / PlayerExpAnimLength * static_cast<float>(diff)));
      now = std::clamp(now + step, _playerExpBefore, _playerExpAfter);
    }
    SetPlayerLvExp(CPlayerInfo::GetAccountLevelFromTotalExp(now), now, now - _playerExpBefore);
    co_yield nullptr;
  }
  if (_playerLvBefore < _playerLvAfter) {
    CLog::Info("Result: player level " + std::to_string(_playerLvBefore) + " -> " + std::to_string(_playerLvAfter),
               "CBR_PlayerExpView");
    if (IBR_LevelUpPopups* popups = IBR_LevelUpPopups::Current()) {
      auto dismissed = std::make_shared<bool>(false);
      popups->PlayPlayerLevelUp(_playerLvBefore, _playerLvAfter, CanvasOf(this), [dismissed] { *dismissed = true; });
      while (!*dismissed) co_yield nullptr;
    }
  }
  _playerLvUpShown = true;
}

std::string CBR_PlayerExpView::LevelText() const {
  engine::Text* t = TextAt("Lv");
  return t ? t->text() : std::string();
}
std::string CBR_PlayerExpView::GainText() const {
  engine::Text* t = TextAt("Gain");
  return t ? t->text() : std::string();
}
std::string CBR_PlayerExpView::ExpText() const {
  engine::Text* t = TextAt("Exp");
  return t ? t->text() : std::string();
}
float CBR_PlayerExpView::BarFill() const {
  auto* bar = PartOf<engine::Image>(this, "Bar/Fill");
  return bar ? bar->fillAmount() : 0.0f;
}

// ---- one unit's icon

engine::Text* CBR_UnitIcon::TextAt(const char* path) const { return PartOf<engine::Text>(this, path); }
engine::GameObject* CBR_UnitIcon::ObjectAt(const char* path) const { return PartOf<engine::GameObject>(this, path); }

void CBR_UnitIcon::Set(int32_t index, const std::shared_ptr<CB_UnitData>& unitData, int32_t expfrom, int32_t expAdd,
                       int32_t favExpFrom, int32_t favExpAdd) {
  _favExpNow = _favExpFrom = static_cast<float>(favExpFrom);
  _favExpTo = static_cast<float>(favExpFrom + favExpAdd);
  _index = index;
  expNow = static_cast<float>(expfrom);
  expFrom = expfrom;
  expTo = expfrom + expAdd;
  _hasUnit = unitData != nullptr;
  int32_t level = 0;
  if (_hasUnit) {
    SetActive(ObjectAt("Wrap"), true);
    auto owned = OwnedUnit(unitData->m_id);
    // The unit's portrait; a scene without one keeps the unit's name there.
    if (auto* thumb = PartOf<CUnitThumbView>(this, "Wrap/Thumb")) {
      thumb->SetUnitData(unitData, owned, CUnitThumbView::EFrameSize::LARGE);
    } else {
      SetText(TextAt("Wrap/Thumb/Name"), UnitName(unitData->m_id));
    }
    SetText(TextAt("Wrap/ExpGain"), "");
    lvmax = owned ? owned->MaxLevel() : -1;
    level = CPlayerInfo::GetUnitLevelFromTotalExp(expFrom);
    SetText(TextAt("Wrap/Lv"), "Lv. " + std::to_string(level));
    _favLastLv = CPlayerInfo::GetFavorabilityLevelFromFavorability(favExpFrom);
    SetText(TextAt("Wrap/Favorability/Lv"), std::to_string(_favLastLv));
    ShowHeart(_favLastLv, true);
    Display(level, _favLastLv);
  } else {
    SetActive(ObjectAt("Wrap"), false);
    SetText(TextAt("Wrap/RemainExp"), "0");
    if (auto* bar = dynamic_cast<engine::RectTransform*>(PartOf<engine::Transform>(this, "Wrap/ExpBar")))
      bar->sizeDelta(engine::Vector2(0.0f, bar->sizeDelta().y));
  }
  SetText(TextAt("Wrap/ExpGain"), level == lvmax ? CLocalizationManager::GetString(std::vector<std::string>{
                                                       "Lobby", "TeamFormation", "TeamFormation", "MaxLevel"})
                                                 : "+0");
  SetActive(ObjectAt("Wrap/LvUpBtn"), false);
  BindButton();
}

void CBR_UnitIcon::BindButton() {
  engine::GameObject* go = ObjectAt("Wrap/LvUpBtn");
  auto* button = go ? go->GetComponent<CUI_UGUIButton>() : nullptr;
  // An icon copied from another starts with the other's button: its own is bound afresh.
  if (!button || boundButton_.Get() == button) return;
  boundButton_ = engine::Ref<CUI_UGUIButton>(button);
  buttonHandle_ = button->OnPressed.Add([this](IUI_Button*) { OnLvUpPressed(); });
}

void CBR_UnitIcon::OnLvUpPressed() {
  if (ShowLvUp) ShowLvUp(_index);
}

void CBR_UnitIcon::OnDestroy() {
  if (CUI_UGUIButton* button = boundButton_.Get()) button->OnPressed.Remove(buttonHandle_);
  boundButton_.Reset();
  buttonHandle_ = 0;
}

void CBR_UnitIcon::Display(int32_t level, int32_t favLevel) {
  const int32_t a = CPlayerInfo::GetTotalExplFromLevel(level);
  const int32_t b = CPlayerInfo::GetTotalExplFromLevel(level + 1);
  SetText(TextAt("Wrap/RemainExp"), CMath::toCommaString(b - static_cast<int32_t>(expNow)));
  const bool atMax = level == lvmax;
  float progress = atMax ? 1.0f : (b > a ? (expNow - static_cast<float>(a)) / static_cast<float>(b - a) : 1.0f);
  progress = std::clamp(progress, 0.0f, 1.0f);
  if (auto* bar = dynamic_cast<engine::RectTransform*>(PartOf<engine::Transform>(this, "Wrap/ExpBar"))) {
    // A full bar spans the groove drawn under it, as wide as the icon's layout makes it.
    auto* groove = dynamic_cast<engine::RectTransform*>(PartOf<engine::Transform>(this, "Wrap/ExpBarBase"));
    const float full = groove && groove->sizeDelta().x > 0.0f ? groove->sizeDelta().x : kBarWidth;
    bar->sizeDelta(engine::Vector2(progress * full, bar->sizeDelta().y));
  }
  const int32_t c = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(favLevel);
  const int32_t d = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(favLevel + 1);
  const float heart = favLevel == _favLvMax ? 1.0f : (d > c ? (_favExpNow - static_cast<float>(c)) / static_cast<float>(d - c) : 1.0f);
  if (CUI_UGUIAtlasSpriteAssigner* bar = FavorabilityHeartBarImage.Get())
    if (engine::Image* fill = bar->Target()) fill->fillAmount(std::clamp(heart, 0.0f, 1.0f));
  SetActive(ObjectAt("Wrap/RemainExp"), !atMax);
  SetActive(ObjectAt("Wrap/ExpBar/ExpTip"), !atMax);
}

void CBR_UnitIcon::ShowHeart(int32_t favLevel, bool withLight) {
  // The hearts' sprites are in the common atlas; the icons share one cache of it.
  static std::shared_ptr<CUI_SpriteAtlasCache> hearts;
  const auto show = [favLevel](CUI_UGUIAtlasSpriteAssigner* image, const std::string& prefix) {
    if (!image || prefix.empty()) return;
    if (!image->AtlasCache) {
      if (!hearts) hearts = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
      image->AtlasCache = hearts;
    }
    image->SetSpriteByName(prefix + std::to_string(favLevel));
  };
  show(FavorabilityHeartImage.Get(), HeartImagePrefix);
  show(FavorabilityHeartBarImage.Get(), HeartBarImagePrefix);
  if (withLight) show(FavorabilityHeartLightImage.Get(), HeartLightImagePrefix);
}

void CBR_UnitIcon::Play() {
  timer = timerMax = ExpAnimationDuration;
  _startedPlaying = true;
}

engine::IEnumerator CBR_UnitIcon::CoPlay() {
  Play();
  while (!_donePlaying) co_yield nullptr;
}

void CBR_UnitIcon::LateUpdate() {
  if (timer > 0.0f) {
    timer = std::max(0.0f, timer - engine::Time::deltaTime());
    const float t = timerMax > 0.0f ? (timerMax - timer) / timerMax : 1.0f;
    expNow = std::ceil(OutCubic(static_cast<float>(expFrom), static_cast<float>(expTo), t));
    _favExpNow = std::ceil(OutCubic(_favExpFrom, _favExpTo, t));
    const int32_t level = CPlayerInfo::GetUnitLevelFromTotalExp(static_cast<int32_t>(expNow));
    SetText(TextAt("Wrap/Lv"), "Lv. " + std::to_string(level));
    const int32_t fav = CPlayerInfo::GetFavorabilityLevelFromFavorability(static_cast<int32_t>(_favExpNow));
    if (engine::Animator* heart = FavorabilityAnim.Get()) heart->enabled(fav != _favLastLv);
    SetText(TextAt("Wrap/Favorability/Lv"), std::to_string(fav));
    ShowHeart(fav, false);
    Display(level, fav);
    SetText(TextAt("Wrap/ExpGain"),
            level == lvmax ? CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "TeamFormation", "MaxLevel"})
                           : "+" + std::to_string(static_cast<int32_t>(expNow) - expFrom));
    SetText(TextAt("Wrap/Favorability/Gain"), "+" + std::to_string(static_cast<int32_t>(_favExpNow - _favExpFrom)));
    SetActive(ObjectAt("Wrap/LvUpBtn"), CPlayerInfo::GetUnitLevelFromTotalExp(expFrom) < level);
    // The first icon ticks as it counts: every frame at first, thinning out as the count goes on.
    if (_index == 0 && !sfx.empty()) {
      const int32_t every = static_cast<int32_t>(1.0f + 5.0f * (timerMax - timer));
      if (every > 0 && engine::Time::frameCount() % every == 0 && CGlobalManager::IsInstanceExist())
        if (CAudioManager* audio = CGlobalManager::AudioManager())
          if (auto clip = CAssetResolver::Get(sfx)) {
            audio->PlaySFX(clip);
            ++_ticks;
          }
    }
  }
  if (timer <= 0.0f && _startedPlaying) {
    _startedPlaying = false;
    _donePlaying = true;
  }
}

bool CBR_UnitIcon::LvUpShown() const {
  engine::GameObject* o = ObjectAt("Wrap/LvUpBtn");
  return o && o->activeSelf();
}
std::string CBR_UnitIcon::LevelText() const {
  engine::Text* t = TextAt("Wrap/Lv");
  return t ? t->text() : std::string();
}
std::string CBR_UnitIcon::ExpGainText() const {
  engine::Text* t = TextAt("Wrap/ExpGain");
  return t ? t->text() : std::string();
}
float CBR_UnitIcon::BarWidth() const {
  auto* bar = dynamic_cast<engine::RectTransform*>(PartOf<engine::Transform>(this, "Wrap/ExpBar"));
  return bar ? bar->sizeDelta().x : 0.0f;
}
float CBR_UnitIcon::HeartFill() const {
  CUI_UGUIAtlasSpriteAssigner* bar = FavorabilityHeartBarImage.Get();
  engine::Image* fill = bar ? bar->Target() : nullptr;
  return fill ? fill->fillAmount() : 0.0f;
}

// ---- the icons

void CBR_UnitIconsView::CollectIcons() {
  UnitIcons.clear();
  engine::Transform* t = transform();
  if (!t) return;
  for (int32_t i = 0; i < t->childCount(); ++i)
    if (auto* icon = t->GetChild(i)->gameObject()->GetComponent<CBR_UnitIcon>()) UnitIcons.push_back(icon);
}

void CBR_UnitIconsView::FitIconsToRow(size_t shown) {
  // The cards are drawn as large as the row's width lets them stand side by side, so a small team
  // fills its panel and its figures read, and a full team still fits.
  auto* row = dynamic_cast<engine::RectTransform*>(transform());
  auto* first = UnitIcons.empty() ? nullptr : dynamic_cast<engine::RectTransform*>(UnitIcons.front()->transform());
  if (!row || !first || shown == 0) return;
  const float width = first->sizeDelta().x, rowWidth = row->rect().width;
  if (!(width > 0.0f) || !(rowWidth > 0.0f)) return;
  constexpr float kGap = 20.0f, kMostScale = 2.2f;
  const float n = static_cast<float>(shown);
  const float scale = std::clamp(rowWidth / (n * width + (n - 1.0f) * kGap), 1.0f, kMostScale);
  const float step = (width + kGap) * scale;
  // The row stands centred in its width.
  const float x0 = std::max(0.0f, 0.5f * (rowWidth - (n * step - kGap * scale)));
  const float y = first->anchoredPosition().y;
  for (size_t i = 0; i < UnitIcons.size(); ++i)
    if (auto* rt = dynamic_cast<engine::RectTransform*>(UnitIcons[i]->transform())) {
      rt->localScale(engine::Vector3(scale, scale, 1.0f));
      rt->anchoredPosition(engine::Vector2(x0 + step * static_cast<float>(i), y));
    }
}

void CBR_UnitIconsView::SetUnitsLevelBefore(const UnitIconsViewData& data) {
  _unitExpBefore.clear();
  _unitLevelBefore.clear();
  _unitFavExpBefore.clear();
  _unitFavLevelBefore.clear();
  for (size_t i = 0; i < data.TeamUnits.size(); ++i) {
    const CB_TeamUnitData& unit = data.TeamUnits[i];
    if (unit.m_OwnerShip != CPlayerInfo::EOwnership::SELF) continue;
    if (data.shouldGetInvUnit) {
      auto owned = OwnedUnit(unit.m_unitId);
      if (!owned) continue;
      const CUnitLevel level = owned->GetLevel();
      _unitLevelBefore.push_back(level.m_UnitLevel);
      _unitExpBefore.push_back(owned->TotalExp());
      _unitFavLevelBefore.push_back(level.m_FavorabilityLevel);
      _unitFavExpBefore.push_back(owned->Favorability());
    } else {
      // Lists shorter than the team give zeros for the places they lack.
      auto at = [i](const std::vector<int32_t>& list) { return i < list.size() ? list[i] : 0; };
      _unitLevelBefore.push_back(at(data.unitLevelBefore));
      _unitExpBefore.push_back(at(data.unitExpBefore));
      _unitFavLevelBefore.push_back(at(data.unitFavLevelBefore));
      _unitFavExpBefore.push_back(at(data.unitFavExpBefore));
    }
  }
}

engine::IEnumerator CBR_UnitIconsView::SetUnitIcons(UnitIconsViewData data) {
  CollectIcons();
  const size_t units = data.TeamUnits.size();
  while (!UnitIcons.empty() && UnitIcons.size() < units) {
    engine::GameObject* first = UnitIcons.front()->gameObject();
    engine::GameObject* copy = engine::Object::Instantiate(first, first->transform()->parent());
    if (!copy) break;
    copy->transform()->localRotation(engine::Quaternion::identity());
    copy->transform()->localScale(engine::Vector3::one());
    auto* icon = copy->GetComponent<CBR_UnitIcon>();
    if (!icon) break;
    // The icons stand in a row, each its own width and a small gap after the one before.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(copy->transform()))
      if (auto* firstRt = dynamic_cast<engine::RectTransform*>(first->transform())) {
        const float step = firstRt->sizeDelta().x > 0.0f ? firstRt->sizeDelta().x + 20.0f : 300.0f;
        rt->anchoredPosition(engine::Vector2(firstRt->anchoredPosition().x + step * static_cast<float>(UnitIcons.size()),
                                             firstRt->anchoredPosition().y));
      }
    UnitIcons.push_back(icon);
  }
  FitIconsToRow(units);
  for (size_t i = units; i < UnitIcons.size(); ++i) UnitIcons[i]->Set(static_cast<int32_t>(i), nullptr, 0, 0, 0, 0);
  _levelUpPanel.clear();
  for (size_t j = 0; j < units && j < UnitIcons.size(); ++j) {
    const std::string unitId = data.TeamUnits[j].m_unitId;
    auto owned = OwnedUnit(unitId);
    if (!owned || j >= _unitExpBefore.size()) continue;
    // The unit as it is dressed: the portrait takes the skins and frames it wears.
    std::shared_ptr<CB_UnitData> record =
        CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unitId, &owned->AccessoryIds, nullptr, false);
    UnitIcons[j]->Set(static_cast<int32_t>(j), record, _unitExpBefore[j], owned->TotalExp() - _unitExpBefore[j],
                      _unitFavExpBefore[j], owned->Favorability() - _unitFavExpBefore[j]);
    engine::Ref<CBR_UnitIconsView> self(this);
    UnitIcons[j]->ShowLvUp = [self](int32_t index) {
      if (CBR_UnitIconsView* view = self.Get()) view->StartCoroutine(view->ShowLevelUp(index));
    };
    std::shared_ptr<IBR_LevelUpPopups::Popup> popup;
    const int32_t levelNow = owned->GetLevel().m_UnitLevel;
    if (levelNow != _unitLevelBefore[j])
      if (IBR_LevelUpPopups* popups = IBR_LevelUpPopups::Current()) {
        auto slot = std::make_shared<std::shared_ptr<IBR_LevelUpPopups::Popup>>();
        co_yield popups->Prepare(IBR_LevelUpPopups::Kind::UnitLevel, unitId, _unitLevelBefore[j], levelNow, CanvasOf(this), slot);
        popup = *slot;
      }
    _levelUpPanel.push_back(std::move(popup));
  }
}

engine::IEnumerator CBR_UnitIconsView::ShowLevelUp(int32_t index) {
  std::shared_ptr<IBR_LevelUpPopups::Popup> popup =
      index >= 0 && static_cast<size_t>(index) < _levelUpPanel.size() ? _levelUpPanel[static_cast<size_t>(index)] : nullptr;
  engine::Debug::Log(std::string("ShowLevelUp == null ") + (popup ? "False" : "True"));
  co_yield ShowUntilEnded(std::move(popup));
}

engine::IEnumerator CBR_UnitIconsView::PlayUnitIconsAnimation(UnitIconsViewData data) {
  _done = false;
  std::vector<engine::Coroutine> running;
  for (size_t i = 0; i < data.TeamUnits.size() && i < UnitIcons.size(); ++i) running.push_back(StartCoroutine(UnitIcons[i]->CoPlay()));
  for (const auto& task : running)
    while (!task.IsDone()) co_yield nullptr;
  co_yield engine::WaitForSeconds(1.5f);
  _done = true;
  CLog::Debug("Done PlayUnitIconsAnimation", "CBR_UnitIconsView");
}

// ---- favourability

engine::IEnumerator CBR_FavorabilityController::Setup(std::vector<CB_TeamUnitData> teamUnits) {
  _units = std::move(teamUnits);
  _levelUps.clear();
  _levelUpPanels.clear();
  _itemGains.clear();
  for (const CB_TeamUnitData& unit : _units) {
    const int32_t before = unit.m_UnitLevel.m_FavorabilityLevel;
    auto owned = OwnedUnit(unit.m_unitId);
    const int32_t after = owned ? CPlayerInfo::GetFavorabilityLevelFromFavorability(owned->Favorability()) : before;
    if (before >= after) continue;
    _levelUps.push_back({unit.m_unitId, before, after});
    std::shared_ptr<IBR_LevelUpPopups::Popup> popup;
    if (IBR_LevelUpPopups* popups = IBR_LevelUpPopups::Current()) {
      auto slot = std::make_shared<std::shared_ptr<IBR_LevelUpPopups::Popup>>();
      co_yield popups->Prepare(IBR_LevelUpPopups::Kind::Favorability, unit.m_unitId, before, after, CanvasOf(this), slot);
      popup = *slot;
    }
    _levelUpPanels.push_back(std::move(popup));
    if (auto row = CDatabase::Unit().GetData(unit.m_unitId))
      for (const auto& item : row->GetItemsWhenFavorabilityLevelUp(before, after))
        _itemGains.push_back({item.ItemId, item.Type, item.Quantity});
  }
}

engine::IEnumerator CBR_FavorabilityController::PlayAnimation() {
  for (size_t i = 0; i < _levelUps.size(); ++i) {
    const LevelUp& up = _levelUps[i];
    CLog::Info("Result: favourability of " + up.unitId + " " + std::to_string(up.before) + " -> " + std::to_string(up.after),
               "CBR_FavorabilityController");
    if (i < _levelUpPanels.size()) co_yield ShowUntilEnded(_levelUpPanels[i]);
  }
  co_yield engine::WaitForSeconds(0.5f);
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!_itemGains.empty() && ui) {
    std::vector<CUI_Utility::CItemGetDisplay_ItemShow> shows;
    for (const ItemGain& gain : _itemGains) {
      CUI_Utility::CItemGetDisplay_ItemShow show;
      show.ItemId = gain.ItemId;
      show.Type = static_cast<CUI_Utility::CItemGetDisplay_ItemShow::EItemType>(gain.Type);
      show.Quantity = gain.Quantity;
      shows.push_back(show);
    }
    auto finished = std::make_shared<bool>(false);
    ui->ShowItemGetDisplay(std::move(shows), true, [finished](bool) { *finished = true; });
    while (!*finished) co_yield nullptr;
  }
  _allShown = true;
}
