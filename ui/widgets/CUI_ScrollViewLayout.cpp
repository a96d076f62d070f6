/*
 * Shows a long list of models with a small set of reused item objects. SetDataBase gives each
 * model a slot, lays the slots out, sizes the pool and calls RefreshView, which also runs on every
 * scroll change. RefreshView queues the items of slots that left the viewport, then hands items to
 * slots that entered it. Items come from the view's own pool or a shared manager, and the queue of
 * invisible slots supplies both when no idle item is left. Slots are also summarised in runs, so
 * that distant parts of the list can be skipped whole.
 */
#include "ui/widgets/CUI_ScrollViewLayout.h"

#include "engine/ui/RectTransformDimensions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "core/base/CLog.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/LayoutRebuilder.h"
#include "ui/widgets/CUI_ScollViewItemPoolManager.h"

namespace {
std::string Str(int32_t v) { return std::to_string(v); }
}  // namespace

bool CUI_ScrollViewLayoutBase::Init() {
  // Registration happens only before the first success; later calls just take the prefab and the
  // screen values again.
  if (!_inited) {
    // Until it once succeeds, each try starts from a fresh registration.
    PoolClientId = -1;
    if (UseItemPoolManager) {
      CUI_ScollViewItemPoolManagerBase* manager = ItemPoolManager.Get();
      if (!manager) {
        CLog::L(CLog::LogLevel::Error, "ItemPoolManager is null! PoolClientId: " + Str(PoolClientId));
        return false;
      }
      // Register turns away a view whose id is not -1, which is why the id is reset above; on
      // success it writes the new id.
      manager->Register(this);
    }
  }
  BaseScrollViewItemCore* prefab = Prefab.Get();
  if (!prefab) {
    CLog::L(CLog::LogLevel::Error, "Prefab is null!");
    return false;
  }
  _prefabTransform = prefab->RectTransform();
  _lastResolution = {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  _lastSafeArea = engine::Screen::safeArea();
  _inited = true;
  return true;
}

void CUI_ScrollViewLayoutBase::CacheDefaultRect() {
  // Taken once, while the stored rectangle still equals an empty one, so custom sizes keep the
  // same base even if the template is resized later.
  if (_defaultPrefabRect == engine::Rect() && _prefabTransform) _defaultPrefabRect = _prefabTransform->rect();
}

void CUI_ScrollViewLayoutBase::SizeSlot(Slot* slot, const std::shared_ptr<BaseItemModel>& model, int32_t index) {
  CacheDefaultRect();
  if (!model) return;
  const float width = slot->Rect.width, height = slot->Rect.height;
  switch (model->SizeMode()) {
    case BaseItemModel::SlotSizeMode::FixedPrefabSize:
      // Inside a TemplateSizeScope the template is measured once for all slots and not once per
      // slot.
      if (templateSizeValid_) {
        slot->Rect.width = templateSize_.x;
        slot->Rect.height = templateSize_.y;
      } else if (engine::RectTransform* t = _prefabTransform.Get()) {
        const engine::Rect r = t->rect();
        slot->Rect.width = r.width;
        slot->Rect.height = r.height;
      }
      break;
    case BaseItemModel::SlotSizeMode::CustomScale:
    case BaseItemModel::SlotSizeMode::CustomRectSize: {
      const engine::Vector2 s = model->CustomSlotSize(index, _defaultPrefabRect.size());
      slot->Rect.width = s.x;
      slot->Rect.height = s.y;
      break;
    }
  }
  // Only a real change of size costs the run its summary; sizing a slot to the same values leaves
  // it usable.
  if (slot->Rect.width != width || slot->Rect.height != height) MarkRunOf(slot);
}

// Drops the summary of the run the slot lies in. If runs held 10 slots, slot 23 would lie in run
// 2.
void CUI_ScrollViewLayoutBase::MarkRunOf(const Slot* slot) {
  const int32_t id = slot->Id;
  const size_t run = static_cast<size_t>(id) / kSlotRun;
  // The id counts only if the map holds this very slot at that index. Otherwise the run cannot be
  // told, and all summaries are marked stale.
  if (id >= 0 && static_cast<size_t>(id) < _slotMap.size() && _slotMap[static_cast<size_t>(id)].get() == slot && run < runSummaries_.size())
    runSummaries_[run].valid = false;
  else
    runSummariesStale_ = true;
}

void CUI_ScrollViewLayoutBase::SummariseRun(size_t run) {
  SlotRunSummary& r = runSummaries_[run];
  const size_t begin = run * kSlotRun, end = std::min(_slotMap.size(), begin + kSlotRun);
  // The bounds start inverted, so the first slot replaces them. Both edges go into each minimum
  // and maximum, which keeps the box right for a negative width or height too.
  float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
  bool passable = true;
  for (size_t i = begin; i < end; ++i) {
    const Slot& slot = *_slotMap[i];
    // One slot with an item is enough to bar the run from being skipped, because that item must be
    // recycled or moved.
    if (slot.Status() != HolderStatus::NotUsed) passable = false;
    const float x0 = slot.Rect.x, x1 = slot.Rect.x + slot.Rect.width;
    const float y0 = slot.Rect.y, y1 = slot.Rect.y + slot.Rect.height;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) passable = false;
    minX = std::min({minX, x0, x1});
    maxX = std::max({maxX, x0, x1});
    minY = std::min({minY, y0, y1});
    maxY = std::max({maxY, y0, y1});
  }
  r = {minX, maxX, minY, maxY, passable && end > begin, true};
}

