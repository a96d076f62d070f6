#include "story/player/QvStory_SingleDialogueController.h"

#include <algorithm>
#include <limits>

#include "core/device/CInputManager.h"
#include "core/text/QvStringUtil.h"
#include "core/text/Utf16.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "graphics/scene/QvTransformUtil.h"
#include "story/player/QvStory_Util.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(QvStory_DialogBoxAreaSetter);
CLIENT_REGISTER_COMPONENT(QvStory_SingleDialogueController);

float QvStory_DialogBoxAreaSetter::Set(const std::string& allContent, float fixedHeight, float boxSizeOffset) {
  float preferred = 0.0f;
  if (engine::Text* text = contentText.Get()) {
    text->text(allContent);
    preferred = text->preferredHeight();
    text->text("");
  }
  const float h = preferred + fixedHeight;
  if (engine::SpriteRenderer* body = boxArea.Get()) {
    body->size({body->size().x, h + boxSizeOffset});
    // On a canvas the sprite fills its object's rectangle, which takes the same height.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(body->transform())) rect->sizeDelta({rect->sizeDelta().x, h + boxSizeOffset});
  }
  if (engine::GameObject* area = nextButtonClickAreaTransform.Get()) {
    QvTransformUtil::EditLocalPos(area->transform(), std::nullopt, h / 2.0f);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(area->transform())) rect->sizeDelta({rect->sizeDelta().x, h});
  }
  // The press box covers the whole text, however many lines it takes.
  if (engine::BoxCollider2D* box = nextButtonClickAreaBox.Get()) box->size.y = h;
  if (engine::BoxCollider2D* arrow = nextButtonClickAreaArrowButton.Get()) arrow->offset.y = -h / 2.0f;
  if (engine::GameObject* root = textRoot.Get()) {
    QvTransformUtil::EditLocalPos(root->transform(), std::nullopt, h);
  }
  return h;
}

QvStory_SingleDialogueController::QvStory_SingleDialogueController(const QvStory_SingleDialogueController& other)
    : Cloneable(other),
      contentText(other.contentText), nameText(other.nameText), nameBGSprite(other.nameBGSprite),
      nameUnderlineSprite(other.nameUnderlineSprite), talkDirArrowFromLeft(other.talkDirArrowFromLeft),
      talkDirArrowFromRight(other.talkDirArrowFromRight), thinkBubbleArrowFromLeft(other.thinkBubbleArrowFromLeft),
      thinkBubbleArrowFromRight(other.thinkBubbleArrowFromRight), explosionBubbleArrowFromLeft(other.explosionBubbleArrowFromLeft),
      explosionBubbleArrowFromRight(other.explosionBubbleArrowFromRight), defaultTalkAreaNoDir(other.defaultTalkAreaNoDir),
      nextArrowSprite(other.nextArrowSprite), nextWordSprite(other.nextWordSprite), animationTransform(other.animationTransform),
      clickToShowNextDialogueButton(other.clickToShowNextDialogueButton), nextButtonClickArea(other.nextButtonClickArea),
      dialogBoxAreaSetter(other.dialogBoxAreaSetter), defaultBoxSpriteName(other.defaultBoxSpriteName),
      explodsionBoxSpriteName(other.explodsionBoxSpriteName), visualRoot(other.visualRoot),
      nameAllGraphicsGos(other.nameAllGraphicsGos) {}

float QvStory_SingleDialogueController::SecondsPerCharacter(const std::string& language) {
  if (language == "zh-tw") return 0.05f;
  if (language == "jp") return 0.035f;
  return 0.02f;
}

float QvStory_SingleDialogueController::RevealDuration(const std::string& content, const std::string& language) {
  const auto n = static_cast<float>(utf16::Length(QvStringUtil::StripTagsRegexCompiled(content)));
  return std::min(n * SecondsPerCharacter(language), 3.0f);
}

