/*
 * Runs the opening of an ultimate as two cooperating coroutines: a sequence step that gathers the
 * unit's picture and name, and a template controller that draws them for a set time. RunImpl
 * copies the template, calls Init, subscribes to OnFinish, calls StartNow and yields until Play
 * reports its end. Play switches on the HUD's cut-in mode and the blur but does not undo them, so
 * that falls to what follows the cut-in. Both coroutines hold their object through an engine::Ref,
 * as it may be destroyed while they wait. Preloading works on a separate copy with its own
 * clean-up.
 */
#include "battle/animation/QvCharUltCutin.h"

#include <algorithm>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/animation/CB_AnimationSequenceUtility.h"
#include "battle/animation/CB_AnimationSequence_CharRender.h"
#include "battle/hud/CBUI_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_Skill.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/CB_UnitAssetResources.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/popups/CUI_Utility.h"

// ---- the 2D cut-in ----

float QvCharUlt2DHeadCutInPrefabController::OrthographicSizeFor(float screenAspect) {
  // The negated test also catches NaN, so an unusable aspect counts as 16:9 and the division below
  // is never by zero.
  if (!(screenAspect > 0.0f)) screenAspect = 16.0f / 9.0f;
  // The result times the aspect is 960 on each screen, which fixes the visible width: 16:9 gives
  // 540, 4:3 gives 720 and 2:1 gives 480.
  return (16.0f / 9.0f) / screenAspect * 540.0f;
}

// A missing text counts as width 0, which Init turns into full scale and an arrow shift of just
// 125.
float QvCharUlt2DHeadCutInPrefabController::FindTextMeshWidth(engine::Text* text) {
  return text ? text->preferredWidth() : 0.0f;
}

void QvCharUlt2DHeadCutInPrefabController::FullEnable() {
  if (visual) visual->SetActive(true);
  if (cam && cam->gameObject()) cam->gameObject()->SetActive(true);
}

void QvCharUlt2DHeadCutInPrefabController::FullDisable() {
  if (visual) visual->SetActive(false);
  if (cam && cam->gameObject()) cam->gameObject()->SetActive(false);
}

void QvCharUlt2DHeadCutInPrefabController::PreloadAllAssetsToMemory() {
  if (cam) cam->depth(-1e10f);
  FullEnable();
}

