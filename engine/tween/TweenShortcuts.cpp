/*
 * Builds ready-made tweens for transforms, graphics and text. Most shortcuts go through Make,
 * which pairs a getter and a setter on the object with a ValueTween; shakes and jumps have their
 * own Tween classes and are registered by hand. The start value is read when the tween first
 * plays, not when the shortcut is called, so shortcuts can be chained in a sequence. DOText tweens
 * a number of characters and rebuilds the visible part of a tagged text from it.
 */
#include "engine/tween/TweenShortcuts.h"

#include <optional>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Random.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The getter and setter passed in hold a raw pointer to the object. SetTarget lets Advance, GotoAt
// and Complete notice that the object was destroyed and end the tween before they call either of
// them.
template <class T>
std::shared_ptr<Tween> Make(const Object* target, std::function<T()> get, std::function<void(const T&)> set, T to,
                            float duration) {
  auto t = TweenManager::To<T>(std::move(get), std::move(set), to, duration);
  t->SetTarget(target);
  return t;
}

// Shakes a vector around its start value; the tween ends on the start value.
class ShakeTween final : public Tween {
 public:
  ShakeTween(std::function<Vector3()> get, std::function<void(const Vector3&)> set, float duration, Vector3 strength,
             int32_t vibrato, bool fadeOut, std::optional<uint64_t> seed = std::nullopt)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), strength_(strength), fadeOut_(fadeOut), seed_(seed) {
    // vibrato is a number of swings per second: 10 over 0.5 s gives 5 segments. At least one is
    // kept, and the cap bounds the size of offsets_.
    int32_t n = static_cast<int32_t>(std::ceil(static_cast<float>(vibrato < 1 ? 1 : vibrato) * duration));
    segments_ = n < 1 ? 1 : (n > 10000 ? 10000 : n);
    SetEase(Ease::Linear);
  }
  // Swings that turn by up to `degrees` from straight back, instead of offsets drawn per axis.
  void SetRandomness(float degrees) { randomness_ = degrees; }
  // Whole units only, where the shake stands between its start and its end.
  void SetSnapping(bool value) { snapping_ = value; }

 protected:
  // Draws every offset in advance, so Apply depends only on the progress and later loops repeat
  // the same swings.
  void Startup() override {
    origin_ = get_ ? get_() : Vector3{};
    offsets_.clear();
    uint64_t state = seed_.value_or(0);
    // A seeded shake draws from its own splitmix64 sequence, so the same seed shakes the same way
    // on every run; an unseeded one draws from the engine's shared generator.
    auto draw = [this, &state]() -> float {
      if (!seed_) return Random::Range(-1.0f, 1.0f);
      state += 0x9E3779B97F4A7C15ull;
      uint64_t z = state;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      z ^= z >> 31;
      // The top 24 bits are scaled to 0..1 and then to -1..1, both ends included.
      return static_cast<float>(static_cast<double>(z >> 40) / static_cast<double>((1ull << 24) - 1)) * 2.0f - 1.0f;
    };
    if (randomness_) {
      // Each swing crosses back over the start, its direction turned from the opposite of the last
      // by up to `randomness` degrees either way (0: straight back and forth).
      const float spread = std::clamp(*randomness_, 0.0f, 180.0f);
      // The first direction can be any angle: draw() gives -1..1, which becomes 0..1 and then
      // 0..360 degrees.
      float angle = (draw() * 0.5f + 0.5f) * 360.0f;
      for (int32_t i = 0; i < segments_; ++i) {
        // With a spread of 90, a draw of 0.5 turns the swing by 225 degrees and a draw of 0 by
        // exactly 180.
        if (i > 0) angle += 180.0f + draw() * spread;
        const float rad = angle * 3.14159265358979f / 180.0f;
        const float z = draw();
        offsets_.push_back(Vector3(std::cos(rad) * strength_.x, std::sin(rad) * strength_.y, z * strength_.z));
      }
      return;
    }
    for (int32_t i = 0; i < segments_; ++i) {
      // Drawn into named values because the evaluation order of constructor arguments is
      // unspecified; drawn in place, one seed could give different shakes with different
      // compilers.
      const float x = draw();
      const float y = draw();
      const float z = draw();
      offsets_.push_back(Vector3(x * strength_.x, y * strength_.y, z * strength_.z));
    }
  }
  void Apply(float p, int32_t) override {
    if (!set_) return;
    if (p >= 1.0f || offsets_.empty()) {
      set_(origin_);
      return;
    }
    // The offset is held for a whole segment, not blended with the next. With 5 segments, p = 0.5
    // picks index 2, at half strength if the shake fades out.
    auto index = static_cast<size_t>(p * static_cast<float>(segments_));
    if (index >= offsets_.size()) index = offsets_.size() - 1;
    float k = fadeOut_ ? 1.0f - p : 1.0f;
    Vector3 v = origin_ + offsets_[index] * k;
    if (snapping_) v = Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
    set_(v);
  }
  // Replaces the default so that the object rests on its start value whatever the loop type.
  void ApplyEnd() override {
    if (set_) set_(origin_);
  }

 private:
  std::function<Vector3()> get_;
  std::function<void(const Vector3&)> set_;
  Vector3 strength_;
  bool fadeOut_;
  std::optional<uint64_t> seed_;
  // Unset selects independent draws per axis; a set value, 0 included, selects the turning swings.
  std::optional<float> randomness_;
  bool snapping_ = false;
  int32_t segments_ = 1;
  Vector3 origin_;
  std::vector<Vector3> offsets_;
};

