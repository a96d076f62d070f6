/*
 * Drives the on-screen parts of story playback around the dialogue text: choice boxes, title
 * cards, button looks, the sliding top-right container, aspect-ratio fitting and the story input
 * mask. The choice and title managers share one pattern: Init puts their objects in a hidden
 * state, StartUpdateToDialog looks at the new line and either leaves at once or starts a
 * coroutine, and a finished flag turns true when the player's click or the last fade ends the
 * step. The other classes act immediately when called and hold little more than a mode or an open
 * state. Scene objects are held as Refs and resolved again at each use, so a missing object
 * usually skips its own step only.
 */
#include "story/player/QvStory_SelectableDialogManager.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/player/QvStory_BGImageController.h"
#include "story/player/QvStory_Util.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Button.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(QvStory_SelectableDialogBox);
CLIENT_REGISTER_COMPONENT(QvStory_SelectableDialogManager);
CLIENT_REGISTER_COMPONENT(QvStory_TitleManager);
CLIENT_REGISTER_COMPONENT(QvStory_AutoButtonVisualControl);
CLIENT_REGISTER_COMPONENT(QvStory_PlaySpeedButtonVisualControl);
CLIENT_REGISTER_COMPONENT(QvStory_TextSpeedButtonVisualControl);
CLIENT_REGISTER_COMPONENT(QvStory_AutoPlayingVisual);
CLIENT_REGISTER_COMPONENT(QvStory_TopRightAnchorContainerButton);
CLIENT_REGISTER_COMPONENT(QvStory_ScreenAspectRatioReactor);
CLIENT_REGISTER_COMPONENT(QvStory_InputController);

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// Points the button's normal and pressed state objects at a look's pair, so a press shows the
// pressed form of the look that is on.
void PointStates(const engine::Ref<IUI_Button>& button, const engine::Ref<engine::GameObject>& normal,
                 const engine::Ref<engine::GameObject>& pressed) {
  IUI_Button* b = button.Get();
  // The two button classes are tried one after the other because each has its own pair of state
  // fields. A null button fails both casts, so nothing is changed.
  if (auto* ugui = dynamic_cast<CUI_UGUIButton*>(b)) {
    ugui->NormalState = normal;
    ugui->PressedState = pressed;
  } else if (auto* plain = dynamic_cast<CUI_Button*>(b)) {
    plain->NormalState = normal;
    plain->PressedState = pressed;
  }
}

// Gives null for an empty reference and also for an object whose transform is not a RectTransform,
// so callers need one check for both cases.
engine::RectTransform* Rect(const engine::Ref<engine::GameObject>& go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

}  // namespace

// ---- choices

void QvStory_SelectableDialogBox::Init(const std::string& dialogTex) {
  if (engine::Text* t = dialogText.Get()) t->text(dialogTex);
  transform()->localScale({0.75f, 0.75f, 1.0f});
  engine::Ref<QvStory_SelectableDialogBox> self(this);
  auto pop = engine::DOScale(transform(), engine::Vector3::one(), 0.5f);
  pop->SetEase(engine::Ease::OutBack).OnComplete([self] {
    if (QvStory_SelectableDialogBox* box = self.Get()) box->SetUpExitCallback();
  });
}

// Forwards the button's press to OnClick, which the manager subscribed to when it made the box.
// Every call adds another handler, so run it once per box or a single press would fire OnClick
// repeatedly.
void QvStory_SelectableDialogBox::SetUpExitCallback() {
  clickable = true;
  IUI_Button* b = button.Get();
  if (!b) return;
  engine::Ref<QvStory_SelectableDialogBox> self(this);
  b->OnPressed.Add([self](IUI_Button*) {
    if (QvStory_SelectableDialogBox* box = self.Get()) box->OnClick.Invoke();
  });
}

// Slots are 300 units apart and centred on zero: one box sits at 0, two at 150 and -150, three at
// 300, 0 and -300. The last formula is centred for three boxes only, so a fourth choice would need
// its own case.
float QvStory_SelectableDialogManager::OptionY(int32_t count, int32_t i) {
  if (count <= 1) return 0.0f;
  if (count == 2) return 150.0f - 300.0f * static_cast<float>(i);
  return 300.0f - 300.0f * static_cast<float>(i);
}

