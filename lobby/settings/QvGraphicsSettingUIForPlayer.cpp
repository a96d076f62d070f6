/*
 * Connects the widgets of the graphics panel to the settings singleton and keeps the two in step.
 * Start wires the listeners while initFinished_ is still false, redraws once from the settings,
 * then opens the panel to input. A toggle change runs through OnMasterPresetToggleTurnOn, which
 * may ask first, and then SendOutSettingAndReceieveAndUpdateUI, which saves and redraws. A slider
 * change goes to OnSlider, which edits the settings' current preset in place and saves it.
 * _currentMasterQualityPresetCache holds the level on show and is set before its toggle is
 * switched, so that the toggle's own event is recognised and dropped.
 */
#include "lobby/settings/QvGraphicsSettingUIForPlayer.h"

#include <stdexcept>

#include "core/app/CGlobalManager.h"
#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/Transform.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

// Prefers the linked slider and falls back to one on the same object, so the field may stay empty.
// The value is reported even if the drag ended where it began; the panel's OnSlider discards an
// unchanged level.
void QvUISliderOnReleaseCallback::OnPointerUp(engine::PointerEventData&) {
  engine::Slider* s = slider.Get();
  if (!s) s = GetComponent<engine::Slider>();
  if (s) OnReleaseSlider.Invoke(s->value());
}

// spawnedGO is filled only after a successful Instantiate: enabling the object again makes no
// second copy, while a failed load or spawn is tried again at the next enable.
void QvSpawnPrefab_GraphicsSettingForPlayer::OnEnable() {
  if (spawnedGO) return;
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>(targetPrefabToSpawn);
  if (!tpl) {
    engine::Debug::LogError("[QvSpawnPrefab_GraphicsSettingForPlayer] no template " + targetPrefabToSpawn);
    return;
  }
  engine::GameObject* made = tpl->Instantiate(transform());
  if (!made) return;
  // Resets the local transform so that the copy sits on this object's origin, whatever the
  // template's root carries.
  made->transform()->localPosition({0.0f, 0.0f, 0.0f});
  made->transform()->localRotation(engine::Quaternion::identity());
  made->transform()->localScale({1.0f, 1.0f, 1.0f});
  spawnedGO = engine::Ref<engine::GameObject>(made);
}

// Slider positions are consecutive but the stored MSAA numbers are not (X8 is saved as 8 and must
// land on 3), so a cast would not do. Another value falls out of the switch and throws instead of
// showing a wrong position.
int32_t QvGraphicsSettingUIForPlayer::convertMSAA_1248Enum_To_0123SliderIndex(QvMSAAQuality msaa) {
  switch (msaa) {
    case QvMSAAQuality::Off: return 0;
    case QvMSAAQuality::X2: return 1;
    case QvMSAAQuality::X4: return 2;
    case QvMSAAQuality::X8: return 3;
  }
  throw std::logic_error("not implemented: " + enumnames::Text(msaa));
}

// Inverse of the conversion above, for 0 to 3 only. OnSlider checks that range first, so a slider
// event does not reach the throw.
QvMSAAQuality QvGraphicsSettingUIForPlayer::convertMSAA_0123SliderIndex_To_1248Enum(int32_t msaaSliderIndex) {
  switch (msaaSliderIndex) {
    case 0: return QvMSAAQuality::Off;
    case 1: return QvMSAAQuality::X2;
    case 2: return QvMSAAQuality::X4;
    case 3: return QvMSAAQuality::X8;
    default: break;
  }
  throw std::logic_error("not implemented");
}

