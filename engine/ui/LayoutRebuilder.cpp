/*
 * Lays out a rectangle tree one axis at a time: sizes are gathered from the leaves up, then
 * controllers place rectangles from the root down. MarkLayoutForRebuild climbs to the outermost
 * rectangle the change can affect and queues it once in a shared list, which RebuildPending drains
 * through ForceRebuildLayoutImmediate. The horizontal axis is finished before vertical inputs are
 * calculated, so heights can depend on the widths just set.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/base/ResetRegistry.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {
namespace {

std::vector<Ref<RectTransform>>& Pending() {
  static std::vector<Ref<RectTransform>> pending;
  return pending;
}
const ResetRegistry::Registration kReset_LayoutRebuilder{"LayoutRebuilder", &LayoutRebuilder::Reset};

// A component that is not a Behaviour has no enabled state, so it counts as live.
bool Live(Component* c) {
  auto* b = dynamic_cast<Behaviour*>(c);
  return !b || b->isActiveAndEnabled();
}

std::vector<RectTransform*> Children(RectTransform* rt) {
  std::vector<RectTransform*> out;
  for (int i = 0; i < rt->childCount(); ++i)
    if (auto* c = dynamic_cast<RectTransform*>(rt->GetChild(i)); c && c->gameObject()->activeInHierarchy())
      out.push_back(c);
  return out;
}

void CalculateInputs(RectTransform* rt, int axis) {
  for (RectTransform* c : Children(rt)) CalculateInputs(c, axis);
  for (Component* c : rt->gameObject()->GetComponents<Component>()) {
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (!e || !Live(c)) continue;
    if (axis == 0)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
  }
}

void SetLayout(RectTransform* rt, int axis) {
  auto comps = rt->gameObject()->GetComponents<Component>();
  // Self controllers run in the first sweep, so the rectangle's own size is settled before the
  // other controllers use it.
  for (int selfPass = 1; selfPass >= 0; --selfPass) {
    for (Component* c : comps) {
      auto* ctl = dynamic_cast<ILayoutController*>(c);
      if (!ctl || !Live(c)) continue;
      if ((dynamic_cast<ILayoutSelfController*>(c) != nullptr) != (selfPass == 1)) continue;
      if (axis == 0)
        ctl->SetLayoutHorizontal();
      else
        ctl->SetLayoutVertical();
    }
  }
  for (RectTransform* c : Children(rt)) SetLayout(c, axis);
}

bool HasLayoutRole(RectTransform* rt) {
  for (Component* c : rt->gameObject()->GetComponents<Component>())
    if (dynamic_cast<ILayoutController*>(c) && Live(c)) return true;
  return false;
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root || !root->gameObject() || !root->gameObject()->activeInHierarchy()) return;
  CalculateInputs(root, 0);
  SetLayout(root, 0);
  CalculateInputs(root, 1);
  SetLayout(root, 1);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  RectTransform* root = rect;
  // The climb passes over ancestors without a live controller instead of stopping there: in A > B
  // > C > rect, with controllers on A and C, the root becomes C and then A.
  for (auto* p = dynamic_cast<RectTransform*>(rect->parent()); p; p = dynamic_cast<RectTransform*>(p->parent()))
    if (HasLayoutRole(p)) root = p;
  if (!IsPending(root)) Pending().push_back(root);
}

void LayoutRebuilder::RebuildPending() {
  std::vector<Ref<RectTransform>> pending;
  // Swapping first leaves an empty shared list, so a rectangle marked during the rebuild waits for
  // the next call and does not disturb this loop.
  pending.swap(Pending());
  for (const Ref<RectTransform>& r : pending)
    if (r) ForceRebuildLayoutImmediate(r.Get());
}

bool LayoutRebuilder::IsPending(const RectTransform* rect) {
  return std::any_of(Pending().begin(), Pending().end(), [&](const Ref<RectTransform>& r) { return r.Get() == rect; });
}

void LayoutRebuilder::Reset() { Pending().clear(); }

}  // namespace engine