// One jump: the eased progress moves along the straight path, and a parabola over that progress
// lifts the object by the power at its middle, so it lands exactly on the end.
class JumpTween final : public Tween {
 public:
  JumpTween(Transform* t, Vector3 end, float power, float duration) : Tween(duration), t_(t), end_(end), power_(power) {}

 protected:
  void Startup() override { start_ = t_->localPosition(); }
  void Apply(float p, int32_t) override {
    Vector3 at = tweenmath::Lerp(start_, end_, p);
    // The factor 4 makes the parabola peak at exactly power_: with power 2 the lift is 1.5 at p =
    // 0.25, 2 at p = 0.5 and 0 at both ends. The default OutQuad ease reaches the middle before
    // half of the time has passed.
    at.y += power_ * 4.0f * p * (1.0f - p);
    t_->localPosition(at);
  }
  void ApplyEnd() override { t_->localPosition(end_); }

 private:
  Transform* t_;
  Vector3 start_;
  Vector3 end_;
  float power_;
};

}  // namespace

std::shared_ptr<Tween> DOLocalJump(Transform* t, Vector3 to, float power, float duration) {
  auto tween = std::make_shared<JumpTween>(t, to, power, duration);
  tween->SetTarget(t);
  // Built without TweenManager::To, so it has to be registered here to be advanced.
  TweenManager::Add(tween);
  return tween;
}