// Places the run's box with the same scale and offsets that IsVisible uses for one slot. A false
// result costs only time: the slots are then tested one by one.
bool CUI_ScrollViewLayoutBase::RunOutOfView(const SlotRunSummary& run, const VisibilityFrame& f, ScrollAxis axis, float bufferX,
                                            float bufferY) const {
  // Only an upright, unmirrored placement keeps a box's slots inside the placed box; the test is
  // made in double with a margin far above the rounding of the per-slot test, so a run is passed
  // over only when every one of its slots would be found out of view.
  if (!(f.a > 0.0f) || !(f.d > 0.0f) || f.b != 0.0f || f.c != 0.0f) return false;
  const auto outside = [](double lo, double hi, double viewLo, double viewHi, double scale) {
    // For a box from 1000 to 2000, a view from 3000 to 4000 and a scale of 0 the margin is 1.001,
    // so the box is outside because 2000 lies below 2998.999.
    const double margin = 1e-4 * (std::abs(lo) + std::abs(hi) + std::abs(viewLo) + std::abs(viewHi) + scale) + 1e-3;
    // A value that is not finite proves nothing, so the run goes to the test per slot.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(viewLo) || !std::isfinite(viewHi) || !std::isfinite(margin))
      return false;
    return hi < viewLo - margin || lo > viewHi + margin;
  };
  const auto place = [](double v, double off, double k, double t) { return k * (v + off) + t; };
  if (axis == ScrollAxis::X || axis == ScrollAxis::XY) {
    const bool out = outside(place(run.minX, f.offX, f.a, f.tx), place(run.maxX, f.offX, f.a, f.tx), static_cast<double>(f.left) - bufferX,
                             static_cast<double>(f.right) + bufferX, std::abs(f.a * f.offX) + std::abs(f.tx) + std::abs(bufferX));
    // When both axes are tested, being out on one is enough; with X alone this answer is final.
    if (out || axis == ScrollAxis::X) return out;
  }
  return outside(place(run.minY, f.offY, f.d, f.ty), place(run.maxY, f.offY, f.d, f.ty), static_cast<double>(f.bottom) - bufferY,
                 static_cast<double>(f.top) + bufferY, std::abs(f.d * f.offY) + std::abs(f.ty) + std::abs(bufferY));
}