// Prepares a copy for showing and leaves it hidden, so StartNow has to follow. The arrow shift
// builds on the current position, so call this once per copy: a second call would move the arrow
// further out.
void QvCharUlt2DHeadCutInPrefabController::Init(std::shared_ptr<const engine::Sprite> picture, const std::string& name,
                                                bool isEnemy, engine::Vector3 relativePosition,
                                                engine::Vector3 relativeEulerAngles, engine::Vector3 relativeScale) {
  if (charRenderer) charRenderer->sprite(picture);
  if (shadowRenderer) shadowRenderer->sprite(picture);
  if (charSkillText) charSkillText->text(name);
  // Measured after the text is set, because the arrow and the scale below both depend on this
  // name's width.
  const float w = FindTextMeshWidth(charSkillText.Get());
  if (engine::Transform* arrow = leftArrow.Get()) {
    engine::Vector3 p = arrow->localPosition();
    // Longer names push the arrow further left: a width of 400 moves it by -340 - 125 = -465.
    p.x = p.x + w * -0.85f - 125.0f;
    arrow->localPosition(p);
  }
  if (engine::Transform* t = charSpriteLocalTransformEdit.Get()) {
    t->localPosition(relativePosition);
    t->localRotation(engine::Quaternion::Euler(relativeEulerAngles));
    t->localScale(relativeScale);
  }
  if (engine::Transform* t = textScaleRoot.Get()) {
    // Names are shrunk but not enlarged: width 1600 gives 0.75, while 600 would give 2 and is
    // capped at 1. The test on w avoids dividing by zero.
    const float s = w > 0.0f ? std::min(1.0f, kMaxNameWidth / w) : 1.0f;
    t->localScale(engine::Vector3(s, s, s));
  }
  if (engine::Camera* c = cam.Get()) {
    const int32_t height = engine::Screen::height();
    // A height of 0 gives aspect 0, which OrthographicSizeFor replaces with 16:9.
    const float aspect = height > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(height) : 0.0f;
    c->orthographic(true);
    c->orthographicSize(OrthographicSizeFor(aspect));
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // The font is swapped before the material is built, since the material's main texture is named
  // after the font in use at that point.
  if (charSkillText && ui && ui->FontBold) charSkillText->font(ui->FontBold);
  if (engine::Renderer* r = textMeshRenderer.Get()) {
    auto material = (isEnemy ? redTextMeshMat : blueTextMeshMat).Make();
    if (!material) material = std::make_shared<engine::Material>();
    if (charSkillText && charSkillText->font()) material->SetTexture("_MainTex", charSkillText->font()->name());
    r->sharedMaterial(material);
  }
  // Only the enemy side is repainted; otherwise the sprites already set on the template stay.
  if (isEnemy) {
    auto assign = [](const std::vector<engine::Ref<engine::SpriteRenderer>>& list, const std::string& sprite) {
      for (const auto& r : list)
        if (r) r->sprite(std::make_shared<engine::Sprite>(engine::Sprite{sprite}));
    };
    assign(redBGAssignList, redBG);
    assign(redFlareLineAssignList, redFlareLine);
    assign(redArrowAssignList, redArrow);
  }
  FullDisable();
}

void QvCharUlt2DHeadCutInPrefabController::StartNow() {
  FullEnable();
  playing_ = true;
  StartCoroutine(Play(engine::Ref<QvCharUlt2DHeadCutInPrefabController>(this)));
}

engine::IEnumerator QvCharUlt2DHeadCutInPrefabController::Play(engine::Ref<QvCharUlt2DHeadCutInPrefabController> self) {
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) {
    ui->SetCutInMode(true);
    ui->ShowFieldUI(false);
  }
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, engine::Color(0.5f, 0.5f, 0.5f, 0.5f));
  float t = 0.0f;
  while (t < self->duration) {
    t += engine::Time::deltaTime();
    // Real-time speed whatever the battle's time scale (a scale of 0 holds the clip still).
    const float scale = engine::Time::timeScale();
    // At a time scale of 0.5 the animator runs at 2, which cancels out to normal speed.
    if (engine::Animator* a = self->animator.Get()) a->speed(scale > 0.0f ? 1.0f / scale : 0.0f);
    co_yield nullptr;
    // If the object was destroyed during the yield, OnFinish is not raised, which is why RunImpl
    // also watches its own reference to the cut-in.
    if (!self) co_return;
    // No time passes while the battle is paused: the cut-in still ends within its length of real time.
    if (engine::Time::timeScale() <= 0.0f) t += engine::Time::unscaledDeltaTime();
  }
  // Cleared before the event, so a listener that asks Playing() gets false. The visual is switched
  // off only after the listeners have run.
  self->playing_ = false;
  self->OnFinish.Invoke();
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->ShowFieldUI(true);
  self->FullDisable();
}

// ---- the step ----

QvCharUltCutinSeqStarter::CCutinData QvCharUltCutinSeqStarter::ReadCutinData(const CSON& param) {
  CCutinData d;
  const std::string mode = param.GetString("CutinNameMode", "");
  if (!mode.empty()) {
    // A missing mode keeps FIRST_SKILL, whereas an unknown one becomes -1, which matches no case
    // in CutinName and so gives an empty name.
    if (auto v = enumnames::Parse<ECutinNameMode>(mode)) d.CutinNameMode = *v;
    else d.CutinNameMode = static_cast<ECutinNameMode>(-1);
  }
  if (auto list = param.GetArray("CutinNameLocalizationIds"))
    for (const auto& e : list->Elements())
      if (e) d.CutinNameLocalizationIds.push_back(e->String().value_or(std::string()));
  return d;
}

bool QvCharUltCutinSeqStarter::PlaysCinematic(const CSON& param) {
  // A missing flag counts as true, so empty parameters follow the player's setting; with the flag
  // false the setting is not read.
  if (param.GetBoolean("AllowSkipCutinAnim", true)) return CPlayerSetting::GameSetting::PlayCharActiveCutinAnim();
  return true;
}

