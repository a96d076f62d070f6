#pragma once
// A virtualised, wrapping scroll view. A page hands it a list of models; it keeps one slot per
// model, placed by a flow layout (rows that wrap downwards, or columns that wrap to the right), and
// only the slots inside the viewport (plus a buffer margin) hold a live item. Items come from a
// pool, are recycled from slots that scroll out of view and given back when the list shrinks;
// several views can share one pool through a pool manager. Pages derive from
// CUI_ScrollViewLayout<TItem, TModel> with their item component and model.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/CObjectPool.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"

class CUI_ScollViewItemPoolManagerBase;

class IScrollViewLayout {
 public:
  virtual ~IScrollViewLayout() = default;
  virtual int32_t SlotCount() const = 0;
};

// One model's place in the view, in the view's top-left anchored space (x to the right from the
// left edge, y upwards from the top edge, so rows lie at negative y).
class ScrollViewLayoutSlot {
 public:
  virtual ~ScrollViewLayoutSlot() = default;
  std::shared_ptr<BaseItemModel> Model;
  int32_t Id = -1;
  engine::Rect Rect;
  engine::Vector2 Pivot;
  HolderStatus WrappedStatus = HolderStatus::NotUsed;
  bool IsDirty = true;

  HolderStatus Status() const { return WrappedStatus; }
  void Status(HolderStatus value) { WrappedStatus = value; }
  BaseScrollViewItemCore* Item() const { return _item.Get(); }
  void Item(BaseScrollViewItemCore* item) { _item = item; }

  // The point of the rectangle under the pivot; setting it moves the rectangle, size unchanged.
  engine::Vector2 AnchoredPosition() const { return {Rect.x + Rect.width * Pivot.x, Rect.y + Rect.height * Pivot.y}; }
  void AnchoredPosition(engine::Vector2 value) {
    Rect.x = value.x - Rect.width * Pivot.x;
    Rect.y = value.y - Rect.height * Pivot.y;
  }
  void AnchoredX(float x) { Rect.x = x - Rect.width * Pivot.x; }
  void AnchoredY(float y) { Rect.y = y - Rect.height * Pivot.y; }
  virtual float GetPreferredSize(int32_t axis) const { return axis == 0 ? Rect.width : Rect.height; }

 private:
  engine::Ref<BaseScrollViewItemCore> _item;
  friend class CUI_ScrollViewLayoutBase;
  bool inInvisibleQueue_ = false;
};

// The model-independent view; CUI_ScrollViewLayout<TItem, TModel> below adds the typed faces.
class CUI_ScrollViewLayoutBase : public engine::LayoutGroup, public IScrollViewLayout {
 public:
  enum class FitMode : int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  enum class ScrollAxis : int32_t { X = 0, Y = 1, XY = 2 };
  using Slot = ScrollViewLayoutSlot;

  // Set per page.
  bool UseItemPoolManager = false;
  engine::Ref<CUI_ScollViewItemPoolManagerBase> ItemPoolManager;
  int32_t PoolClientId = -1;
  engine::Ref<engine::ScrollRect> ScrollView;
  engine::Ref<engine::RectTransform> Viewport;
  engine::Ref<BaseScrollViewItemCore> Prefab;
  bool DoNotAddPrefabToPool = false;
  bool SlotSetDataEvenIfInvisible = false;
  int32_t MinimumPoolSize = 2;
  int32_t MaximumPoolSize = -1;
  int32_t BufferPoolSize = 0;
  float BufferAreaX = 0.0f;
  float BufferAreaY = 0.0f;
  bool StartWithVerticalAxis = false;
  float SpacingX = 0.0f;
  float SpacingY = 0.0f;
  bool ExpandHorizontalSpacing = false;
  bool ExpandVerticalSpacing = false;
  bool ChildForceExpandWidth = false;
  bool ChildForceExpandHeight = false;
  float BufferWidth = 0.0f;
  float BufferHeight = 0.0f;
  float LockThreshold = 50.0f;

  FitMode horizontalFit() const { return _horizontalFit; }
  void horizontalFit(FitMode value) { SetProperty(_horizontalFit, value); }
  FitMode verticalFit() const { return _verticalFit; }
  void verticalFit(FitMode value) { SetProperty(_verticalFit, value); }

  // Binds the models; the main entry of every page.
  void SetDataBase(std::vector<std::shared_ptr<BaseItemModel>> models);
  // Decides which slots are visible and hands items out or takes them back.
  void RefreshView();
  // One RefreshView at the next late update.
  void TryRefreshViewLater() { canDoLateUpdateOnce = true; }
  bool Init();
  // Grows the own pool to size items (at least MinimumPoolSize); returns how many were made.
  int32_t ResizeItemPool(int32_t size);
  engine::IEnumerator ResizeItemPoolAsync(int32_t size);
  BaseScrollViewItemCore* TryGetViewItemBase(int32_t index) const;