void CUI_ScrollViewLayoutBase::SetDataBase(std::vector<std::shared_ptr<BaseItemModel>> models) {
  if (!Init()) {
    CLog::L(CLog::LogLevel::Warn, "Init failed for PoolClientId " + Str(PoolClientId));
    return;
  }
  _itemModels = std::move(models);
  runSummariesStale_ = true;
  const size_t before = _slotMap.size();
  _visibleSlot.clear();
  // The flag has to go with the queue: RecycleSlot passes over a slot that is CanBeReused and
  // flagged, so the slot would never be queued again.
  for (Slot* s : _invisibleSlot) s->inInvisibleQueue_ = false;
  _invisibleSlot.clear();
  const size_t n = _itemModels.size();
  while (_slotMap.size() < n) _slotMap.push_back(_slotPool.Get());
  while (_slotMap.size() > n) {
    std::shared_ptr<Slot> slot = std::move(_slotMap.back());
    _slotMap.pop_back();
    // The item is taken off before the slot goes back to the slot pool; otherwise a later user of
    // the slot would find a foreign item in it.
    BaseScrollViewItemCore* item = slot->Item();
    slot->Item(nullptr);
    slot->Id = -1;
    slot->IsDirty = true;
    slot->Status(HolderStatus::NotUsed);
    slot->Model.reset();
    if (item) {
      item->gameObject()->SetActive(false);
      CUI_ScollViewItemPoolManagerBase* manager = ItemPoolManager.Get();
      if (UseItemPoolManager && manager)
        manager->Return(item);
      else
        _pooledChild.emplace_back(item);
    }
    _slotPool.Release(slot);
  }
  const TemplateSizeScope sizes(*this);
  const engine::Vector2 pivot = _prefabTransform ? _prefabTransform->pivot() : engine::Vector2{0.5f, 0.5f};
  for (size_t i = 0; i < n; ++i) {
    Slot* slot = _slotMap[i].get();
    slot->Id = static_cast<int32_t>(i);
    slot->Model = _itemModels[i];
    // A slot keeps its item across a change of data. Since _visibleSlot was emptied, CanBeReused
    // sends the slot through RefreshView again, which either lists it as visible with the new data
    // or queues it as invisible.
    if (slot->Item()) slot->Status(HolderStatus::CanBeReused);
    slot->IsDirty = true;
    SizeSlot(slot, slot->Model, static_cast<int32_t>(i));
    slot->Pivot = pivot;
  }
  for (int32_t axis = 0; axis < 2; ++axis) {
    const float total = SetSlotLayout(0.0f, axis, false);
    (StartWithVerticalAxis ? _actualWidth : _actualHeight) = total;
  }
  // A view that borrows from a shared manager has no pool of its own to size here.
  if (!UseItemPoolManager || !ItemPoolManager) {
    const VisibilityFrame f = MakeVisibilityFrame();
    int32_t visible = 0;
    for (const auto& slot : _slotMap)
      if (IsVisible(*slot, f, ScrollAxis::XY, 2.0f * BufferAreaX, 2.0f * BufferAreaY)) ++visible;
    // With 6 slots inside the widened view and a BufferPoolSize of 2 this asks for 8 items; a
    // MaximumPoolSize of 5 and a minimum of 2 then cut it to 5.
    int32_t want = visible + BufferPoolSize;
    // The first sizing keeps to the pool's limit too; later growth is one item at a time.
    if (MaximumPoolSize >= 0) want = std::min(want, std::max(MaximumPoolSize, MinimumPoolSize));
    ResizeItemPool(want);
  }
  // Comes after layout and pool sizing, because it reads the slots' rectangles and draws on the
  // pool.
  RefreshView();
  HandleSelfFittingAlongAxis(0);
  HandleSelfFittingAlongAxis(1);
  // The flag tells whether the number of entries changed, not whether their content did.
  OnSetDataBase(_itemModels, before != n);
}

CUI_ScrollViewLayoutBase::VisibilityFrame CUI_ScrollViewLayoutBase::MakeVisibilityFrame() const {
  // UI rectangles are placed in canvas units (anchors included, rotation not applied): the view's
  // local space maps to them by a scale and an offset.
  VisibilityFrame f;
  const engine::RectTransform* rt = rectTransform();
  if (rt) {
    const engine::Rect local = rt->rect();
    const engine::Rect placed = engine::CanvasLayout::CanvasRectOf(rt);
    // A view without width or height would divide by zero, so its scale counts as 1.
    f.a = local.width != 0.0f ? placed.width / local.width : 1.0f;
    f.d = local.height != 0.0f ? placed.height / local.height : 1.0f;
    // Chosen so that the local left edge lands on the placed one: with a local xMin of -50, a
    // scale of 2 and a placed x of 200, tx is 300, and -50 * 2 + 300 = 200.
    f.tx = placed.x - local.xMin() * f.a;
    f.ty = placed.y - local.yMin() * f.d;
    const engine::Vector2 p = rt->pivot();
    // The way from the pivot to the view's top-left corner: a width of 400 with pivot x 0.5 gives
    // -200, and a pivot y of 1 gives 0 for any height.
    f.offX = -local.width * p.x;
    f.offY = local.height * (1.0f - p.y);
  }
  std::array<engine::Vector3, 4> vc = ViewportCorners();
  // The corners come in the order bottom-left, top-left, top-right, bottom-right, so three of them
  // give all four edges. Without a viewport they are all zero.
  f.left = vc[0].x;
  f.bottom = vc[0].y;
  f.top = vc[1].y;
  f.right = vc[2].x;
  return f;
}