void QvGraphicsSettingUIForPlayer::Start() {
  // The position in this list is cast to and from MasterQualityPreset, so the order must follow
  // the enum: Fast sits at 2, Standard at 3, Custom at 8.
  allMasterPresetToggleList = {fastestPresetToggle, veryFastPresetToggle, fastPresetToggle, standardPresetToggle,
                               highPresetToggle,    veryHighPresetToggle, highestPresetToggle, realHighestPresetToggle,
                               customPresetToggle};
  // The listeners hold this Ref and test it before use, since a widget or message box may still
  // call after the panel is gone.
  engine::Ref<QvGraphicsSettingUIForPlayer> self(this);
  // One level is on at a time; all are switched off before the first redraw.
  engine::ToggleGroup* group = nullptr;
  for (size_t i = 0; i < allMasterPresetToggleList.size(); ++i) {
    engine::Toggle* toggle = allMasterPresetToggleList[i].Get();
    if (!toggle) continue;
    // The group goes on the parent of the first toggle present, or on the panel if that toggle has
    // no parent; a group already there is reused. Switching off is allowed for now, so that the
    // loop can turn every toggle off.
    if (!group) {
      engine::GameObject* holder = toggle->transform()->parent() ? toggle->transform()->parent()->gameObject() : gameObject();
      group = holder->GetComponent<engine::ToggleGroup>();
      if (!group) group = holder->AddComponent<engine::ToggleGroup>();
      group->allowSwitchOff(true);
    }
    toggle->group(group);
    // Switched off before the listener is added, so this change does not reach the panel.
    toggle->isOn(false);
    const auto index = static_cast<int32_t>(i);
    toggle->onValueChanged.Add([self, index](bool) {
      if (self) self->OnMasterPresetToggleTurnOn(index);
    });
  }
  // Ranges are set before the listeners are added, so a value clamped to its new range is not
  // taken for the player's choice.
  auto setUp = [](engine::Slider* slider, float max) {
    if (!slider) return;
    slider->minValue(0.0f);
    slider->maxValue(max);
    slider->wholeNumbers(true);
  };
  setUp(fpsSlider.Get(), 7.0f);
  setUp(resolutionPresetSlider.Get(), 7.0f);
  setUp(MSAAPresetSlider.Get(), 3.0f);
  setUp(miscQualityPresetSlider.Get(), 7.0f);
  // The first argument of OnSlider selects the setting: 0 fps, 1 resolution, 2 MSAA, 3 misc
  // quality.
  if (fpsSlider) fpsSlider->onValueChanged.Add([self](float v) { if (self) self->OnSlider(0, v); });
  if (MSAAPresetSlider) MSAAPresetSlider->onValueChanged.Add([self](float v) { if (self) self->OnSlider(2, v); });
  if (miscQualityPresetSlider)
    miscQualityPresetSlider->onValueChanged.Add([self](float v) { if (self) self->OnSlider(3, v); });
  if (resolutionPresetSliderOnReleaseCallback)
    resolutionPresetSliderOnReleaseCallback->OnReleaseSlider.Add([self](float v) { if (self) self->OnSlider(1, v); });
  if (resetToDefaultButton)
    resetToDefaultButton->OnPressed.Add([self](IUI_Button*) {
      if (!self) return;
      Qv_GraphicsSettingForPlayer::Instance().ResetToDefaultQualityPresetByUI();
      self->GetCorrectCacheAndUpdateUIUsingCurrentCache();
    });

  Qv_GraphicsSettingForPlayer& settings = Qv_GraphicsSettingForPlayer::Instance();
  // Reads the settings anew at each call, so the two logs show whether the first redraw changed
  // the choice in force.
  auto logChoice = [&settings](const char* when) {
    const QvMasterAbstractGraphicsSettingPreset& c = settings.GetCurrent_QvMasterAbstractGraphicsSettingPreset();
    const std::string w(when);
    engine::Debug::Log("masterPreset " + w + ": " + enumnames::Text(settings.GetCurrent_MasterQualityPreset()));
    engine::Debug::Log("resolution " + w + ": " + enumnames::Text(c.resolution));
    engine::Debug::Log("MSAA " + w + ": " + enumnames::Text(c.MSAA));
    engine::Debug::Log("Fps " + w + ": " + enumnames::Text(c.fpsPreset));
    engine::Debug::Log("miscPreset " + w + ": " + enumnames::Text(c.miscQualityPreset));
  };
  logChoice("before");
  GetCorrectCacheAndUpdateUIUsingCurrentCache();
  logChoice("after");
  if (engine::Text* marker = recommendTex.Get()) {
    engine::Transform* t = marker->transform();
    const engine::Vector3 p = t->localPosition();
    // Standard is level 3 and needs no shift; Fast (2) gives (2 - 3) * 138.33333 = -138.33333, one
    // toggle to the left. The offset is added to the current position, so a second run would move
    // the marker again.
    const float offset = static_cast<float>(static_cast<int32_t>(settings.RecommendedDefault()) - 3) * kToggleSpacing;
    t->localPosition({p.x + offset, p.y, 0.0f});
  }
  // From here on one level must stay on. initFinished_ is set last because the redraw above
  // switches a toggle, and that event must not count as a choice.
  if (group) group->allowSwitchOff(false);
  initFinished_ = true;
}