  void ScrollTo(float x, float y);
  void ScrollToTop(bool checkLock);
  void ScrollToBottom(bool checkLock);
  void ResetToTopLeft() { ScrollTo(0.0f, 1.0f); }
  engine::Vector2 ScrollToItem(int32_t id, bool animate = false, float duration = 0.3f, float delay = 0.0f,
                               std::function<void()> onComplete = nullptr, float offsetX = 0.0f, float offsetY = 0.0f);
  void LockScrollPosition(engine::Vector2 normalizedPosition, float duration, float delay, std::function<void()> onComplete);

  int32_t SlotCount() const override { return static_cast<int32_t>(_slotMap.size()); }
  const std::vector<std::shared_ptr<BaseItemModel>>& ItemModelsBase() const { return _itemModels; }
  const std::vector<std::shared_ptr<Slot>>& SlotMap() const { return _slotMap; }
  const std::vector<Slot*>& VisibleSlot() const { return _visibleSlot; }
  const std::deque<Slot*>& InvisibleSlot() const { return _invisibleSlot; }
  const std::deque<engine::Ref<BaseScrollViewItemCore>>& PooledChild() const { return _pooledChild; }
  const std::vector<engine::Ref<BaseScrollViewItemCore>>& ScrollViewItems() const { return _scrollViewItems; }
  // The viewport's corners in canvas units (bottom left, top left, top right, bottom right).
  std::array<engine::Vector3, 4> ViewportCorners() const;
  std::array<engine::Vector3, 4> ViewportLocalCorners() const;
  engine::Rect DefaultPrefabRect() const { return _defaultPrefabRect; }
  void DefaultPrefabRect(engine::Rect value) { _defaultPrefabRect = value; }
  bool Ready() const { return _ready; }
  bool CanExpandPoolSize() const {
    return MaximumPoolSize < 0 || static_cast<int32_t>(_scrollViewItems.size()) < MaximumPoolSize;
  }
  bool IsScrollLocked() const;
  float ActualWidth() const { return _actualWidth; }
  float ActualHeight() const { return _actualHeight; }
  float LayoutWidth() const { return _layoutWidth; }
  float LayoutHeight() const { return _layoutHeight; }

  bool IsCenterAlign() const;
  bool IsRightAlign() const;
  bool IsMiddleAlign() const;
  bool IsLowerAlign() const;

  // Removes every occurrence of the element, keeping the order of the rest.
  template <class T>
  static void RemoveFromQueue(std::deque<T>& queue, const T& element) {
    std::erase(queue, element);
  }

  // The toolkit's layout passes.
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  // The flow layout (see CUI_ScrollViewLayoutFlow.cpp).
  float SetSlotLayout(float length, int32_t axis, bool layoutInput);
  float SetSlotLayoutHorizontal(int32_t axis, bool layoutInput);
  float SetSlotLayoutVertical(int32_t axis, bool layoutInput);
  float LayoutSlotRow(const std::vector<Slot*>& slots, float rowWidth, float rowHeight, float maxWidth, float xOffset,
                      float yOffset, int32_t axis);
  float LayoutSlotColumn(const std::vector<Slot*>& slots, float columnWidth, float columnHeight, float maxHeight,
                         float xOffset, float yOffset, int32_t axis);
  float CalculateRowVerticalOffset(float groupHeight, float yOffset, float currentRowHeight) const;
  float CalculateColumnHorizontalOffset(float groupWidth, float xOffset, float currentColumnWidth) const;
  float GetGreatestMinimumChildWidth() const;
  float GetGreatestMinimumChildHeight() const;
  void HandleSelfFittingAlongAxis(int32_t axis);

  // Taking an item from the manager or the own pool (none when the pool can give none).
  BaseScrollViewItemCore* GetItemFromPool();
  // Called by the manager when it takes an item from one of this view's invisible slots.
  BaseScrollViewItemCore* GiveUpOldestInvisibleItem();

 protected:
  virtual void OnSetDataBase(const std::vector<std::shared_ptr<BaseItemModel>>& /*models*/, bool /*slotCountChanged*/) {}
  virtual void OnViewRefreshed() {}
  virtual void SetSlot(Slot* slot, bool shouldSetData);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void SizeSlot(Slot* slot, const std::shared_ptr<BaseItemModel>& model, int32_t index);
  void CacheDefaultRect();
  void RecycleSlot(Slot* slot);
  void MarkForRebuild();
  void InitPool();
  BaseScrollViewItemCore* CreateItem();
  // The view's placement in canvas units and the viewport's edges, taken once per refresh.
  struct VisibilityFrame {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // placed = (a x + c y + tx, b x + d y + ty)
    float offX = 0, offY = 0;                         // slot rectangle to view-local space
    float left = 0, right = 0, bottom = 0, top = 0;   // the viewport's placed edges
  };
  VisibilityFrame MakeVisibilityFrame() const;
  bool IsVisible(const Slot& slot, const VisibilityFrame& f, ScrollAxis axis, float bufferX, float bufferY) const;