bool CUI_ScrollViewLayoutBase::IsVisible(const Slot& slot, const VisibilityFrame& f, ScrollAxis axis, float bufferX,
                                         float bufferY) const {
  // The slot's rectangle measured from the view's top-left corner, in the view's local space.
  const float x0 = slot.Rect.x + f.offX, y0 = slot.Rect.y + f.offY;
  const float x1 = x0 + slot.Rect.width, y1 = y0 + slot.Rect.height;
  if (axis == ScrollAxis::X || axis == ScrollAxis::XY) {
    const float left = f.a * x0 + f.c * y0 + f.tx;    // bottom-left corner
    const float right = f.a * x1 + f.c * y1 + f.tx;   // top-right corner
    // The comparison is strict: a slot that just touches the edge of the widened viewport still
    // counts as visible.
    if (right < f.left - bufferX || left > f.right + bufferX) return false;
    if (axis == ScrollAxis::X) return true;
  }
  const float bottom = f.b * x0 + f.d * y0 + f.ty;  // bottom-left corner
  const float top = f.b * x0 + f.d * y1 + f.ty;     // top-left corner
  if (bottom > f.top + bufferY || top < f.bottom - bufferY) return false;
  return true;
}

CUI_ScrollViewLayoutBase::TemplateSizeScope::TemplateSizeScope(CUI_ScrollViewLayoutBase& view)
    : view_(view), outer_(view.templateSizeValid_) {
  // A scope opened inside another uses the outer one's size and leaves the clearing to it. The
  // size thus lasts as long as the outermost scope, and a template resized between two layouts is
  // measured anew.
  if (outer_) return;
  if (engine::RectTransform* t = view._prefabTransform.Get()) {
    view.templateSize_ = t->rect().size();
    view.templateSizeValid_ = true;
  }
}

CUI_ScrollViewLayoutBase::TemplateSizeScope::~TemplateSizeScope() {
  if (!outer_) view_.templateSizeValid_ = false;
}

// Takes a slot out of view without taking its item away. If the slot returns before another one
// needs the item, it can go on with it as it is.
void CUI_ScrollViewLayoutBase::RecycleSlot(Slot* slot) {
  const HolderStatus status = slot->Status();
  // A slot already waiting in the queue must not enter it twice, nor have its item told again that
  // it became invisible.
  if (status == HolderStatus::CanBeReused && slot->inInvisibleQueue_) return;
  BaseScrollViewItemCore* item = slot->Item();
  if (!item) {
    CLog::L(CLog::LogLevel::Error, "Slot " + Str(slot->Id) +
                                       (status == HolderStatus::Using ? " is using but has null item!" : " CanBeReused but has null item!"));
  }
  slot->Status(HolderStatus::CanBeReused);
  // Added at the back while GiveUpOldestInvisibleItem takes from the front, so the item out of
  // view longest is reused first.
  _invisibleSlot.push_back(slot);
  slot->inInvisibleQueue_ = true;
  std::erase(_visibleSlot, slot);
  // Called last, when the slot is already queued and off the visible list, so a callback that
  // refreshes the view meets a settled state.
  if (item) item->OnBecomeInvisible();
}

