#include "ui/views/CUI_PvpMedal.h"

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CMath.h"
#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ColorUtility.h"
#include "engine/object/GameObject.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(CUI_PvpMedal);

namespace {

template <class T>
T* PvpMedalPart(engine::Transform* root, const char* name) {
  engine::Transform* t = root ? root->Find(name) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

std::string CUI_PvpMedal::LabelFor(const PVP::PvpMedal& medal) { return TierName(medal.Medal, medal.MedalLevel); }

std::string CUI_PvpMedal::TierName(const std::string& tierName, int32_t level) {
  if (tierName.empty()) return "";
  // The tier's name is a key of the rank table, not a word: the player reads the text of it in
  // the player's language, followed by the level as the medal writes it.
  const std::string name = CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "ArenaPvP", "MedalName", tierName});
  if (name.empty()) CLog::Warn("No text names the PvP medal " + tierName + ": only its level is shown", "PVP");
  const std::string levelText = level > 0 ? CMath::toRomanSafe(level) : std::string();
  if (name.empty() || levelText.empty()) return name.empty() ? levelText : name;
  return name + " " + levelText;
}

CUI_PvpMedal::TierLook CUI_PvpMedal::LookOf(const std::string& tierName) {
  TierLook look;
  auto setting = CGameSetting::Get();
  auto medals = setting && setting->GameConstant ? setting->GameConstant->GetObject("PvpMedal") : nullptr;
  auto bases = medals ? medals->GetObject("BaseId") : nullptr;
  auto tier = bases && !tierName.empty() && bases->ContainsKey(tierName) ? bases->GetObject(tierName) : nullptr;
  if (!tier) {
    if (!tierName.empty()) CLog::Warn("No picture of the PvP medal " + tierName + ": the default is shown", "PVP");
    return look;
  }
  look.pictureId = tier->GetString("BaseImageAssetId", "");
  engine::Color flag;
  if (engine::ColorUtility::TryParseHtmlString(tier->GetString("FlagColor", "#ffffff"), flag)) look.flag = flag;
  return look;
}

std::string CUI_PvpMedal::LevelText(const PVP::PvpMedal& medal) {
  return medal.MedalLevel > 0 ? CMath::toRomanSafe(medal.MedalLevel) : std::string();
}

std::string CUI_PvpMedal::RankText(const PVP::PvpMedal& medal) {
  return medal.IsTop() && medal.MedalRank != 0 ? std::to_string(medal.MedalRank) : std::string();
}

void CUI_PvpMedal::SetMedal(const PVP::PvpMedal& medal, AnimationOption option) {
  LoadMedal(&medal, engine::Color::white(), option);
}

void CUI_PvpMedal::SetMedal(const PVP::PvpMedal& medal, engine::Color tint) {
  LoadMedal(&medal, tint, AnimationOption::None);
}

void CUI_PvpMedal::LoadMedal(const PVP::PvpMedal* medal, engine::Color tint, AnimationOption option) {
  if (medal) _medal = *medal;
  else _medal.reset();
  _lastOption = option;
  _ready = false;
  engine::Transform* root = transform();
  const TierLook look = LookOf(medal ? medal->Medal : std::string());
  if (engine::Image* flag = PvpMedalPart<engine::Image>(root, "Flag")) {
    if (option == AnimationOption::None) flag->color(look.flag);
    else engine::DOColor(flag, look.flag, 1.5f)->SetEase(engine::Ease::InCubic);
  }
  const std::string rank = medal ? RankText(*medal) : std::string();
  const std::string level = medal ? LevelText(*medal) : std::string();
  const std::string label = medal ? LabelFor(*medal) : std::string();
  // The label is read by the pages at once. The place and level are written with the picture: the
  // still form once it has loaded, a change when the animation reaches its new picture; a picture
  // that fails to load leaves them as they were.
  engine::Text* name = PvpMedalPart<engine::Text>(root, "Name");
  if (!name && !root->Find("Name")) name = root->gameObject()->GetComponent<engine::Text>();
  if (name) name->text(label);
  engine::Image* base = PvpMedalPart<engine::Image>(root, "Base");
  // The picture is hidden while the new one loads; a change still starts from the old sprite.
  if (base) base->color(engine::Color::clear());
  _pictureId = look.pictureId;
  // Only the picture shown and the one before it keep their loaders: rows reused without end
  // would otherwise hold one loader per medal they ever showed.
  if (_previousLoader) _previousLoader->Unload();
  _previousLoader = std::move(_shownLoader);
  const int64_t generation = ++_generation;
  if (look.pictureId.empty() || !base) {
    _ready = true;
    return;
  }
  engine::Ref<CUI_PvpMedal> self(this);
  _shownLoader = LoaderSlot(new CLoadHelper<engine::SpriteAsset>(
      look.pictureId, [self, generation, tint, option, rank, level](std::shared_ptr<engine::SpriteAsset> asset) {
        CUI_PvpMedal* view = self.Get();
        if (!view || view->_generation != generation) return;
        view->_ready = true;
        engine::Image* image = PvpMedalPart<engine::Image>(view->transform(), "Base");
        if (!image || !asset || !asset->sprite()) {
          CLog::Warn("The PvP medal's picture " + view->_pictureId + " did not load", "PVP");
          return;
        }
        if (option == AnimationOption::None) {
          SetImageSpriteWithPivot(image, asset->sprite());
          image->color(tint);
          if (engine::Text* text = PvpMedalPart<engine::Text>(view->transform(), "Rank")) text->text(rank);
          if (engine::Text* text = PvpMedalPart<engine::Text>(view->transform(), "Level")) text->text(level);
          return;
        }
        view->StartCoroutine(view->PlayMedalChangeAnim(asset->sprite(), option, rank, level));
      }));
  _shownLoader->Load();
}