  FitMode _horizontalFit = FitMode::Unconstrained;
  FitMode _verticalFit = FitMode::Unconstrained;
  float _actualHeight = 0.0f;
  float _actualWidth = 0.0f;
  std::deque<Slot*> _invisibleSlot;
  std::vector<std::shared_ptr<BaseItemModel>> _itemModels;
  float _layoutHeight = 0.0f;
  float _layoutWidth = 0.0f;
  std::deque<engine::Ref<BaseScrollViewItemCore>> _pooledChild;
  bool _poolInitialized = false;
  engine::Ref<engine::RectTransform> _prefabTransform;
  std::vector<engine::Ref<BaseScrollViewItemCore>> _scrollViewItems;
  std::vector<Slot*> _slotColumnList;
  std::vector<Slot*> _slotRowList;
  std::vector<std::shared_ptr<Slot>> _slotMap;
  CObjectPool<Slot> _slotPool;
  std::vector<Slot*> _visibleSlot;
  bool canDoLateUpdateOnce = false;
  engine::Rect _defaultPrefabRect;
  bool _ready = false;
  engine::Vector2 _lastResolution;
  engine::Rect _lastSafeArea;
  bool _inited = false;
  int scrollHandler_ = 0;
  int dimensionsWatch_ = 0;
  engine::Ref<engine::ScrollRect> subscribedScroll_;
  std::shared_ptr<engine::Tween> lockTween_;
  bool warnedNoItem_ = false;
  std::vector<Slot*> visibleScratch_;
  // The template's size, read once for a whole pass over the slots (its rectangle is worked out
  // through every parent, which a pass over thousands of slots must not repeat).
  struct TemplateSizeScope {
    explicit TemplateSizeScope(CUI_ScrollViewLayoutBase& view);
    ~TemplateSizeScope();
    CUI_ScrollViewLayoutBase& view_;
    bool outer_;
  };
  engine::Vector2 templateSize_;
  bool templateSizeValid_ = false;

  // A summary of each run of kSlotRun consecutive slots: the box all their rectangles lie in, and
  // whether the run may be passed over (no slot of it holds an item and every rectangle is finite).
  // A refresh passes over a run whose box lies out of view as a whole, so a scroll step over a long
  // list visits only the runs near the viewport. The refresh that visits a run renews its summary;
  // the layout passes and new data mark every summary stale, and a slot whose size changes marks
  // its run.
  struct SlotRunSummary {
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    bool passable = false;
    bool valid = false;
  };
  static constexpr size_t kSlotRun = 32;
  bool RunOutOfView(const SlotRunSummary& run, const VisibilityFrame& f, ScrollAxis axis, float bufferX, float bufferY) const;
  void SummariseRun(size_t run);
  void MarkRunOf(const Slot* slot);
  std::vector<SlotRunSummary> runSummaries_;
  bool runSummariesStale_ = true;
  int refreshDepth_ = 0;
  std::vector<size_t> visitedRuns_;
};
CLIENT_ENUM(CUI_ScrollViewLayoutBase::FitMode, Unconstrained, MinSize, PreferredSize);
CLIENT_ENUM(CUI_ScrollViewLayoutBase::ScrollAxis, X, Y, XY);

template <class TItem, class TModel>
class CUI_ScrollViewLayout : public CUI_ScrollViewLayoutBase {
 public:
  void SetData(const std::vector<std::shared_ptr<TModel>>& models) {
    std::vector<std::shared_ptr<BaseItemModel>> base(models.begin(), models.end());
    SetDataBase(std::move(base));
  }
  TItem* TryGetViewItem(int32_t index) const { return dynamic_cast<TItem*>(TryGetViewItemBase(index)); }
  std::shared_ptr<TModel> ItemModel(int32_t index) const {
    const auto& m = ItemModelsBase();
    return index >= 0 && index < static_cast<int32_t>(m.size()) ? std::static_pointer_cast<TModel>(m[static_cast<size_t>(index)])
                                                                 : nullptr;
  }

 protected:
  virtual void OnSetData(const std::vector<std::shared_ptr<BaseItemModel>>& /*models*/, bool /*slotCountChanged*/) {}

 private:
  void OnSetDataBase(const std::vector<std::shared_ptr<BaseItemModel>>& models, bool changed) final { OnSetData(models, changed); }
};