// The template is only a source for clones, so it stays hidden; ShowTask activates each copy
// itself.
void QvStory_SelectableDialogManager::Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines&) {
  if (QvStory_SelectableDialogBox* t = dialogBoxTemplate.Get()) t->gameObject()->SetActive(false);
}

void QvStory_SelectableDialogManager::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  // A line without choices leaves isAllUpdateFinished as it was. For a line with choices the flag
  // drops to false here and rises again only in AfterClickAction.
  if (!line->isSelectableDialogUpdateNeeded()) return;
  isAllUpdateFinished = false;
  if (engine::Image* dark = fullScreenBlockAndDarken.Get()) {
    // Alpha is reset to zero before the image is enabled, so a second choice fades in from clear
    // instead of starting at the 0.55 left by the previous one.
    dark->color({0, 0, 0, 0});
    engine::DOColor(dark, {0, 0, 0, 0.55f}, 0.5f);
    dark->enabled(true);
  }
  // The boxes take the texts in their fixed order and the count only says how many boxes show:
  // a third choice given without a second shows the second's unset sentinel in the second box.
  const auto& p = line->m_SelectableDialogParam;
  std::vector<std::string> options{line->m_FirstSelectableDialog, p.m_secondSelectableDialog, p.m_thirdSelectableDialog};
  std::size_t count = 1;
  if (p.secondSelectableDialogNeeded()) ++count;
  if (p.thirdSelectableDialogNeeded()) ++count;
  options.resize(count);
  StartCoroutine(ShowTask(std::move(options)));
}

// The options are taken by value so the coroutine owns them across its waits, after the caller's
// vector is gone. Boxes appear about 0.1, 0.2 and 0.3 seconds in, while the first accepts presses
// at about 0.6 seconds, once its pop ends. The list is therefore normally complete before a click
// can clear it; keep that margin when changing either timing.
engine::IEnumerator QvStory_SelectableDialogManager::ShowTask(std::vector<std::string> options) {
  dialogSelectList.clear();
  const auto count = static_cast<int32_t>(options.size());
  for (int32_t i = 0; i < count; ++i) {
    co_yield engine::WaitForSeconds(0.1f);
    QvStory_SelectableDialogBox* templ = dialogBoxTemplate.Get();
    if (!templ) break;
    QvStory_SelectableDialogBox* box = engine::Object::Instantiate(templ, transform());
    // A failed clone is skipped, yet the other boxes keep their places because OptionY works from
    // the full count and the index.
    if (!box) continue;
    box->gameObject()->SetActive(true);
    engine::Ref<QvStory_SelectableDialogManager> self(this);
    // The callback carries no index, so pressing any box ends the choice in the same way.
    box->OnClick.Add([self] {
      if (QvStory_SelectableDialogManager* m = self.Get()) m->AfterClickAction();
    });
    box->transform()->localPosition({});
    box->transform()->localEulerAngles({});
    box->transform()->localScale(engine::Vector3::one());
    box->Init(options[static_cast<size_t>(i)]);
    box->transform()->localPosition({0.0f, OptionY(count, i), 0.0f});
    dialogSelectList.emplace_back(box);
  }
}

// Removes all boxes, not just the pressed one, then drops the references and the dark overlay
// before reporting the step as finished.
void QvStory_SelectableDialogManager::AfterClickAction() {
  engine::Debug::Log("Click selectable dialog");
  for (auto& b : dialogSelectList)
    if (QvStory_SelectableDialogBox* box = b.Get()) engine::Object::Destroy(box->gameObject());
  dialogSelectList.clear();
  if (engine::Image* dark = fullScreenBlockAndDarken.Get()) dark->enabled(false);
  isAllUpdateFinished = true;
}

// ---- title card

QvStory_TitleManager::QvStory_TitleManager(const QvStory_TitleManager& o)
    : Cloneable(o), titleLineMoveOffset(o.titleLineMoveOffset), PSMoveOffset(o.PSMoveOffset), titleText(o.titleText),
      titleBlackImageGroup(o.titleBlackImageGroup), titleLineImageGoup(o.titleLineImageGoup), effectGroup(o.effectGroup),
      titleLeftLineTransform(o.titleLeftLineTransform), titleRightLineTransform(o.titleRightLineTransform), particleL(o.particleL),
      particleR(o.particleR), effectGORoot(o.effectGORoot) {}

