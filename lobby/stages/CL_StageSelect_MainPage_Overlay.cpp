/*
 * Turns the difficulty ring, keeps its marks in step with the chosen level and slides it in and
 * out beside the stage lists. Button presses and outside callers both go through SetLevelName,
 * which stores the level, raises OnLevelNameChanged on a change, then turns the ring and switches
 * the marks. Show handles the slide alone and leaves the level as it is. Both call Bind first, so
 * either may run before Awake.
 */
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_MainPage_Overlay);

void CL_StageSelect_MainPage_Overlay::Listener::Follow(CL_StageSelect_MainPage_Overlay* switcher,
                                                      std::function<void(EStageLevelName)> onChanged) {
  // Following the same ring again keeps the handler of the first call, and the new onChanged is
  // dropped.
  if (heard_.Get() == switcher) return;
  Release();
  heard_ = engine::Ref<CL_StageSelect_MainPage_Overlay>(switcher);
  if (switcher) handler_ = switcher->OnLevelNameChanged.Add(std::move(onChanged));
}

void CL_StageSelect_MainPage_Overlay::Listener::Release() {
  // A ring that is already gone has nothing to unsubscribe from; the fields are cleared either
  // way, so a second Release does nothing.
  if (CL_StageSelect_MainPage_Overlay* old = heard_.Get()) old->OnLevelNameChanged.Remove(handler_);
  heard_.Reset();
  handler_ = 0;
}

namespace {
void SetActive(const engine::Ref<engine::GameObject>& g, bool active) {
  if (engine::GameObject* x = g.Get()) x->SetActive(active);
}
constexpr float kHiddenX = 1000.0f;
}  // namespace

// The four levels stand a quarter turn apart. An empty result tells SetLevelName to leave the ring
// at its present angle.
std::optional<float> CL_StageSelect_MainPage_Overlay::Angle(EStageLevelName level) {
  switch (level) {
    case EStageLevelName::NORMAL: return 0.0f;
    case EStageLevelName::HARD: return 90.0f;
    case EStageLevelName::LUNATIC: return 180.0f;
    case EStageLevelName::SIDE_QUEST: return 270.0f;
    default: return std::nullopt;
  }
}

void CL_StageSelect_MainPage_Overlay::Bind() {
  // The flag is set before anything is wired, so each press handler is added once however often
  // Show or SetLevelName call in. References that are already assigned are kept, and a button
  // whose path is missing stays empty, which the later code checks for.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!rotationRingWrap) rotationRingWrap = engine::Ref<engine::Transform>(root->Find("Ring"));
  if (!decoWrapTrans) decoWrapTrans = engine::Ref<engine::Transform>(root->Find("Deco"));
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(normalBtn, "Ring/Normal");
  button(hardBtn, "Ring/Hard");
  button(lunaticBtn, "Ring/Lunatic");
  button(SwitchMainState, "Deco/SwitchToSide");
  button(SwitchSideState, "Deco/SwitchToMain");
  TemplateViews::BindObject(sideQuestIcon, root, "Ring/SideQuest");
  TemplateViews::BindObject(normalRoll, root, "Deco/NormalRoll");
  TemplateViews::BindObject(hardRoll, root, "Deco/HardRoll");
  TemplateViews::BindObject(lunaticRoll, root, "Deco/LunaticRoll");
  TemplateViews::BindObject(sideQuestRoll, root, "Deco/SideQuestRoll");
  TemplateViews::BindObject(normalBar, root, "Deco/NormalBar");
  TemplateViews::BindObject(hardBar, root, "Deco/HardBar");
  TemplateViews::BindObject(lunaticBar, root, "Deco/LunaticBar");
  TemplateViews::BindObject(sideQuestBar, root, "Deco/SideQuestBar");
  engine::Ref<CL_StageSelect_MainPage_Overlay> self(this);
  // The level is passed as a function and worked out at the press, not here. SwitchSideState needs
  // this: leaving HARD for the side quests and pressing it gives HARD, whatever the value was when
  // the buttons were bound.
  auto on = [self](engine::Ref<IUI_Button>& ref, auto level) {
    if (IUI_Button* b = ref.Get())
      b->OnPressed.Add([self, level](IUI_Button*) {
        if (CL_StageSelect_MainPage_Overlay* o = self.Get()) o->SetLevelName(level(*o), true);
      });
  };
  on(normalBtn, [](const CL_StageSelect_MainPage_Overlay&) { return EStageLevelName::HARD; });
  on(hardBtn, [](const CL_StageSelect_MainPage_Overlay&) { return EStageLevelName::LUNATIC; });
  on(lunaticBtn, [](const CL_StageSelect_MainPage_Overlay&) { return EStageLevelName::NORMAL; });
  on(SwitchMainState, [](const CL_StageSelect_MainPage_Overlay&) { return EStageLevelName::SIDE_QUEST; });
  on(SwitchSideState, [](const CL_StageSelect_MainPage_Overlay& o) { return o._lastNonSideLevelName; });
}