void QvGraphicsSettingUIForPlayer::GetCorrectCacheAndUpdateUIUsingCurrentCache() {
  Qv_GraphicsSettingForPlayer& settings = Qv_GraphicsSettingForPlayer::Instance();
  // The cache must change before the toggle does: isOn(true) raises the toggle's event, and after
  // Start it is dropped only because its index already equals the cache.
  _currentMasterQualityPresetCache = settings.GetCurrent_MasterQualityPreset();
  const QvMasterAbstractGraphicsSettingPreset& c = settings.GetCurrent_QvMasterAbstractGraphicsSettingPreset();
  if (engine::Toggle* toggle = allMasterPresetToggleList[static_cast<size_t>(_currentMasterQualityPresetCache)].Get())
    toggle->isOn(true);
  engine::Debug::Log("turn " + enumnames::Text(_currentMasterQualityPresetCache) + " on");
  // The sliders show the choice without applying it again.
  if (MSAAPresetSlider)
    MSAAPresetSlider->SetValueWithoutNotify(static_cast<float>(convertMSAA_1248Enum_To_0123SliderIndex(c.MSAA)));
  // These three levels serve as slider positions directly; only MSAA needs the conversion.
  if (fpsSlider) fpsSlider->SetValueWithoutNotify(static_cast<float>(c.fpsPreset));
  if (resolutionPresetSlider) resolutionPresetSlider->SetValueWithoutNotify(static_cast<float>(c.resolution));
  if (miscQualityPresetSlider) miscQualityPresetSlider->SetValueWithoutNotify(static_cast<float>(c.miscQualityPreset));
  const bool custom = _currentMasterQualityPresetCache == MasterQualityPreset::Custom;
  for (engine::Slider* slider : {fpsSlider.Get(), resolutionPresetSlider.Get(), MSAAPresetSlider.Get(),
                                 miscQualityPresetSlider.Get()})
    if (slider) slider->interactable(custom);
  if (customPresetAreablackBlock) customPresetAreablackBlock->gameObject()->SetActive(!custom);
}

// Hands over the chosen level with the current preset, then reads both back, since a fixed level
// brings its own sub-levels: after Fast the sliders stand at 2, and MSAA at index 1.
void QvGraphicsSettingUIForPlayer::SendOutSettingAndReceieveAndUpdateUI() {
  Qv_GraphicsSettingForPlayer& settings = Qv_GraphicsSettingForPlayer::Instance();
  settings.SetAndSaveToTargetQualityPresetByUI(_currentMasterQualityPresetCache,
                                               &settings.GetCurrent_QvMasterAbstractGraphicsSettingPreset());
  GetCorrectCacheAndUpdateUIUsingCurrentCache();
}