std::shared_ptr<Tween> DOMove(Transform* t, Vector3 to, float d) {
  return Make<Vector3>(t, [t] { return t->position(); }, [t](const Vector3& v) { t->position(v); }, to, d);
}
std::shared_ptr<Tween> DOLocalMove(Transform* t, Vector3 to, float d) {
  return Make<Vector3>(t, [t] { return t->localPosition(); }, [t](const Vector3& v) { t->localPosition(v); }, to, d);
}
std::shared_ptr<Tween> DOScale(Transform* t, Vector3 to, float d) {
  return Make<Vector3>(t, [t] { return t->localScale(); }, [t](const Vector3& v) { t->localScale(v); }, to, d);
}
std::shared_ptr<Tween> DOScale(Transform* t, float to, float d) { return DOScale(t, Vector3(to, to, to), d); }
std::shared_ptr<Tween> DOLocalRotate(Transform* t, Vector3 to, float d) {
  // Angles are tweened as given, so 0 → 360 turns once.
  auto angles = std::make_shared<Vector3>();
  return Make<Vector3>(
      t, [t, angles] { return *angles = t->localEulerAngles(); },
      [t, angles](const Vector3& v) {
        *angles = v;
        t->localEulerAngles(v);
      },
      to, d);
}
std::shared_ptr<Tween> DOAnchorPos(RectTransform* t, Vector2 to, float d) {
  return Make<Vector2>(t, [t] { return t->anchoredPosition(); }, [t](const Vector2& v) { t->anchoredPosition(v); }, to, d);
}
std::shared_ptr<Tween> DOSizeDelta(RectTransform* t, Vector2 to, float d) {
  return Make<Vector2>(t, [t] { return t->sizeDelta(); }, [t](const Vector2& v) { t->sizeDelta(v); }, to, d);
}
std::shared_ptr<Tween> DOColor(Graphic* g, Color to, float d) {
  return Make<Color>(g, [g] { return g->color(); }, [g](const Color& c) { g->color(c); }, to, d);
}
namespace {
// One token of a text: a tag ("<...>", shortest match) or one UTF-8 code point.
struct TextToken {
  // Byte offsets into the text; end is one past the last byte.
  size_t begin = 0, end = 0;
  bool tag = false;
};

// Reads the length from the lead byte: 0xC3 starts 2 bytes, 0xE2 starts 3. A byte that can't lead
// counts as 1, so the caller always moves forward, and a sequence cut off by the end of the text
// is clipped to it.
size_t CodePointEnd(const std::string& s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  size_t end = i + len;
  return end > s.size() ? s.size() : end;
}

// The tokens cover the text without gaps: "a<b>c" gives 0..1, the tag 1..4 and 4..5. A '<' with no
// '>' after it is an ordinary character, and without richText every tag is typed out as
// characters.
std::vector<TextToken> Tokenize(const std::string& s, bool richText) {
  std::vector<TextToken> out;
  size_t i = 0;
  while (i < s.size()) {
    if (richText && s[i] == '<') {
      size_t close = s.find('>', i + 1);
      if (close != std::string::npos) {
        out.push_back({i, close + 1, true});
        i = close + 1;
        continue;
      }
    }
    size_t e = CodePointEnd(s, i);
    out.push_back({i, e, false});
    i = e;
  }
  return out;
}

// "b" of "<b>", "color" of "<color=#fff>"; empty for a closing tag.
std::string TagName(const std::string& tag) {
  size_t start = 1;
  size_t end = start;
  while (end < tag.size() && tag[end] != '=' && tag[end] != '>' && tag[end] != ' ') ++end;
  return tag.substr(start, end - start);
}
}  // namespace

// Counts with the same tokenizer as TypedPrefix, so the total and the visible count in DOText use
// the same units.
int32_t TypedLength(const std::string& text, bool richText) {
  int32_t n = 0;
  for (const TextToken& t : Tokenize(text, richText))
    if (!t.tag) ++n;
  return n;
}

// Returns the first `visible` characters with their tags, closing those still open at the cut. For
// "<b>ab</b>c", 1 gives "<b>a</b>": the tag is written with "a", and the missing end tag is added.
// With 2, the real "</b>" is still pending when "c" is cut, so it is dropped and the added one
// takes its place. A count of 0 or less gives an empty string if the text has any character.
std::string TypedPrefix(const std::string& text, int32_t visible, bool richText) {
  std::string out;
  std::vector<std::string> open;
  std::vector<std::string> pending;  // tags waiting for the character they come with
  auto flush = [&] {
    for (const std::string& tag : pending) {
      if (tag.size() > 2 && tag[1] == '/') {
        // The innermost open tag is removed without comparing names, so tags are expected to be
        // properly nested.
        if (!open.empty()) open.pop_back();
      } else if (tag.size() < 2 || tag[tag.size() - 2] != '/') {
        open.push_back(TagName(tag));
      }
      out += tag;
    }
    pending.clear();
  };
  int32_t shown = 0;
  bool cut = false;
  for (const TextToken& t : Tokenize(text, richText)) {
    std::string piece = text.substr(t.begin, t.end - t.begin);
    if (t.tag) {
      pending.push_back(std::move(piece));
      continue;
    }
    if (shown >= visible) {
      cut = true;
      break;
    }
    flush();
    out += piece;
    ++shown;
  }
  // The whole text was shown: trailing tags are written as they stand and no end tags are added.
  if (!cut) {
    flush();
    return out;
  }
  // Innermost first: with b and then i open, this writes "</i></b>".
  for (auto it = open.rbegin(); it != open.rend(); ++it) out += "</" + *it + ">";
  return out;
}

