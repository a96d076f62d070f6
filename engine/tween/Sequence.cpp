/*
 * Plays child tweens and callbacks along one timeline. Add places a child at a start time and
 * stretches duration_ to cover it; the base class turns elapsed time into a progress, and Apply
 * turns that back into a position which it hands to the children through GotoAt. The linear ease
 * keeps this position in step with time. Deactivating the sequence kills the children that are
 * still active.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

namespace engine {

Sequence::Sequence() : Tween(0.0f) { SetEase(Ease::Linear); }

void Sequence::Add(float at, const std::shared_ptr<Tween>& tween) {
  if (!tween || tween.get() == this || !tween->IsActive()) return;
  tween->inSequence_ = true;
  // An endless child counts with a single pass, since its full length would be infinite.
  float length = tween->delay() + (tween->loops() < 0 ? tween->Duration(false) : tween->Duration(true));
  items_.push_back(Item{at, tween, nullptr});
  duration_ = std::max(duration_, at + length);
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
  // Append 2 s, then 3 s: the second starts at 2, duration_ becomes 5, and a following Join starts
  // at 2 as well.
  lastAppendAt_ = duration_;
  Add(duration_, tween);
  return *this;
}
Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
  Add(lastAppendAt_, tween);
  return *this;
}
Sequence& Sequence::Insert(float at, const std::shared_ptr<Tween>& tween) {
  Add(at < 0.0f ? 0.0f : at, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (seconds > 0.0f) duration_ += seconds;
  return *this;
}
Sequence& Sequence::AppendCallback(Callback callback) { return InsertCallback(duration_, std::move(callback)); }
Sequence& Sequence::InsertCallback(float at, Callback callback) {
  items_.push_back(Item{at < 0.0f ? 0.0f : at, nullptr, std::move(callback)});
  duration_ = std::max(duration_, at);
  return *this;
}

void Sequence::Apply(float p, int32_t) {
  float position = p * duration_;
  if (position < lastPosition_) lastPosition_ = -1.0f;  // a new loop
  // Index loop: a callback may append to the sequence or kill it.
  for (size_t i = 0; i < items_.size() && IsActive(); ++i) {
    Item& item = items_[i];
    if (item.tween) {
      item.tween->GotoAt(position - item.at);
    } else if (item.callback && item.at > lastPosition_ && item.at <= position) {
      // The copy stays valid if the callback adds items and items_ reallocates.
      Callback c = item.callback;
      c();
    }
  }
  lastPosition_ = position;
}

void Sequence::OnDeactivate() {
  for (auto& item : items_)
    if (item.tween && item.tween->IsActive()) {
      item.tween->active_ = false;
      item.tween->FireKill();
    }
}

}  // namespace engine