void QvGraphicsSettingUIForPlayer::OnMasterPresetToggleTurnOn(int32_t index) {
  if (!initFinished_ || index < 0 || index > 8) return;
  engine::Toggle* toggle = allMasterPresetToggleList[static_cast<size_t>(index)].Get();
  // Turning one toggle on turns the former one off, and both raise this event. The isOn test drops
  // the one going off; the cache test drops a toggle the panel switched itself.
  if (!toggle || !toggle->isOn() || index == static_cast<int32_t>(_currentMasterQualityPresetCache)) return;
  const auto recommended = static_cast<int32_t>(Qv_GraphicsSettingForPlayer::Instance().RecommendedDefault());
  // With Standard (3) recommended and Fast (2) shown, High (4) asks but Standard does not. With
  // VeryHigh (5) shown, High does not ask either, as it is a step down. Custom has the largest
  // number without being a quality level, so it is excluded.
  const bool higher = index > recommended && index != static_cast<int32_t>(MasterQualityPreset::Custom) &&
                      index > static_cast<int32_t>(_currentMasterQualityPresetCache);
  if (!higher) {
    _currentMasterQualityPresetCache = static_cast<MasterQualityPreset>(index);
    SendOutSettingAndReceieveAndUpdateUI();
    return;
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  engine::Ref<QvGraphicsSettingUIForPlayer> self(this);
  // While the question is open the clicked toggle is already on, but the cache still holds the
  // former level. YES moves the cache and applies; another result switches the former toggle back
  // on, and its event is dropped because index and cache agree.
  auto answer = [self, index](CUI_MessageBox* box, CUI_MessageBox::Result result) {
    if (box) box->Dismiss();
    if (!self) return;
    if (result == CUI_MessageBox::Result::YES) {
      self->_currentMasterQualityPresetCache = static_cast<MasterQualityPreset>(index);
      self->SendOutSettingAndReceieveAndUpdateUI();
    } else if (engine::Toggle* shown =
                   self->allMasterPresetToggleList[static_cast<size_t>(self->_currentMasterQualityPresetCache)].Get()) {
      shown->isOn(true);
    }
  };
  if (!ui) {
    // Without the UI utility there is nobody to ask: the choice is not made.
    answer(nullptr, CUI_MessageBox::Result::NO);
    return;
  }
  ui->MessageBox(CLocalizationManager::GetString(std::vector<std::string>{"GraphicsSetting", "IfSetHigherThanRecommandWarning"}),
                 CUI_MessageBox::MessageBoxType::YES_NO, answer);
}

void QvGraphicsSettingUIForPlayer::OnSlider(int32_t which, float value) {
  const auto whole = static_cast<int32_t>(value);
  Qv_GraphicsSettingForPlayer& settings = Qv_GraphicsSettingForPlayer::Instance();
  // A reference to the settings' own preset: the assignments below change it at once, before the
  // save at the end. A value out of range or already in force returns early and saves nothing.
  QvMasterAbstractGraphicsSettingPreset& c = settings.GetCurrent_QvMasterAbstractGraphicsSettingPreset();
  switch (which) {
    case 0: {
      if (whole < 0 || whole > 7 || static_cast<int32_t>(c.fpsPreset) == whole) return;
      c.fpsPreset = static_cast<QvPresetLevel>(whole);
      engine::Debug::Log("onValueChanged! set fps to " + enumnames::Text(c.fpsPreset));
      break;
    }
    case 1: {
      if (whole < 0 || whole > 7 || static_cast<int32_t>(c.resolution) == whole) return;
      c.resolution = static_cast<QvPresetLevel>(whole);
      engine::Debug::Log("onValueChanged! set resolution to " + enumnames::Text(c.resolution));
      break;
    }
    case 2: {
      if (whole < 0 || whole > 3) return;
      const QvMSAAQuality msaa = convertMSAA_0123SliderIndex_To_1248Enum(whole);
      if (msaa == c.MSAA) return;
      c.MSAA = msaa;
      engine::Debug::Log("onValueChanged! set MSAA to " + enumnames::Text(c.MSAA));
      break;
    }
    default: {
      if (whole < 0 || whole > 7 || static_cast<int32_t>(c.miscQualityPreset) == whole) return;
      c.miscQualityPreset = static_cast<QvPresetLevel>(whole);
      engine::Debug::Log("onValueChanged! set miscQualityPreset to " + enumnames::Text(c.miscQualityPreset));
      break;
    }
  }
  // No redraw follows, since the moved slider already shows its value and the master level stays
  // as it was.
  settings.SetAndSaveToTargetQualityPresetByUI(_currentMasterQualityPresetCache, &c);
}

CLIENT_REGISTER_COMPONENT(QvUISliderOnReleaseCallback);
CLIENT_REGISTER_COMPONENT(QvSpawnPrefab_GraphicsSettingForPlayer);
CLIENT_REGISTER_COMPONENT(QvGraphicsSettingUIForPlayer);