void CUI_ScrollViewLayoutBase::RefreshView() {
  engine::ScrollRect* scroll = ScrollView.Get();
  // Only the axes that scroll are tested. Without a scroll rect, or with one that does not scroll
  // vertically, the test is horizontal alone.
  ScrollAxis axis = ScrollAxis::X;
  if (scroll && scroll->vertical()) axis = scroll->horizontal() ? ScrollAxis::XY : ScrollAxis::Y;
  const VisibilityFrame f = MakeVisibilityFrame();
  const TemplateSizeScope sizes(*this);
  // A refresh made from within another (a callback of an item) may change slots the outer one has
  // already passed over: it uses no summaries and leaves them stale.
  struct DepthScope {
    int& depth;
    bool& stale;
    explicit DepthScope(int& d, bool& s) : depth(d), stale(s) { ++depth; }
    ~DepthScope() {
      if (--depth > 0) stale = true;
    }
  } depthScope(refreshDepth_, runSummariesStale_);
  const bool summarised = refreshDepth_ == 1;
  // Rounded up, so a last run that is only partly filled counts too: 23 slots in runs of 10 would
  // make 3 runs.
  const size_t runs = (_slotMap.size() + kSlotRun - 1) / kSlotRun;
  if (summarised && (runSummariesStale_ || runSummaries_.size() != runs)) {
    runSummaries_.assign(runs, SlotRunSummary{});
    runSummariesStale_ = false;
  }
  visitedRuns_.clear();
  // Slots that left the view give up their items before the slots that came into view ask for
  // one, so that a step against the index order (scrolling back up) reuses them instead of
  // growing the pool; each pass keeps the index order.
  visibleScratch_.clear();
  for (size_t begin = 0; begin < _slotMap.size(); begin += kSlotRun) {
    const size_t run = begin / kSlotRun;
    if (summarised) {
      // A run out of view whose slots hold no item has nothing to do: each of its slots would be
      // found out of view and passed over below.
      if (!runSummariesStale_ && run < runSummaries_.size() && runSummaries_[run].valid && runSummaries_[run].passable &&
          RunOutOfView(runSummaries_[run], f, axis, BufferAreaX, BufferAreaY))
        continue;
      // Only visited runs are summarised again at the end; a skipped run keeps the summary that
      // let it be skipped.
      visitedRuns_.push_back(run);
    }
    for (size_t i = begin; i < begin + kSlotRun && i < _slotMap.size(); ++i) {
      Slot* slot = _slotMap[i].get();
      if (IsVisible(*slot, f, axis, BufferAreaX, BufferAreaY)) {
        visibleScratch_.push_back(slot);
        continue;
      }
      // A slot out of view that holds no item keeps the size it was laid out with: sizing it here
      // would touch every model of a long list on each scroll step; it is sized again by the next
      // layout and when it comes into view.
      if (slot->Status() == HolderStatus::NotUsed) continue;
      RecycleSlot(slot);
      // The item is positioned even out of view, so that it does not stay where an older layout
      // put it. Its data is set only if SlotSetDataEvenIfInvisible asks for it.
      SetSlot(slot, SlotSetDataEvenIfInvisible);
    }
  }
  for (Slot* slot : visibleScratch_) {
    const HolderStatus status = slot->Status();
    if (status == HolderStatus::Using) {
      // This slot already shows its data, so only position and size are brought up to date.
      SetSlot(slot, false);
    } else if (!slot->Item()) {
      BaseScrollViewItemCore* item = GetItemFromPool();
      if (item) {
        slot->Item(item);
        // Set before SetSlot, which passes the slot's status on to the item along with the data.
        slot->Status(HolderStatus::Using);
        _visibleSlot.push_back(slot);
        if (!item->gameObject()->activeSelf()) item->gameObject()->SetActive(true);
        // A shared item may still hang under the manager or under the view that used it last.
        if (item->transform()->parent() != transform()) item->transform()->SetParent(transform(), false);
        SetSlot(slot, true);
      } else if (!warnedNoItem_) {
        // Once per view: a list that outgrows its pool would say it on every scroll step.
        warnedNoItem_ = true;
        CLog::L(CLog::LogLevel::Warn, "Failed to get item from pool for " + Str(slot->Id) + "!");
      }
    } else {
      slot->Status(HolderStatus::Using);
      if (slot->inInvisibleQueue_) {
        RemoveFromQueue(_invisibleSlot, slot);
        slot->inInvisibleQueue_ = false;
      }
      // The slot still has its own item, so the data is set again only if SetDataBase has marked
      // it dirty since.
      SetSlot(slot, slot->IsDirty);
      _visibleSlot.push_back(slot);
    }
  }
  // The visited runs are summarised as the refresh leaves them, items handed out and sizes set.
  if (summarised && !runSummariesStale_)
    for (size_t run : visitedRuns_)
      if (run < runSummaries_.size()) SummariseRun(run);
  // Runs while the depth scope is still open, so a refresh started from here counts as a nested
  // one.
  OnViewRefreshed();
}

// Brings the slot's item into line with the slot: position, dirty callback, size and, on request,
// data. A slot without an item is only sized.
void CUI_ScrollViewLayoutBase::SetSlot(Slot* slot, bool shouldSetData) {
  BaseScrollViewItemCore* item = slot->Item();
  if (!item) {
    SizeSlot(slot, slot->Model, slot->Id);
    return;
  }
  if (item->OwnerId != PoolClientId)
    CLog::L(CLog::LogLevel::Error, "Slot " + Str(slot->Id) + " item " + Str(item->ItemId) + " has wrong owner id " +
                                       Str(item->OwnerId) + "! Expect " + Str(PoolClientId));
  if (engine::RectTransform* rt = item->RectTransform()) {
    // Both anchors sit at the parent's top-left corner, so the slot's anchored position is
    // measured from there whatever anchors the prefab has.
    rt->anchorMin({0.0f, 1.0f});
    rt->anchorMax({0.0f, 1.0f});
    rt->anchoredPosition(slot->AnchoredPosition());
  }
  engine::Ref<CUI_ScrollViewLayoutBase> self(this);
  // Assigned anew each time, so an item borrowed from another view reports to this one from now
  // on. The Ref is tested because a shared item can outlive the view.
  item->OnMarkedDirty = [self] {
    if (CUI_ScrollViewLayoutBase* v = self.Get()) v->MarkForRebuild();
  };
  SizeSlot(slot, slot->Model, slot->Id);
  if (shouldSetData) {
    CacheDefaultRect();
    if (item->OwnerId != PoolClientId)
      CLog::L(CLog::LogLevel::Error, "Setting data on slot " + Str(slot->Id) + " with wrong owner id " + Str(item->OwnerId) +
                                         "! Expect " + Str(PoolClientId));
    item->SetData(slot->Model, slot->Id, slot->Status(), _defaultPrefabRect);
    slot->IsDirty = false;
  }
  // Asked after SetData, so that an item made dirty by its new data gets a new layout as well.
  if (item->Dirty()) MarkForRebuild();
}