// Reads the colour back and changes only alpha, so the tint set on the text survives.
void QvStory_TitleManager::SetTextAlpha(float a) {
  if (engine::Text* t = titleText.Get()) {
    engine::Color c = t->color();
    c.a = a;
    t->color(c);
  }
}

void QvStory_TitleManager::Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines&) {
  SetTextAlpha(0.0f);
  if (engine::CanvasGroup* g = titleBlackImageGroup.Get()) g->alpha(0.0f);
  if (engine::CanvasGroup* g = titleLineImageGoup.Get()) g->alpha(0.0f);
  SetActive(effectGORoot, false);
}

// The flag is lowered first and raised again at once when the line has no title. With a title it
// stays false until CardTask has faded everything out.
void QvStory_TitleManager::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  isUpdateFinished = false;
  if (!line->isTitleIDDefined()) {
    isUpdateFinished = true;
    return;
  }
  if (engine::Text* t = titleText.Get()) t->text(line->m_TitleString);
  StartCoroutine(CardTask(line->m_TitleParam));
}

// Runs the card in three stages: fade in, hold, fade out. The parameters are copied, so the
// coroutine does not depend on the dialog line staying alive while it waits.
engine::IEnumerator QvStory_TitleManager::CardTask(CB_StoryDialogData::TitleParam param) {
  SetActive(effectGORoot, true);
  if (engine::CanvasGroup* g = effectGroup.Get()) engine::DOFade(g, 1.0f, 0.3f);
  // Both particle objects return to x = 0 and keep their y, because the previous card left them at
  // the outer ends of their paths.
  for (auto* p : {&particleL, &particleR})
    if (engine::RectTransform* r = Rect(*p)) r->anchoredPosition({0.0f, r->anchoredPosition().y});
  if (engine::RectTransform* r = Rect(particleL)) {
    engine::Ref<engine::CanvasGroup> group = effectGroup;
    // The left particle's tween also times the glow: when its one-second move ends, the whole
    // effect group fades out over another second. The right particle needs no callback since it
    // moves for the same time.
    engine::DOAnchorPos(r, {-PSMoveOffset, r->anchoredPosition().y}, 1.0f)->OnComplete([group] {
      if (engine::CanvasGroup* g = group.Get()) engine::DOFade(g, 0.0f, 1.0f);
    });
  }
  if (engine::RectTransform* r = Rect(particleR)) engine::DOAnchorPos(r, {PSMoveOffset, r->anchoredPosition().y}, 1.0f);
  std::shared_ptr<engine::Tween> black, text, lines;
  if (engine::CanvasGroup* g = titleBlackImageGroup.Get()) (black = engine::DOFade(g, 1.0f, param.m_fadeInDuration))->SetEase(param.m_fadeInEaseMethod);
  if (engine::Text* t = titleText.Get()) (text = engine::DOFade(t, 1.0f, param.m_fadeInDuration))->SetEase(param.m_fadeInEaseMethod);
  if (engine::CanvasGroup* g = titleLineImageGoup.Get()) (lines = engine::DOFade(g, 1.0f, param.m_fadeInDuration))->SetEase(param.m_fadeInEaseMethod);
  // The target is the position at the moment of the call plus an offset, so the result depends on
  // where the line stands then.
  auto moveX = [](const engine::Ref<engine::GameObject>& go, float by, float duration) {
    if (engine::GameObject* g = go.Get()) {
      engine::Vector3 p = g->transform()->localPosition();
      p.x += by;
      engine::DOLocalMove(g->transform(), p, duration);
    }
  };
  moveX(titleLeftLineTransform, titleLineMoveOffset, 1.0f);
  moveX(titleRightLineTransform, -titleLineMoveOffset, 1.0f);
  // The three fades already run side by side, so waiting for them in turn lasts as long as the
  // longest one, not their sum.
  co_yield qvstory::WaitTween(black);
  co_yield qvstory::WaitTween(text);
  co_yield qvstory::WaitTween(lines);
  // The hold value is doubled: 1.5 in the data keeps the card up for 3 seconds.
  co_yield engine::WaitForSeconds(2.0f * param.m_holdDuration);
  if (engine::CanvasGroup* g = titleLineImageGoup.Get()) (lines = engine::DOFade(g, 0.0f, 1.5f * param.m_fadeInDuration))->SetEase(param.m_fadeInEaseMethod);
  if (engine::Text* t = titleText.Get()) (text = engine::DOFade(t, 0.0f, 1.5f * param.m_fadeOutDuration))->SetEase(param.m_fadeOutEaseMethod);
  if (engine::CanvasGroup* g = titleBlackImageGroup.Get()) (black = engine::DOFade(g, 0.0f, 1.5f * param.m_fadeOutDuration))->SetEase(param.m_fadeOutEaseMethod);
  // Twice the distance in twice the time keeps the same average speed as the entry move, in the
  // opposite direction.
  moveX(titleLeftLineTransform, -2.0f * titleLineMoveOffset, 2.0f);
  moveX(titleRightLineTransform, 2.0f * titleLineMoveOffset, 2.0f);
  co_yield qvstory::WaitTween(lines);
  co_yield qvstory::WaitTween(text);
  co_yield qvstory::WaitTween(black);
  SetActive(effectGORoot, false);
  isUpdateFinished = true;
}