namespace {

void Enable(const engine::Ref<engine::SpriteRenderer>& sprite, bool on) {
  if (engine::SpriteRenderer* s = sprite.Get()) s->enabled(on);
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

void QvStory_SingleDialogueController::StartNow(const std::string& name, const std::string& fullContent, Direction fromDirection,
                                                BoxType boxType, const std::string& langauge, bool autoComplete, float waitTime,
                                                float textShowSpeed) {
  if (engine::Text* t = nameText.Get()) t->text(name);
  for (auto& go : nameAllGraphicsGos)
    if (engine::GameObject* g = go.Get()) g->SetActive(!Blank(name));
  fullInputContent = fullContent;
  language = langauge;
  shouldAutoComplete = autoComplete;
  autoCompleteWaitTime = waitTime;
  relativeTextShowSpeed = textShowSpeed;
  SetBoxVisual(fromDirection, boxType);
  if (engine::GameObject* next = clickToShowNextDialogueButton.Get()) next->SetActive(false);
  AssignBoxSprites();
  if (CUI_SpriteAtlasSpriteAssigner* body = defaultTalkAreaNoDir.Get()) {
    body->SetSprite(nullptr);
    body->SetSpriteByName(boxType == BoxType::Explosion ? explodsionBoxSpriteName : defaultBoxSpriteName);
  }
  if (QvStory_DialogBoxAreaSetter* setter = dialogBoxAreaSetter.Get())
    worldUnitHeightNeededByText = setter->Set(fullContent, 170.0f, boxType == BoxType::Explosion ? 73.0f : 0.0f);
  if (IUI_Button* button = nextButtonClickArea.Get()) {
    engine::Ref<QvStory_SingleDialogueController> self(this);
    button->OnPressed.Add([self](IUI_Button* b) {
      if (QvStory_SingleDialogueController* box = self.Get()) box->NextButtonClickArea_OnPressed(b);
    });
  }
  isThisFrameNextButtonAreaClicked = false;
  StartCoroutine(BoxTask());
}

void QvStory_SingleDialogueController::AssignBoxSprites() {
  // All boxes of all stories share one cache of the box atlas while any box holds it.
  static std::weak_ptr<CUI_SpriteAtlasCache> shared;
  std::shared_ptr<CUI_SpriteAtlasCache> cache = shared.lock();
  if (!cache) {
    cache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kBoxSpriteAtlas));
    shared = cache;
  }
  engine::GameObject* root = gameObject();
  if (!root) return;
  // The arrows and marks (hidden ones too) show the pictures their templates name; the body's is
  // picked by the box type.
  for (CUI_SpriteAtlasSpriteAssigner* assigner : root->GetComponentsInChildren<CUI_SpriteAtlasSpriteAssigner>(true)) {
    if (!assigner->AtlasCache) assigner->AtlasCache = cache;
    if (assigner != defaultTalkAreaNoDir.Get() && !assigner->SelectedSpriteName.empty())
      assigner->SetSpriteByName(assigner->SelectedSpriteName);
  }
}

void QvStory_SingleDialogueController::SetBoxVisual(Direction direction, BoxType type) {
  currentFromDirection = direction;
  currentBoxType = type;
  for (auto* a : {&talkDirArrowFromLeft, &talkDirArrowFromRight, &thinkBubbleArrowFromLeft, &thinkBubbleArrowFromRight,
                  &explosionBubbleArrowFromLeft, &explosionBubbleArrowFromRight})
    Enable(*a, false);
  if (engine::SpriteRenderer* body = BodyRenderer()) body->enabled(true);
  const bool left = direction == Direction::FromLeft;
  if (direction == Direction::FromLeft || direction == Direction::FromRight) {
    if (type == BoxType::Default) Enable(left ? talkDirArrowFromLeft : talkDirArrowFromRight, true);
    if (type == BoxType::Explosion) Enable(left ? explosionBubbleArrowFromLeft : explosionBubbleArrowFromRight, true);
    if (type == BoxType::ThinkBubble) Enable(left ? thinkBubbleArrowFromLeft : thinkBubbleArrowFromRight, true);
  }
}

void QvStory_SingleDialogueController::SetVisible(bool visible) {
  if (engine::GameObject* root = visualRoot.Get()) root->SetActive(visible);
}

void QvStory_SingleDialogueController::forceFinish() {
  shouldForceFinish = true;
  relativeTextShowSpeed = 100.0f;
}

void QvStory_SingleDialogueController::Update() {
  // "NextDialog" is read by every box once a frame.
  if (finished || !CInputManager::IsInstanceExist()) return;
  if (CInputManager::Instance()->IsActionPerformedThisFrame("NextDialog")) isThisFrameNextButtonAreaClicked = true;
}