// Detaches the item that has been out of view longest, for this view or, through the shared
// manager, for another. Queued slots without an item are reset to NotUsed on the way. The run
// summaries need no change: a queued slot bars its run from being skipped, so the next refresh
// visits it.
BaseScrollViewItemCore* CUI_ScrollViewLayoutBase::GiveUpOldestInvisibleItem() {
  while (!_invisibleSlot.empty()) {
    Slot* slot = _invisibleSlot.front();
    _invisibleSlot.pop_front();
    slot->inInvisibleQueue_ = false;
    BaseScrollViewItemCore* item = slot->Item();
    slot->Item(nullptr);
    slot->Status(HolderStatus::NotUsed);
    if (item) return item;
  }
  return nullptr;
}

BaseScrollViewItemCore* CUI_ScrollViewLayoutBase::GetItemFromPool() {
  if (UseItemPoolManager) {
    if (CUI_ScollViewItemPoolManagerBase* manager = ItemPoolManager.Get()) {
      BaseScrollViewItemCore* item = manager->GetItemFromPool();
      if (!item) return nullptr;
      if (item->OwnerId != -1)
        CLog::L(CLog::LogLevel::Error, "Got item " + Str(item->ItemId) + " with owner id " + Str(item->OwnerId) +
                                           " from pool! MyPoolClientId is " + Str(PoolClientId));
      // Marks the item as lent to this view; SetSlot logs an error when the mark does not match.
      item->OwnerId = PoolClientId;
      return item;
    }
    // Without its manager the view goes on with its own pool below.
    CLog::L(CLog::LogLevel::Error, "Item pool manager is null! ClientId is " + Str(PoolClientId));
  }
  while (true) {
    while (!_pooledChild.empty() && !_pooledChild.front()) _pooledChild.pop_front();
    if (!_pooledChild.empty()) {
      BaseScrollViewItemCore* item = _pooledChild.front().Get();
      _pooledChild.pop_front();
      return item;
    }
    // Reuse comes before growth, so the pool grows only when no idle or invisible item is left.
    if (BaseScrollViewItemCore* item = GiveUpOldestInvisibleItem()) return item;
    if (!CanExpandPoolSize()) return nullptr;
    // The new item enters _pooledChild, and the next pass of the loop takes it from there.
    if (ResizeItemPool(static_cast<int32_t>(_scrollViewItems.size()) + 1) == 0) return nullptr;
  }
}

void CUI_ScrollViewLayoutBase::InitPool() {
  if (_poolInitialized) return;
  _scrollViewItems.clear();
  if (BaseScrollViewItemCore* prefab = Prefab.Get()) {
    // The prefab is switched off because it serves as the template and, unless
    // DoNotAddPrefabToPool is set, also as item 0 of the pool.
    prefab->gameObject()->SetActive(false);
    if (!DoNotAddPrefabToPool) {
      prefab->ItemId = 0;
      _scrollViewItems.emplace_back(prefab);
      _pooledChild.emplace_back(prefab);
    }
  }
  _poolInitialized = true;
}

BaseScrollViewItemCore* CUI_ScrollViewLayoutBase::CreateItem() {
  BaseScrollViewItemCore* prefab = Prefab.Get();
  if (!prefab) return nullptr;
  BaseScrollViewItemCore* item = engine::Object::Instantiate(prefab, transform());
  if (!item) return nullptr;
  // Stays off until RefreshView gives it to a slot and switches it on.
  item->gameObject()->SetActive(false);
  // Read before the item is appended, so the id equals its index in _scrollViewItems.
  item->ItemId = static_cast<int32_t>(_scrollViewItems.size());
  _scrollViewItems.emplace_back(item);
  _pooledChild.emplace_back(item);
  return item;
}