std::shared_ptr<Tween> DOText(Text* t, std::string to, float d, bool richText) {
  int32_t total = TypedLength(to, richText);
  // Shared, so copies of the setter don't each carry the whole text.
  auto text = std::make_shared<std::string>(std::move(to));
  return Make<float>(
      t, [] { return 0.0f; },
      [t, text, total, richText](const float& v) {
        // The fraction is cut off, so a character appears once the value reaches its full number:
        // 5.5 of 10 shows 5. Under the default ease the typing slows towards the end; a linear
        // ease types evenly.
        auto n = static_cast<int32_t>(v);
        if (n > total) n = total;
        // At the full count the given string is set unchanged, even if its tags are unbalanced.
        t->text(n >= total ? *text : TypedPrefix(*text, n, richText));
      },
      static_cast<float>(total), d);
}

std::shared_ptr<Tween> DOFade(Graphic* g, float to, float d) {
  return Make<float>(
      g, [g] { return g->color().a; },
      [g](const float& a) {
        // The colour is read afresh at each step and only alpha is replaced, so changes made to
        // the other channels meanwhile are kept.
        Color c = g->color();
        c.a = a;
        g->color(c);
      },
      to, d);
}
std::shared_ptr<Tween> DOFade(CanvasGroup* g, float to, float d) {
  return Make<float>(g, [g] { return g->alpha(); }, [g](const float& a) { g->alpha(a); }, to, d);
}
std::shared_ptr<Tween> DOFade(SpriteRenderer* r, float to, float d) {
  return Make<float>(
      r, [r] { return r->color().a; },
      [r](const float& a) {
        // As for graphics, the current red, green and blue are kept.
        Color c = r->color();
        c.a = a;
        r->color(c);
      },
      to, d);
}
// Without a seed the offsets come from the engine's shared generator, so shaking also moves that
// generator on for its other users.
std::shared_ptr<Tween> DOShakePosition(Transform* t, float d, Vector3 strength, int32_t vibrato, bool fadeOut) {
  auto s = std::make_shared<ShakeTween>([t] { return t->localPosition(); }, [t](const Vector3& v) { t->localPosition(v); },
                                        d, strength, vibrato, fadeOut);
  s->SetTarget(t);
  TweenManager::Add(s);
  return s;
}
// The same seed, duration, strength and vibrato give the same offsets each time.
std::shared_ptr<Tween> DOShakePosition(Transform* t, float d, Vector3 strength, int32_t vibrato, bool fadeOut,
                                       uint64_t seed) {
  auto s = std::make_shared<ShakeTween>([t] { return t->localPosition(); }, [t](const Vector3& v) { t->localPosition(v); },
                                        d, strength, vibrato, fadeOut, seed);
  s->SetTarget(t);
  TweenManager::Add(s);
  return s;
}
std::shared_ptr<Tween> DOShakePosition(Transform* t, float d, Vector3 strength, int32_t vibrato, float randomness,
                                       bool snapping, bool fadeOut, uint64_t seed) {
  auto s = std::make_shared<ShakeTween>([t] { return t->localPosition(); }, [t](const Vector3& v) { t->localPosition(v); },
                                        d, strength, vibrato, fadeOut, seed);
  // Has to be set before the tween first plays, because Startup chooses the kind of swing from it.
  s->SetRandomness(randomness);
  s->SetSnapping(snapping);
  s->SetTarget(t);
  TweenManager::Add(s);
  return s;
}
// The strength is in degrees per axis, added to the Euler angles read at the start.
std::shared_ptr<Tween> DOShakeRotation(Transform* t, float d, Vector3 strength, int32_t vibrato, bool fadeOut) {
  auto s = std::make_shared<ShakeTween>([t] { return t->localEulerAngles(); }, [t](const Vector3& v) { t->localEulerAngles(v); },
                                        d, strength, vibrato, fadeOut);
  s->SetTarget(t);
  TweenManager::Add(s);
  return s;
}
// The strength is added to the scale, not multiplied: 0.2 on a scale of 1 swings between 0.8 and
// 1.2.
std::shared_ptr<Tween> DOShakeScale(Transform* t, float d, Vector3 strength, int32_t vibrato, bool fadeOut) {
  auto s = std::make_shared<ShakeTween>([t] { return t->localScale(); }, [t](const Vector3& v) { t->localScale(v); }, d,
                                        strength, vibrato, fadeOut);
  s->SetTarget(t);
  TweenManager::Add(s);
  return s;
}

}  // namespace engine