std::string QvCharUltCutinSeqStarter::CutinName(const CCutinData& data, const CB_DriverPtr& driver) {
  switch (data.CutinNameMode) {
    case ECutinNameMode::LOCALIZATION_IDS:
      return CLocalizationManager::GetString(data.CutinNameLocalizationIds);
    // Goes from the running action node to its card and on to the database row; a gap at any link
    // gives an empty name.
    case ECutinNameMode::CURRENT_ACTION: {
      auto node = driver ? driver->ActionNode() : nullptr;
      auto card = node && node->actionContainer ? node->actionContainer->m_actionData : nullptr;
      auto row = card ? CDatabase::Action().GetData(card->RowId()) : nullptr;
      return row && row->m_desc ? row->m_desc->m_cutinName() : std::string();
    }
    case ECutinNameMode::FIRST_SKILL: {
      auto unit = driver ? driver->UnitAfter() : nullptr;
      if (!unit) return std::string();
      for (const auto& skill : unit->m_skill) {
        auto row = skill ? CDatabase::Action().GetData(skill->Actionid) : nullptr;
        // The first entry whose row is a SKILL decides, even when it has no description and the
        // name stays empty. Null skills and rows of other categories are passed over.
        if (row && row->m_category == EActionCategory::SKILL) return row->m_desc ? row->m_desc->m_cutinName() : std::string();
      }
      return std::string();
    }
  }
  return std::string();
}

engine::IEnumerator QvCharUltCutinSeqStarter::Run(const CB_DriverPtr& driver) {
  // RunImpl is static and takes the driver by value because its frame outlives this call: a
  // reference to the driver could dangle, and the Ref can be tested after a yield.
  return RunImpl(engine::Ref<QvCharUltCutinSeqStarter>(this), driver);
}

engine::IEnumerator QvCharUltCutinSeqStarter::RunImpl(engine::Ref<QvCharUltCutinSeqStarter> self, CB_DriverPtr driver) {
  auto unit = driver ? driver->UnitAfter() : nullptr;
  std::shared_ptr<CB_UnitAsset> unitAsset = unit ? unit->UnitAsset() : nullptr;
  // A unit whose record has not looked its presentation up yet.
  if (!unitAsset && unit && unit->unitData) unitAsset = unit->unitData->UnitAsset();
  std::shared_ptr<CSpriteAsset> picture = unitAsset ? unitasset::FullSpriteAsset(*unitAsset) : nullptr;
  std::shared_ptr<CSON> param = driver ? driver->AnimationParam() : nullptr;
  // Empty parameters make the readers below use their defaults: the first skill's name and the
  // player's cinematic setting.
  if (!param) param = std::make_shared<CSON>();
  // A picture can only have come from a unit, so unit is non-null inside this block.
  if (self->play2DCutin && picture) {
    auto tpl = CB_AnimationSequenceUtility::FindTemplate(self->charUlt2DHeadCutinPrefabController.id);
    engine::GameObject* copy = tpl ? tpl->Instantiate() : nullptr;
    auto* cutin = copy ? copy->GetComponent<QvCharUlt2DHeadCutInPrefabController>() : nullptr;
    if (cutin) {
      self->charUlt2DHeadPrefab = engine::Ref<QvCharUlt2DHeadCutInPrefabController>(cutin);
      const CSpriteAsset::PointTransform point = picture->GetPointTransform(CUTIN_POINT);
      const std::string name = CutinName(ReadCutinData(*param), driver);
      cutin->Init(picture->Image, name, unit->m_team == EB_Team::Enemy, point.Position, point.Rotation, point.Scale);
      engine::Debug::Log("[Animation] the 2D cut-in of unit " + std::to_string(unit->m_id) + " shows \"" + name + "\"");
      // Shared, because the listener stays on the cut-in's event and may outlive this coroutine's
      // frame. It is added before StartNow, so even a very short cut-in cannot end unheard.
      auto finished = std::make_shared<bool>(false);
      cutin->OnFinish.Add([finished] { *finished = true; });
      cutin->StartNow();
      engine::Ref<QvCharUlt2DHeadCutInPrefabController> ref(cutin);
      // Ends with the cut-in's own length; a cut-in removed early ends the wait too.
      while (!*finished && ref) co_yield nullptr;
      if (!self) co_return;
    } else if (copy) {
      // A copy without the controller component cannot be shown, so it is removed and the step
      // goes on as if it had no 2D cut-in.
      engine::Object::Destroy(copy);
    }
  }
  CB_UnitView* view = ViewOfUnit(unit);
  engine::Ref<CB_UnitView> viewRef(view);
  if (PlaysCinematic(*param)) {
    CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::CAMERA_CUTIN_ANIM_START, "", nullptr);
    // A frame passes before the voice and the teardown, so the view and this step are both tested
    // again.
    co_yield nullptr;
    if (viewRef) viewRef->PlayRandomVoiceByID(ULT_VOICE, true);
    // This destroys the step's own object too, so nothing may use self afterwards; the other
    // branch removes just the 2D copy.
    if (self) self->DestroyAllAsset();
    co_return;
  }
  CB_AnimationSequence::SetTimePhase(driver, CB_AnimationSequence::TimePhase::START, "", nullptr);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.0f);
  // Leaving cut-in mode does not bring the HUD back, and no cinematic follows to do it: without
  // this the HUD stayed put away through the rest of the unit's turn.
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) {
    ui->SetCutInMode(false);
    ui->ShowAllUI(true);
  }
  if (viewRef) viewRef->PlayRandomVoiceByID(ULT_VOICE, true);
  // The hidden 2D copy has no further use.
  if (self->charUlt2DHeadPrefab) engine::Object::Destroy(self->charUlt2DHeadPrefab->gameObject());
  self->charUlt2DHeadPrefab.Reset();
}