void CL_StageSelect_MainPage_Overlay::Show(bool show, bool anim) {
  Bind();
  // Stored before the slides start, because the end of a hiding slide reads it to learn whether
  // the ring has been asked back meanwhile.
  shown_ = show;
  const engine::Vector3 to{show ? 0.0f : kHiddenX, 0.0f, 0.0f};
  engine::Ref<CL_StageSelect_MainPage_Overlay> self(this);
  for (engine::Transform* t : {rotationRingWrap.Get(), decoWrapTrans.Get()}) {
    if (!t) continue;
    engine::TweenManager::Kill(t);
    // Slid aside, the ring still stands inside the area beside the lists, where the pages opened
    // from them (the stage detail) lie: once it is off it is switched off, and on again to come.
    if (show) t->gameObject()->SetActive(true);
    if (anim) {
      engine::Ref<engine::Transform> held(t);
      auto tween = engine::DOLocalMove(t, to, 0.4f);
      if (!show)
        tween->OnComplete([self, held] {
          // Both objects may be gone after the 0.4 seconds, so they are looked up again through
          // their references.
          CL_StageSelect_MainPage_Overlay* o = self.Get();
          if (engine::Transform* x = held.Get(); o && x && !o->shown_) x->gameObject()->SetActive(false);
        });
    } else {
      t->localPosition(to);
      if (!show) t->gameObject()->SetActive(false);
    }
  }
}

// The angle is kept in a field as well, since the tween starts from it. Going from 270 to 0
// therefore runs back through 180 and does not go on to 360.
void CL_StageSelect_MainPage_Overlay::RingAngle(float angle) {
  ringAngle_ = angle;
  if (engine::Transform* ring = rotationRingWrap.Get()) ring->localEulerAngles({0.0f, 0.0f, angle});
}

// Squeezes the mark at once, waits 0.1 s, stretches it for 0.23 s and settles it to full size in
// 0.15 s, about half a second in all. A press during the pulse starts over from the squeezed size.
void CL_StageSelect_MainPage_Overlay::Pulse(engine::Transform* t) {
  if (!t) return;
  engine::TweenManager::Kill(t);
  t->localScale({0.9f, 0.85f, 0.9f});
  engine::Ref<engine::Transform> held(t);
  engine::DOScale(t, engine::Vector3{1.15f, 1.4f, 1.0f}, 0.23f)
      ->SetEase(engine::Ease::OutQuad)
      .SetDelay(0.1f)
      .OnComplete([held] {
        if (engine::Transform* x = held.Get()) engine::DOScale(x, engine::Vector3{1.0f, 1.0f, 1.0f}, 0.15f)->SetEase(engine::Ease::InQuad);
      });
}

void CL_StageSelect_MainPage_Overlay::SetLevelName(EStageLevelName level, bool anim) {
  Bind();
  if (level != _levelName) {
    // Stored before the event, so a listener that sets the same level again raises nothing more.
    _levelName = level;
    OnLevelNameChanged.Invoke(level);
    // Reads the field and not the parameter, so if a listener chose another level during the
    // event, that one is remembered. From HARD to SIDE_QUEST the remembered level stays HARD.
    if (_levelName != EStageLevelName::NONE && _levelName != EStageLevelName::SIDE_QUEST) _lastNonSideLevelName = _levelName;
  }
  if (const std::optional<float> angle = Angle(level)) {
    if (anim) {
      engine::Transform* pulsed = nullptr;
      switch (level) {
        case EStageLevelName::NORMAL: pulsed = normalBtn ? normalBtn->transform() : nullptr; break;
        case EStageLevelName::HARD: pulsed = hardBtn ? hardBtn->transform() : nullptr; break;
        case EStageLevelName::LUNATIC: pulsed = lunaticBtn ? lunaticBtn->transform() : nullptr; break;
        // SIDE_QUEST is the one level left here, as levels without an angle do not get this far.
        default: pulsed = sideQuestIcon ? sideQuestIcon->transform() : nullptr; break;
      }
      Pulse(pulsed);
      engine::TweenManager::Kill(this);
      engine::Ref<CL_StageSelect_MainPage_Overlay> self(this);
      auto tween = engine::TweenManager::To<float>(
          [self] { return self ? self->ringAngle_ : 0.0f; },
          [self](const float& a) {
            if (CL_StageSelect_MainPage_Overlay* o = self.Get()) o->RingAngle(a);
          },
          *angle, 0.4f);
      // The turn belongs to this component and the slide to the transforms, so Kill(this) ends a
      // running turn without stopping a slide, and Show's Kill leaves the turn alone.
      tween->SetTarget(this);
    } else {
      engine::TweenManager::Kill(this);
      RingAngle(*angle);
    }
  }
  // Runs for an unchanged level too. NONE switches off all eight marks and leaves the switch to
  // the side quests on view.
  if (IUI_Button* b = SwitchMainState.Get()) b->gameObject()->SetActive(level != EStageLevelName::SIDE_QUEST);
  if (IUI_Button* b = SwitchSideState.Get()) b->gameObject()->SetActive(level == EStageLevelName::SIDE_QUEST);
  SetActive(normalRoll, level == EStageLevelName::NORMAL);
  SetActive(hardRoll, level == EStageLevelName::HARD);
  SetActive(lunaticRoll, level == EStageLevelName::LUNATIC);
  SetActive(sideQuestRoll, level == EStageLevelName::SIDE_QUEST);
  SetActive(normalBar, level == EStageLevelName::NORMAL);
  SetActive(hardBar, level == EStageLevelName::HARD);
  SetActive(lunaticBar, level == EStageLevelName::LUNATIC);
  SetActive(sideQuestBar, level == EStageLevelName::SIDE_QUEST);
}