// ---- button looks

void QvStory_AutoButtonVisualControl::SetToOnOff(bool isOn) {
  on_ = isOn;
  PointStates(button, isOn ? buttonIsOn : buttonIsOff, isOn ? buttonIsOn_Pressing : buttonIsOff_Pressing);
  SetActive(buttonIsOn, isOn);
  SetActive(buttonIsOn_Pressing, false);
  SetActive(buttonIsOff, !isOn);
  SetActive(buttonIsOff_Pressing, false);
}

// The copy takes the object references but not mode_, so a clone does not inherit the source's
// mode. A new reference field has to be added to this list or clones will lack it.
QvStory_SpeedButtonVisualControl::QvStory_SpeedButtonVisualControl(const QvStory_SpeedButtonVisualControl& o)
    : MonoBehaviour(o), button(o.button), mode1Visual(o.mode1Visual), mode1VisualOnPress(o.mode1VisualOnPress),
      mode2Visual(o.mode2Visual), mode2VisualOnPress(o.mode2VisualOnPress), mode3Visual(o.mode3Visual),
      mode3VisualOnPress(o.mode3VisualOnPress) {}

void QvStory_SpeedButtonVisualControl::SetToMode(int32_t mode) {
  // Modes are zero-based while the fields count from one: mode 0 shows mode1Visual and mode 2
  // shows mode3Visual. Anything outside that range keeps the current look and also protects the
  // array indexing below.
  if (mode < 0 || mode > 2) return;
  mode_ = mode;
  const engine::Ref<engine::GameObject>* visuals[] = {&mode1Visual, &mode2Visual, &mode3Visual};
  const engine::Ref<engine::GameObject>* pressed[] = {&mode1VisualOnPress, &mode2VisualOnPress, &mode3VisualOnPress};
  PointStates(button, *visuals[mode], *pressed[mode]);
  for (int32_t i = 0; i < 3; ++i) {
    SetActive(*visuals[i], i == mode);
    SetActive(*pressed[i], false);
  }
}

void QvStory_AutoPlayingVisual::SetVisualOnOff(bool shouldOn) {
  if (engine::Image* i = autoPlayingSprite.Get()) i->enabled(shouldOn);
}

// ---- top-right container

void QvStory_TopRightAnchorContainerButton::Start() {
  if (engine::RectTransform* r = Rect(hideGOTarget)) r->anchoredPosition({0.0f, 0.0f});
  if (IUI_Button* b = button.Get()) {
    engine::Ref<QvStory_TopRightAnchorContainerButton> self(this);
    b->OnPressed.Add([self](IUI_Button* pressed) {
      if (QvStory_TopRightAnchorContainerButton* c = self.Get()) c->Button_OnPressed(pressed);
    });
  }
  if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr) {
    engine::Ref<QvStory_TopRightAnchorContainerButton> self(this);
    ui->AddBackCallback([self] { if (self) self.Get()->simulatedClickOnce(); }, this);
    // Marks that a callback was registered; OnDestroy takes a negative value to mean there is
    // nothing to remove.
    backCallback_ = 1;
  }
  if (engine::GameObject* arrow = rotateVisual.Get()) arrow->transform()->localEulerAngles({0.0f, 0.0f, 180.0f});
  if (engine::PlayerPrefs::GetInt(shouldContainerOpenSaveID, 0) == 1) simulatedClickOnce();
}