engine::IEnumerator QvStory_SingleDialogueController::BoxTask() {
  // Opening: the box unfolds from nothing.
  if (engine::GameObject* anim = animationTransform.Get()) {
    const engine::Vector3 full = anim->transform()->localScale();
    anim->transform()->localScale({full.x, 0.0f, full.z});
    engine::Ref<engine::GameObject> ref(anim);
    auto open = engine::TweenManager::To<float>(
        [ref] { return ref ? ref->transform()->localScale().y : 0.0f; },
        [ref](const float& y) {
          if (!ref) return;
          engine::Vector3 s = ref->transform()->localScale();
          s.y = y;
          ref->transform()->localScale(s);
        },
        full.y, 0.5f);
    open->SetTarget(anim);
    co_yield qvstory::WaitTween(open);
  }
  // Reveal: typed over at most 3 s, at the box's own speed; a click or a forced finish completes it.
  engine::Text* text = contentText.Get();
  if (text) text->text("");
  const float duration = RevealDuration(fullInputContent, language);
  const int32_t total = engine::TypedLength(fullInputContent, true);
  float elapsed = 0.0f;
  while (elapsed < duration) {
    if (isThisFrameNextButtonAreaClicked || shouldForceFinish) {
      isThisFrameNextButtonAreaClicked = false;
      break;
    }
    if (text) text->text(engine::TypedPrefix(fullInputContent, static_cast<int32_t>(total * (elapsed / duration)), true));
    co_yield nullptr;
    elapsed += engine::Time::deltaTime() * relativeTextShowSpeed;
  }
  if ((text = contentText.Get())) text->text(fullInputContent);
  // Waiting for the click or the auto time.
  if (engine::GameObject* next = clickToShowNextDialogueButton.Get()) next->SetActive(true);
  float remaining = shouldAutoComplete ? autoCompleteWaitTime : std::numeric_limits<float>::max();
  if (!isThisFrameNextButtonAreaClicked) {
    while (true) {
      co_yield nullptr;
      remaining -= engine::Time::deltaTime();
      if (remaining < 0.0f || shouldForceFinish || isThisFrameNextButtonAreaClicked) break;
    }
  }
  isThisFrameNextButtonAreaClicked = false;
  if (engine::GameObject* next = clickToShowNextDialogueButton.Get()) next->SetActive(false);
  if (IUI_Button* button = nextButtonClickArea.Get()) button->gameObject()->SetActive(false);
  finished = true;
  OnFinish.Invoke();
}

void QvStory_SingleDialogueController::UpdateFinalColor() {
  const engine::Color f{_PosColor.r * _MasterColor.r * _SystemHideColor.r, _PosColor.g * _MasterColor.g * _SystemHideColor.g,
                        _PosColor.b * _MasterColor.b * _SystemHideColor.b, _PosColor.a * _MasterColor.a * _SystemHideColor.a};
  const float arrowAlpha = qvstory::Clamp01((f.a - 0.99f) / 9.99999e-3f);
  const float bodyAlpha = qvstory::Clamp01(f.a / 0.99f);
  engine::SpriteRenderer* parts[] = {talkDirArrowFromLeft.Get(),         talkDirArrowFromRight.Get(), thinkBubbleArrowFromLeft.Get(),
                                     thinkBubbleArrowFromRight.Get(),    explosionBubbleArrowFromLeft.Get(),
                                     explosionBubbleArrowFromRight.Get(), BodyRenderer(),             nameUnderlineSprite.Get(),
                                     nameBGSprite.Get(),                 nextArrowSprite.Get(),       nextWordSprite.Get()};
  // The template's own colours are the pictures' colours, which the box's colour multiplies.
  if (baseColors_.empty())
    for (engine::SpriteRenderer* part : parts) baseColors_.push_back(part ? part->color() : engine::Color::white());
  for (size_t i = 0; i < std::size(parts); ++i) {
    engine::SpriteRenderer* part = parts[i];
    if (!part) continue;
    const engine::Color& base = baseColors_[i];
    part->color({base.r * f.r, base.g * f.g, base.b * f.b, base.a * (i < 6 ? arrowAlpha : bodyAlpha)});
  }
}

void QvStory_SingleDialogueController::UpdateFinalTextAlpha() {
  const float a = _PosTextAlpha * _MasterTextAlpha;
  for (auto* r : {&nameText, &contentText})
    if (engine::Text* t = r->Get()) {
      engine::Color c = t->color();
      c.a = a;
      t->color(c);
    }
}