void QvCharUltCutinSeqStarter::DestroyAllAsset() {
  if (charUlt2DHeadPrefab) engine::Object::Destroy(charUlt2DHeadPrefab->gameObject());
  charUlt2DHeadPrefab.Reset();
  if (gameObject()) engine::Object::Destroy(gameObject());
}

// Switches on a copy separate from the one RunImpl shows. Only the latest copy is remembered, so a
// preload needs its clean-up before the next one.
void QvCharUltCutinSeqStarter::PreloadAllAssetsToMemory() {
  auto tpl = CB_AnimationSequenceUtility::FindTemplate(charUlt2DHeadCutinPrefabController.id);
  engine::GameObject* copy = tpl ? tpl->Instantiate() : nullptr;
  if (!copy) return;
  preloadCharUlt2DHeadPrefabGO = engine::Ref<engine::GameObject>(copy);
  if (auto* c = copy->GetComponent<QvCharUlt2DHeadCutInPrefabController>()) c->PreloadAllAssetsToMemory();
}

void QvCharUltCutinSeqStarter::CleanUpEverythingSpawnedInPreloadPhase() {
  if (preloadCharUlt2DHeadPrefabGO) engine::Object::Destroy(preloadCharUlt2DHeadPrefabGO.Get());
  preloadCharUlt2DHeadPrefabGO.Reset();
}

// ---- authoring ----

void QvCharUlt2DHeadCutInPrefabController_SetSpriteAssetDriver::Start() {
  auto* cutin = GetComponent<QvCharUlt2DHeadCutInPrefabController>();
  if (!cutin) return;
  // Called once, outside the loop, because each call would shift the arrow again.
  cutin->Init(nullptr, "NoCharSkillName!", false, engine::Vector3(), engine::Vector3(), engine::Vector3::one());
  // The lambda captures nothing: its parameters are copied into the coroutine's frame, while
  // captures would die with the temporary lambda at the end of this statement. waitTime is
  // therefore read once, and later changes to it have no effect.
  StartCoroutine([](engine::Ref<QvCharUlt2DHeadCutInPrefabController> c, float wait) -> engine::IEnumerator {
    while (c) {
      c->StartNow();
      // A wait of 0 or less becomes one second, so the cut-in is not restarted on each frame.
      co_yield engine::WaitForSeconds(wait > 0.0f ? wait : 1.0f);
    }
  }(engine::Ref<QvCharUlt2DHeadCutInPrefabController>(cutin), waitTime));
}

CLIENT_REGISTER_COMPONENT(QvCharUlt2DHeadCutInPrefabController);
CLIENT_REGISTER_COMPONENT(QvCharUltCutinSeqStarter);
CLIENT_REGISTER_COMPONENT(QvCharUlt2DHeadCutInPrefabController_SetSpriteAssetDriver);
CLIENT_REGISTER_COMPONENT(Qv_SaveCurrentTransformToSpriteAssetButton);
CLIENT_REGISTER_COMPONENT(QvCharUlt2DHeadCutInPrefab_SaveCurrentToSpriteAssetButton);