// Never shrinks the pool. The prefab counts towards the size if InitPool added it, but not towards
// the returned number of items made.
int32_t CUI_ScrollViewLayoutBase::ResizeItemPool(int32_t size) {
  size = std::max(size, MinimumPoolSize);
  InitPool();
  int32_t made = 0;
  while (static_cast<int32_t>(_scrollViewItems.size()) < size) {
    if (!CreateItem()) break;
    ++made;
  }
  return made;
}

engine::IEnumerator CUI_ScrollViewLayoutBase::ResizeItemPoolAsync(int32_t size) {
  size = std::max(size, MinimumPoolSize);
  InitPool();
  using Clock = std::chrono::steady_clock;
  auto batchStart = Clock::now();
  const int32_t fps = engine::Application::targetFrameRate();
  // At a target of 60 frames per second this is 16 ms. Without a positive target it is -1, and all
  // items are made in one go.
  const int64_t budgetMs = fps > 0 ? 1000 / fps : -1;
  while (static_cast<int32_t>(_scrollViewItems.size()) < size) {
    const auto index = static_cast<int32_t>(_scrollViewItems.size());
    if (!CreateItem()) co_return;
    // The clock is looked at only after the items with index 3, 8, 13 and so on.
    if (index % 5 == 3 && budgetMs >= 0) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - batchStart).count();
      if (elapsed < budgetMs) {
        co_yield nullptr;
        batchStart = Clock::now();
      }
    }
  }
}

// Null for an index outside the list, and also for a valid index whose slot holds no item at the
// moment.
BaseScrollViewItemCore* CUI_ScrollViewLayoutBase::TryGetViewItemBase(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(_slotMap.size())) return nullptr;
  return _slotMap[static_cast<size_t>(index)]->Item();
}

std::array<engine::Vector3, 4> CUI_ScrollViewLayoutBase::ViewportCorners() const {
  std::array<engine::Vector3, 4> c{};
  if (const engine::RectTransform* v = Viewport.Get()) {
    const engine::Rect r = engine::CanvasLayout::CanvasRectOf(v);
    c = {engine::Vector3{r.xMin(), r.yMin(), 0.0f}, engine::Vector3{r.xMin(), r.yMax(), 0.0f},
         engine::Vector3{r.xMax(), r.yMax(), 0.0f}, engine::Vector3{r.xMax(), r.yMin(), 0.0f}};
  }
  return c;
}

std::array<engine::Vector3, 4> CUI_ScrollViewLayoutBase::ViewportLocalCorners() const {
  std::array<engine::Vector3, 4> c{};
  if (const engine::RectTransform* v = Viewport.Get()) v->GetLocalCorners(c);
  return c;
}

void CUI_ScrollViewLayoutBase::ScrollTo(float x, float y) {
  if (engine::ScrollRect* s = ScrollView.Get()) s->normalizedPosition({x, y});
}

bool CUI_ScrollViewLayoutBase::IsScrollLocked() const {
  const engine::ScrollRect* s = ScrollView.Get();
  const engine::RectTransform* rt = rectTransform();
  if (!s || !rt) return false;
  // The normalized position is 0 at the bottom, so the product grows with the distance from there:
  // 0.1 in a content 500 high gives 50, which is locked under a threshold of 60.
  return s->normalizedPosition().y * rt->rect().height < LockThreshold;
}

void CUI_ScrollViewLayoutBase::ScrollToTop(bool checkLock) {
  if (!checkLock || IsScrollLocked()) ScrollTo(1.0f, 1.0f);
}

// With checkLock the list moves only while it is near the bottom, so a user who has scrolled up is
// not pulled away.
void CUI_ScrollViewLayoutBase::ScrollToBottom(bool checkLock) {
  if (!checkLock || IsScrollLocked()) ScrollTo(0.0f, 0.0f);
}

