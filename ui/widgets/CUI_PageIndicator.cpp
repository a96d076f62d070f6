/*
 * Lays out one button per page and keeps a marker on the current one. Set does the work: it clamps
 * its input, clones missing buttons from the first, hides surplus ones and positions the rest. The
 * marker is placed by Set itself, or eased there frame by frame in Update when Animated is on.
 * Start applies the stored values and connects the buttons, whose presses come out as a page index
 * through OnPressed.
 */
#include "ui/widgets/CUI_PageIndicator.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CUI_PageIndicator);

void CUI_PageIndicator::Listen(CUI_UGUIButton* button, int32_t index) {
  // Start connects buttons that Set may have connected already, so earlier handlers go first and
  // one press reports once.
  button->unSubAllEvent();
  engine::Ref<CUI_PageIndicator> self(this);
  button->OnPressed.Add([self, index](IUI_Button*) {
    if (self) self->OnPressed.Invoke(index);
  });
}

void CUI_PageIndicator::Start() {
  Set(_Current, _PageCount);
  for (size_t i = 0; i < PageIndex.size(); ++i)
    if (CUI_UGUIButton* b = PageIndex[i].Get()) Listen(b, static_cast<int32_t>(i));
}

void CUI_PageIndicator::Set(int32_t c, int32_t n) {
  if (!gameObject()) return;
  // No pages: no current page (-1), and no dot is addressed.
  _PageCount = std::max(n, 0);
  n = _PageCount;
  _Current = c < 0 ? 0 : c;
  // With c = 7 and n = 5 the current page becomes 4.
  if (_Current > n - 1) _Current = n - 1;

  while (static_cast<int32_t>(PageIndex.size()) < n) {
    CUI_UGUIButton* first = PageIndex.empty() ? nullptr : PageIndex[0].Get();
    if (!first) {
      CLog::Error("button == null, CUI_PageIndicator.Set");
      return;
    }
    CUI_UGUIButton* clone = engine::Object::Instantiate(first, first->transform()->parent());
    if (!clone) {
      CLog::Error("trs == null, CUI_PageIndicator.Set");
      return;
    }
    clone->transform()->localPosition(first->transform()->localPosition());
    PageIndex.push_back(clone);
    Listen(clone, static_cast<int32_t>(PageIndex.size()) - 1);
  }
  // Surplus buttons are hidden, not destroyed, so a later, larger count shows them again without
  // cloning.
  for (size_t i = static_cast<size_t>(n); i < PageIndex.size(); ++i)
    if (CUI_UGUIButton* b = PageIndex[i].Get()) b->gameObject()->SetActive(false);
  CUI_UGUIButton* first = PageIndex.empty() ? nullptr : PageIndex[0].Get();
  if (!first) {
    CLog::Error("PageIndex[0] == null, CUI_PageIndicator.Set");
    return;
  }
  // Every button takes y and z from the first one; only x depends on the page.
  const engine::Vector3 origin = first->transform()->localPosition();
  for (int32_t i = 0; i < n; ++i) {
    CUI_UGUIButton* b = PageIndex[static_cast<size_t>(i)].Get();
    if (!b) {
      CLog::Error("button == null, CUI_PageIndicator.Set");
      return;
    }
    b->gameObject()->SetActive(true);
    float x = 0.0f;
    switch (_Align) {
      case Align::Middle:
        // Three pages at Width 20 give -20, 0 and 20.
        x = Width * (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f);
        break;
      case Align::Left:
        x = Width * static_cast<float>(i);
        break;
      case Align::Right:
        // Three pages at Width 20 give -40, -20 and 0, so the last button stays at the origin.
        x = Width * static_cast<float>(i - n + 1);
        break;
    }
    b->transform()->localPosition({x, origin.y, origin.z});
  }
  engine::Transform* marker = Dot.Get();
  if (!Animated && marker && _Current >= 0 && _Current < static_cast<int32_t>(PageIndex.size()))
    if (CUI_UGUIButton* cur = PageIndex[static_cast<size_t>(_Current)].Get())
      marker->localPosition(cur->transform()->localPosition());
  if (ShowDotAtTop && marker) marker->SetAsLastSibling();
}

void CUI_PageIndicator::Update() {
  engine::Transform* marker = Dot.Get();
  if (!Animated || !marker || _Current < 0 || _Current >= static_cast<int32_t>(PageIndex.size())) return;
  CUI_UGUIButton* cur = PageIndex[static_cast<size_t>(_Current)].Get();
  if (!cur) return;
  // The share of the remaining distance covered this frame: 0.4 at 0.02 s. The cap at 1 makes a
  // frame of 0.05 s or longer land on the button and not overshoot it.
  const float t = std::clamp(engine::Time::deltaTime() * 20.0f, 0.0f, 1.0f);
  const engine::Vector3 a = marker->localPosition(), b = cur->transform()->localPosition();
  marker->localPosition({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
}