void QvStory_TopRightAnchorContainerButton::OnDestroy() {
  if (backCallback_ < 0) return;
  // The manager may already be gone during shutdown, so its existence is checked again. The
  // callback was registered under this pointer, which is the key used to remove it.
  if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr) ui->RemoveBackCallback(this);
}

// Flips the state, animates towards it and saves it for the next Start. If the container or arrow
// is missing it returns before the flip, so the saved value stays unchanged.
void QvStory_TopRightAnchorContainerButton::simulatedClickOnce() {
  engine::GameObject* container = hideGOTarget.Get();
  engine::GameObject* arrow = rotateVisual.Get();
  if (!container || !arrow) return;
  if (!originalPos) originalPos = container->transform()->position();
  isOpened = !isOpened;
  // Stops a slide still in progress, so a quick second press does not leave two tweens pulling the
  // container to different heights.
  engine::TweenManager::Kill(container->transform());
  if (engine::RectTransform* r = Rect(hideGOTarget)) engine::DOAnchorPos(r, {r->anchoredPosition().x, isOpened ? -90.0f : 0.0f}, 0.7f);
  engine::DOLocalRotate(arrow->transform(), {0.0f, 0.0f, isOpened ? 0.0f : 180.0f}, 0.7f);
  engine::PlayerPrefs::SetInt(shouldContainerOpenSaveID, isOpened ? 1 : 0);
}

// Hides the button and container without touching isOpened or the saved value, so enabling them
// again brings back the same open or closed state.
void QvStory_TopRightAnchorContainerButton::DisableTopRightButton() {
  if (IUI_Button* b = button.Get()) {
    b->SetEnable(false);
    b->gameObject()->SetActive(false);
  }
  SetActive(hideGOTarget, false);
}

void QvStory_TopRightAnchorContainerButton::EnableTopRIghtButton() {
  if (IUI_Button* b = button.Get()) {
    b->gameObject()->SetActive(true);
    b->SetEnable(true);
  }
  SetActive(hideGOTarget, true);
}

// ---- screen aspect

void QvStory_ScreenAspectRatioReactor::DoActionToCurrentAspect() {
  // Height is raised to at least 1 to avoid dividing by zero.
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
  // r is above 1 when the screen is narrower than 16:9 and below 1 when it is wider. A 4:3 screen
  // gives about 1.333, a 21:9 screen about 0.762.
  const float r = (16.0f / 9.0f) / aspect;
  if (QvStory_BGImageController* bg = bgController.Get()) bg->SetBGSize(r);
  if (engine::CanvasScaler* scaler = storyCanvasScaler.Get()) scaler->matchWidthOrHeight(r > 1.0f ? 0.0f : 1.0f);
  for (auto& c : storyOrthoCamera) {
    engine::Camera* cam = c.Get();
    if (!cam) continue;
    if (r > 1.0f) {
      // Growing the half-height by r keeps the visible width constant. At 4:3 the size becomes
      // 720, and 720 times 4/3 is 960, the same half-width as 540 at 16:9.
      cam->orthographicSize(540.0f * r);
      // a is the share of the screen cut from the top and from the bottom. At 4:3 it is (1 - 0.75)
      // / 2 = 0.125, leaving a band 0.75 high, which is exactly 16:9.
      const float a = (1.0f - aspect / (16.0f / 9.0f)) / 2.0f;
      if (QvCameraScissorRectMask* mask = scissorRectMask.Get()) mask->scissorRect = engine::Rect(0.0f, a, 1.0f, 1.0f - 2.0f * a);
    } else {
      cam->orthographicSize(540.0f);
    }
  }
}

// ---- input switch

const std::vector<std::string>& QvStory_InputController::InputMaps() {
  static const std::vector<std::string> maps{ActionMapStory};
  return maps;
}

void QvStory_InputController::DisableAllInput() {
  if (CInputManager::IsInstanceExist()) CInputManager::Instance()->MaskActionMap(InputMaps());
}

void QvStory_InputController::EnableAllInput() {
  if (CInputManager::IsInstanceExist()) CInputManager::Instance()->UnmaskActionMap(InputMaps());
}