void CUI_PvpMedal::SetImageSpriteWithPivot(engine::Image* image, std::shared_ptr<const engine::Sprite> sprite) {
  if (!image) return;
  if (sprite)
    if (engine::RectTransform* rect = image->rectTransform()) rect->pivot(sprite->pivot);
  image->sprite(std::move(sprite));
}

engine::IEnumerator CUI_PvpMedal::PlayMedalChangeAnim(std::shared_ptr<const engine::Sprite> sprite, AnimationOption option,
                                                      std::string rank, std::string level) {
  ++_changeAnims;
  // A medal set again while this one plays takes the view over: this one stops where it is.
  const int64_t generation = _generation;
  engine::Transform* root = transform();
  const bool down = option == AnimationOption::MedalRankDown;
  const bool rise = option == AnimationOption::WholeMedalUp || option == AnimationOption::MedalRankUp;
  const engine::Color clear = engine::Color::clear(), white = engine::Color::white();
  auto image = [root](const char* name) { return PvpMedalPart<engine::Image>(root, name); };
  engine::Image* base = image("Base");
  engine::Image* oldMedal = image("OldMedal");
  engine::Image* newMedal = image("NewMedal");
  engine::Image* softCircle = image("SoftCircle");
  engine::Image* softCircleBlack = image("SoftCircleBlack");
  engine::Image* loopFlare = image("LoopFlare");
  engine::Image* burst = image("Burst");
  engine::Text* levelText = PvpMedalPart<engine::Text>(root, "Level");
  engine::Text* rankText = PvpMedalPart<engine::Text>(root, "Rank");

  // 0 s: the sound; the old picture's copy takes what the medal shows now and glows.
  QvAnnouncementSteps::PlaySfx(down ? downSmallMedalSFX : option == AnimationOption::MedalRankUp ? upSmallMedalSFX : upBigMedalSFX);
  if (base) base->color(white);
  // (Parts are listed one by one: a braced list inside a step task trips the compiler.)
  auto setColor = [](engine::Image* part, engine::Color c) {
    if (part) part->color(c);
  };
  auto tweenColor = [](engine::Image* part, engine::Color c, float seconds) {
    if (part) engine::DOColor(part, c, seconds);
  };
  setColor(oldMedal, clear);
  setColor(softCircle, clear);
  setColor(softCircleBlack, clear);
  setColor(loopFlare, clear);
  setColor(newMedal, clear);
  if (oldMedal) {
    SetImageSpriteWithPivot(oldMedal, base ? base->sprite() : nullptr);
    oldMedal->transform()->localScale(engine::Vector3{1, 1, 1});
  }
  engine::Color effect = white;
  if (down) {
    if (oldMedal && medalRankDownMaterial) oldMedal->material(medalRankDownMaterial);
    effect = medalRankDownRGBReplaceEffectColor;
    if (levelText) engine::DOColor(levelText, effect, 1.0f);
  }
  if (oldMedal) engine::DOColor(oldMedal, effect, 1.5f);
  co_yield engine::WaitForSeconds(0.75f);
  if (_generation != generation) co_return;

  // 0.75 s: the glow of a rise, or the dark glow of a fall.
  if (softCircle) softCircle->enabled(!down);
  if (softCircleBlack) softCircleBlack->enabled(down);
  tweenColor(softCircle, effect, 0.75f);
  tweenColor(softCircleBlack, effect, 0.75f);
  co_yield engine::WaitForSeconds(0.75f);
  if (_generation != generation) co_return;

  // 1.5 s: the new medal.
  tweenColor(softCircle, clear, 0.75f);
  tweenColor(softCircleBlack, clear, 0.75f);
  if (rise && burst) {
    burst->transform()->localScale(engine::Vector3{0, 0, 0});
    burst->color(white);
    engine::DOScale(burst->transform(), 2.5f, 0.5f);
    engine::DOColor(burst, clear, 0.5f);
  }
  if (option == AnimationOption::WholeMedalUp) {
    if (loopFlare) engine::DOColor(loopFlare, white, 0.5f);
    if (auto* vfx = PvpMedalPart<QvUGUI_RectItemVfxPrefab>(root, "ItemVfx")) {
      vfx->SetUp(true, true);
      vfx->PlayAnim();
    }
  }
  if (rankText) rankText->text(rank);
  if (levelText) {
    levelText->text(level);
    if (down) levelText->color(engine::Color{0.5f, 0, 0, 1});
    engine::DOColor(levelText, white, 1.0f);
  }
  if (base) SetImageSpriteWithPivot(base, sprite);
  if (newMedal) {
    SetImageSpriteWithPivot(newMedal, sprite);
    newMedal->color(effect);
    engine::DOColor(newMedal, clear, 1.5f);
  }
  co_yield nullptr;
  if (_generation != generation) co_return;

  // One frame later: a fall drops its particles; the old picture's copy dissolves outward.
  if (down) {
    engine::Debug::Log("PS play!");
    if (auto* particles = PvpMedalPart<engine::ParticleSystem>(root, "RankDrop")) particles->Play();
  }
  if (oldMedal) {
    const float a = down ? 0.0f : 1.0f;
    engine::DOColor(oldMedal, engine::Color{a, a, a, 0}, 0.75f);
    engine::DOScale(oldMedal->transform(), 1.5f, 0.75f);
  }
}

void CUI_PvpMedal::ReleaseLoaders() {
  if (_shownLoader) _shownLoader->Unload();
  if (_previousLoader) _previousLoader->Unload();
  _shownLoader.reset();
  _previousLoader.reset();
}

void CUI_PvpMedal::OnDestroy() { ReleaseLoaders(); }