engine::Vector2 CUI_ScrollViewLayoutBase::ScrollToItem(int32_t id, bool animate, float duration, float delay,
                                                       std::function<void()> onComplete, float offsetX, float offsetY) {
  // An unknown id scrolls nothing and returns a fixed position.
  if (id < 0 || id >= SlotCount()) return {0.0f, 1.0f};
  const engine::Vector2 centre = _slotMap[static_cast<size_t>(id)]->Rect.center();
  const engine::RectTransform* rt = rectTransform();
  const engine::RectTransform* vp = Viewport.Get();
  const engine::Rect content = rt ? rt->rect() : engine::Rect();
  const engine::Rect view = vp ? vp->rect() : engine::Rect();
  // A content no larger than the viewport has nowhere to scroll: it stays at the start.
  const float roomX = content.width - view.width, roomY = content.height - view.height;
  float x = roomX != 0.0f ? (centre.x - offsetX - (view.width / 2.0f + content.xMin())) / roomX : 0.0f;
  // Puts the item's centre in the middle of the viewport. With a content 1000 high and yMin -1000,
  // a view 200 high and a centre at -300, this is (-300 + 900) / 800 = 0.75.
  float y = roomY != 0.0f ? (centre.y - offsetY - (view.height / 2.0f + content.yMin())) / roomY : 0.0f;
  // An item close to either end cannot be centred; the list then stops at that end.
  x = std::clamp(x, 0.0f, 1.0f);
  y = std::clamp(y, 0.0f, 1.0f);
  if (animate)
    LockScrollPosition({x, y}, duration, delay, std::move(onComplete));
  else
    ScrollTo(x, y);
  // This is the target, which an animated scroll has not reached yet.
  return {x, y};
}

void CUI_ScrollViewLayoutBase::LockScrollPosition(engine::Vector2 normalizedPosition, float duration, float delay,
                                                  std::function<void()> onComplete) {
  // Two tweens at once would both write the scroll position.
  if (lockTween_) lockTween_->Kill();
  // The callbacks capture this copy and not the view, and test it on each use, as the scroll rect
  // may go while the tween runs.
  engine::Ref<engine::ScrollRect> scroll = ScrollView;
  lockTween_ = engine::TweenManager::To<engine::Vector2>(
      [scroll] { return scroll ? scroll->normalizedPosition() : engine::Vector2{}; },
      [scroll](const engine::Vector2& v) {
        if (engine::ScrollRect* s = scroll.Get()) s->normalizedPosition(v);
      },
      normalizedPosition, duration);
  lockTween_->SetDelay(delay).SetTarget(gameObject());
  if (onComplete) lockTween_->OnComplete(std::move(onComplete));
}

void CUI_ScrollViewLayoutBase::MarkForRebuild() {
  // An inactive view is not marked; OnEnable asks for the rebuild when it comes back.
  if (isActiveAndEnabled()) engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void CUI_ScrollViewLayoutBase::Start() {
  Init();
  CacheDefaultRect();
  if (engine::ScrollRect* s = ScrollView.Get()) {
    engine::Ref<CUI_ScrollViewLayoutBase> self(this);
    scrollHandler_ = s->onValueChanged.Add([self](engine::Vector2) {
      if (CUI_ScrollViewLayoutBase* v = self.Get()) v->RefreshView();
    });
    // Remembered apart from ScrollView, so that OnDestroy removes the handler from the scroll rect
    // that got it even if the field has changed since.
    subscribedScroll_ = s;
  }
}

void CUI_ScrollViewLayoutBase::OnEnable() {
  MarkForRebuild();
  // A resized viewport (a rotated or resized screen, a parent's new size) lays the slots out anew.
  engine::Ref<CUI_ScrollViewLayoutBase> self(this);
  dimensionsWatch_ = engine::RectTransformDimensions::Watch(this, [self] {
    if (CUI_ScrollViewLayoutBase* v = self.Get()) v->MarkForRebuild();
  });
}

void CUI_ScrollViewLayoutBase::OnDisable() {
  engine::RectTransformDimensions::Unwatch(dimensionsWatch_);
  dimensionsWatch_ = 0;
  MarkForRebuild();
  engine::LayoutGroup::OnDisable();
}

void CUI_ScrollViewLayoutBase::OnDestroy() {
  if (engine::ScrollRect* s = subscribedScroll_.Get()) s->onValueChanged.Remove(scrollHandler_);
  // Otherwise the tween could go on moving the scroll rect after the view is gone.
  if (lockTween_) lockTween_->Kill();
  lockTween_.reset();
}

void CUI_ScrollViewLayoutBase::LateUpdate() {
  const engine::Rect safe = engine::Screen::safeArea();
  if (!(safe == _lastSafeArea)) {
    // Stored before marking, so each change asks for one rebuild and not one per frame.
    _lastSafeArea = safe;
    MarkForRebuild();
  }
  const engine::Vector2 res{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  if (res.x != _lastResolution.x || res.y != _lastResolution.y) {
    _lastResolution = res;
    MarkForRebuild();
  }
  // A single refresh late in the frame, after which _ready is set; later ones come from scrolling
  // or new data.
  if (canDoLateUpdateOnce) {
    RefreshView();
    _ready = true;
    canDoLateUpdateOnce = false;
  }
}
