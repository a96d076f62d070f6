// The layout half of the virtualised scroll view: the wrapping row and column flows over the slot
// records, the toolkit's measuring and placing passes and the fitting of the view to its content.
#include <algorithm>

#include "engine/object/RectTransform.h"
#include "engine/ui/LayoutUtility.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

using engine::TextAnchor;

// Center is the horizontal middle, while IsMiddleAlign tests the vertical one; MiddleCenter
// satisfies both.
bool CUI_ScrollViewLayoutBase::IsCenterAlign() const {
  const TextAnchor a = childAlignment();
  return a == TextAnchor::UpperCenter || a == TextAnchor::MiddleCenter || a == TextAnchor::LowerCenter;
}
bool CUI_ScrollViewLayoutBase::IsRightAlign() const {
  const TextAnchor a = childAlignment();
  return a == TextAnchor::UpperRight || a == TextAnchor::MiddleRight || a == TextAnchor::LowerRight;
}
bool CUI_ScrollViewLayoutBase::IsMiddleAlign() const {
  const TextAnchor a = childAlignment();
  return a == TextAnchor::MiddleLeft || a == TextAnchor::MiddleCenter || a == TextAnchor::MiddleRight;
}
bool CUI_ScrollViewLayoutBase::IsLowerAlign() const {
  const TextAnchor a = childAlignment();
  return a == TextAnchor::LowerLeft || a == TextAnchor::LowerCenter || a == TextAnchor::LowerRight;
}

// Picks the flow and ignores the length. Whatever the axis, the result is the extent across the
// lines, paddings included: the total height for rows, the total width for columns.
float CUI_ScrollViewLayoutBase::SetSlotLayout(float /*length*/, int32_t axis, bool layoutInput) {
  return StartWithVerticalAxis ? SetSlotLayoutVertical(axis, layoutInput) : SetSlotLayoutHorizontal(axis, layoutInput);
}

// Turns the running offset of a row into the distance of its top from the top of the view. Lower
// alignment counts the offset up from the bottom: a height of 300, an offset of 10 and a row of 50
// give 240. Middle alignment needs _layoutHeight, so the measuring pass has to run before the
// placing one.
float CUI_ScrollViewLayoutBase::CalculateRowVerticalOffset(float groupHeight, float yOffset, float currentRowHeight) const {
  if (IsLowerAlign()) return groupHeight - yOffset - currentRowHeight;
  if (IsMiddleAlign()) return groupHeight / 2.0f - _layoutHeight / 2.0f + yOffset;
  return yOffset;
}

// The same conversion for columns: right alignment counts from the right edge, and centring relies
// on the _layoutWidth left by the measuring pass.
float CUI_ScrollViewLayoutBase::CalculateColumnHorizontalOffset(float groupWidth, float xOffset, float currentColumnWidth) const {
  if (IsRightAlign()) return groupWidth - xOffset - currentColumnWidth;
  if (IsCenterAlign()) return groupWidth / 2.0f - _layoutWidth / 2.0f + xOffset;
  return xOffset;
}

// Fills rows greedily and closes a row when the next slot does not fit. With layoutInput set it
// only measures; otherwise each closed row goes to LayoutSlotRow, which writes one coordinate per
// pass, chosen by axis.
float CUI_ScrollViewLayoutBase::SetSlotLayoutHorizontal(int32_t axis, bool layoutInput) {
  const engine::RectTransform* rt = rectTransform();
  const engine::Rect r = rt ? rt->rect() : engine::Rect();
  const auto& pad = padding();
  const float L = static_cast<float>(pad.left), R = static_cast<float>(pad.right);
  const float T = static_cast<float>(pad.top), B = static_cast<float>(pad.bottom);
  const float W = r.width - L - R;
  const bool lower = IsLowerAlign();
  // Lower alignment builds the rows from the bottom up, so it starts at the bottom padding and
  // takes the slots from the last to the first.
  float y = lower ? B : T;
  float rowHeight = 0.0f, used = 0.0f;
  _slotRowList.clear();
  const size_t n = _slotMap.size();
  for (size_t i = 0; i < n; ++i) {
    Slot* slot = _slotMap[lower ? n - 1 - i : i].get();
    // Clamping to the row width means the first slot of a row can never break it: with nothing
    // used yet, w > W is impossible. Without the clamp an oversized slot would close an empty row.
    const float w = std::min(slot->GetPreferredSize(0), W);
    const float h = slot->GetPreferredSize(1);
    // Here used already includes the gap after the previous slot. With W 320, slots of 100 and a
    // gap of 10, the third slot fits exactly (220 + 100) and the fourth wraps (330 + 100).
    if (used + w > W) {
      if (!layoutInput) {
        const float right = LayoutSlotRow(_slotRowList, used - SpacingX, rowHeight, W, L,
                                          CalculateRowVerticalOffset(r.height, y, rowHeight), axis);
        _actualWidth = std::max(_actualWidth, right);
      }
      _slotRowList.clear();
      const float advance = rowHeight + SpacingY;
      // A negative spacing may cancel the row height but never moves back: a row of 50 with a
      // spacing of -60 leaves y where it was.
      y += advance < 0.0f ? 0.0f : advance;
      rowHeight = 0.0f;
      used = 0.0f;
    }
    _slotRowList.push_back(slot);
    used += w;
    if (i + 1 < n) used += SpacingX;
    rowHeight = std::max(rowHeight, h);
  }
  // The last slot added no trailing gap, so used - SpacingX is one gap short. Lowering the width
  // limit by the same gap keeps the free space at W - used: for W 400, two slots of 100 and a gap
  // of 20 it is 380 - 200 = 180.
  if (!layoutInput)
    LayoutSlotRow(_slotRowList, used - SpacingX, rowHeight, W - SpacingX, L, CalculateRowVerticalOffset(r.height, y, rowHeight), axis);
  // The flow began with one vertical padding, so the opposite one is added here.
  return y + rowHeight + (lower ? T : B);
}

// Places one row and returns the right edge of its last slot plus the right padding. The
// horizontal pass writes only X and any other axis only Y, so both passes are needed for a full
// position.
float CUI_ScrollViewLayoutBase::LayoutSlotRow(const std::vector<Slot*>& slots, float rowWidth, float rowHeight, float maxWidth,
                                              float xOffset, float yOffset, int32_t axis) {
  runSummariesStale_ = true;  // the slots move
  const size_t m = slots.size();
  const float R = static_cast<float>(padding().right);
  if (m == 0) return xOffset + R;
  const float freeSpace = maxWidth - rowWidth;
  float extra = 0.0f, gap = 0.0f;
  // Forced expansion shares the free space among the slots, which leaves nothing to align, so the
  // alignment shift and the spread gaps are skipped.
  if (ChildForceExpandWidth) {
    extra = freeSpace / static_cast<float>(m);
  } else {
    if (IsCenterAlign()) xOffset += freeSpace / 2.0f;
    else if (IsRightAlign()) xOffset += freeSpace;
    // The free space goes between the slots, on top of SpacingX, and the alignment shift just
    // applied is taken back so that the row starts at the left. Two slots of 100 in 400 with a gap
    // of 20 have 180 free: the start goes from 90 back to 0 and the second slot begins at 100 + 20
    // + 180 = 300. A single slot has no gap and keeps its alignment.
    if (ExpandHorizontalSpacing && m >= 2) {
      gap = freeSpace / static_cast<float>(m - 1);
      if (IsCenterAlign()) xOffset -= gap * static_cast<float>(m - 1) / 2.0f;
      else if (IsRightAlign()) xOffset -= gap * static_cast<float>(m - 1);
    }
  }
  const bool lower = IsLowerAlign(), middle = IsMiddleAlign();
  float c = 0.0f;
  for (size_t j = 0; j < m; ++j) {
    // Under lower alignment the row was collected backwards; reading it in reverse restores the
    // left to right order.
    Slot* slot = slots[lower ? m - 1 - j : j];
    const float h = ChildForceExpandHeight ? rowHeight : slot->GetPreferredSize(1);
    const float top = middle ? yOffset + (rowHeight - h) / 2.0f : (lower ? yOffset + rowHeight - h : yOffset);
    if (ExpandHorizontalSpacing && j > 0) xOffset += gap;
    c = std::min(extra + slot->GetPreferredSize(0), maxWidth);
    // Positions are those of the pivot, and Y is negated because top is measured downwards. A top
    // of 55, a height of 80 and a pivot of 0.5 give -95.
    if (axis == 0)
      slot->AnchoredX(xOffset + c * slot->Pivot.x);
    else
      slot->AnchoredY(-top - h * (1.0f - slot->Pivot.y));
    // The offset stays at the start of the last slot, so the return value can add that slot's
    // width once.
    if (j + 1 < m) xOffset += c + SpacingX;
  }
  return xOffset + c + R;
}

// The column counterpart of SetSlotLayoutHorizontal: slots stack downwards until the inner height
// V is used up, then a new column starts. Right alignment builds the columns from the right edge,
// starting with the last slot.
float CUI_ScrollViewLayoutBase::SetSlotLayoutVertical(int32_t axis, bool layoutInput) {
  const engine::RectTransform* rt = rectTransform();
  const engine::Rect r = rt ? rt->rect() : engine::Rect();
  const auto& pad = padding();
  const float L = static_cast<float>(pad.left), R = static_cast<float>(pad.right);
  const float T = static_cast<float>(pad.top), B = static_cast<float>(pad.bottom);
  const float V = r.height - T - B;
  const bool right = IsRightAlign();
  float x = right ? R : L;
  float columnWidth = 0.0f, used = 0.0f;
  _slotColumnList.clear();
  const size_t n = _slotMap.size();
  for (size_t i = 0; i < n; ++i) {
    Slot* slot = _slotMap[right ? n - 1 - i : i].get();
    // As with rows, the clamp keeps the first slot of a column from closing an empty one.
    const float h = std::min(slot->GetPreferredSize(1), V);
    const float w = slot->GetPreferredSize(0);
    if (used + h > V) {
      if (!layoutInput) {
        const float bottom = LayoutSlotColumn(_slotColumnList, used - SpacingY, columnWidth, V,
                                              CalculateColumnHorizontalOffset(r.width, x, columnWidth), T, axis);
        _actualHeight = std::max(_actualHeight, bottom);
      }
      _slotColumnList.clear();
      const float advance = columnWidth + SpacingX;
      x += advance < 0.0f ? 0.0f : advance;
      columnWidth = 0.0f;
      used = 0.0f;
    }
    _slotColumnList.push_back(slot);
    // Every slot adds its gap here, the last one included, so the final column is passed the full
    // V, unlike the final row. With V 250, slots of 100 and a gap of 10, two slots use 220 and the
    // third wraps.
    used += h + SpacingY;
    columnWidth = std::max(columnWidth, w);
  }
  if (!layoutInput)
    LayoutSlotColumn(_slotColumnList, used - SpacingY, columnWidth, V, CalculateColumnHorizontalOffset(r.width, x, columnWidth), T,
                     axis);
  return x + columnWidth + (right ? L : R);
}

// Places one column and returns the bottom edge of its last slot plus the bottom padding. Offsets
// run downwards from the top and are negated when written to Y.
float CUI_ScrollViewLayoutBase::LayoutSlotColumn(const std::vector<Slot*>& slots, float columnHeight, float columnWidth,
                                                 float maxHeight, float xOffset, float yOffset, int32_t axis) {
  runSummariesStale_ = true;  // the slots move
  const size_t m = slots.size();
  const float B = static_cast<float>(padding().bottom);
  if (m == 0) return yOffset + B;
  const float freeSpace = maxHeight - columnHeight;
  float extra = 0.0f, gap = 0.0f;
  if (ChildForceExpandHeight) {
    extra = freeSpace / static_cast<float>(m);
  } else {
    if (IsMiddleAlign()) yOffset += freeSpace / 2.0f;
    else if (IsLowerAlign()) yOffset += freeSpace;
    // Spreads the free height between the slots and undoes the alignment shift, so the column
    // starts at the top padding again.
    if (ExpandVerticalSpacing && m >= 2) {
      gap = freeSpace / static_cast<float>(m - 1);
      if (IsMiddleAlign()) yOffset -= gap * static_cast<float>(m - 1) / 2.0f;
      else if (IsLowerAlign()) yOffset -= gap * static_cast<float>(m - 1);
    }
  }
  const bool right = IsRightAlign(), centre = IsCenterAlign();
  float c = 0.0f;
  for (size_t j = 0; j < m; ++j) {
    // Right alignment collected the slots backwards, so the reversal puts them in order from top
    // to bottom.
    Slot* slot = slots[right ? m - 1 - j : j];
    const float w = ChildForceExpandWidth ? columnWidth : slot->GetPreferredSize(0);
    const float left = centre ? xOffset + (columnWidth - w) / 2.0f : (right ? xOffset + columnWidth - w : xOffset);
    if (ExpandVerticalSpacing && j > 0) yOffset += gap;
    c = std::min(extra + slot->GetPreferredSize(1), maxHeight);
    if (axis == 1)
      slot->AnchoredY(-yOffset - c * (1.0f - slot->Pivot.y));
    else
      slot->AnchoredX(left + w * slot->Pivot.x);
    if (j + 1 < m) yOffset += c + SpacingY;
  }
  return yOffset + c + B;
}

// Gives the widest minimum among the children, or 0 when there are none.
float CUI_ScrollViewLayoutBase::GetGreatestMinimumChildWidth() const {
  float best = 0.0f;
  for (engine::RectTransform* child : rectChildren()) best = std::max(best, engine::LayoutUtility::GetMinSize(child, 0));
  return best;
}

float CUI_ScrollViewLayoutBase::GetGreatestMinimumChildHeight() const {
  float best = 0.0f;
  for (engine::RectTransform* child : rectChildren()) best = std::max(best, engine::LayoutUtility::GetMinSize(child, 1));
  return best;
}

// Only the column flow can measure its width by wrapping; the row flow reports the widest child
// minimum plus padding. The stored _layoutWidth is also what centred columns are placed by.
void CUI_ScrollViewLayoutBase::CalculateLayoutInputHorizontal() {
  engine::LayoutGroup::CalculateLayoutInputHorizontal();
  if (StartWithVerticalAxis) {
    _layoutWidth = SetSlotLayout(0.0f, 0, true);
    SetLayoutInputForAxis(_layoutWidth, _layoutWidth, -1.0f, 0);
  } else {
    SetLayoutInputForAxis(GetGreatestMinimumChildWidth() + static_cast<float>(padding().horizontal()), -1.0f, -1.0f, 0);
  }
}

// Mirrors the horizontal pass: the row flow measures its wrapped height and keeps it in
// _layoutHeight for middle alignment.
void CUI_ScrollViewLayoutBase::CalculateLayoutInputVertical() {
  if (StartWithVerticalAxis) {
    SetLayoutInputForAxis(GetGreatestMinimumChildHeight() + static_cast<float>(padding().vertical()), -1.0f, -1.0f, 1);
  } else {
    _layoutHeight = SetSlotLayout(0.0f, 1, true);
    SetLayoutInputForAxis(_layoutHeight, _layoutHeight, -1.0f, 1);
  }
}

void CUI_ScrollViewLayoutBase::SetLayoutHorizontal() {
  canDoLateUpdateOnce = true;
  // The total runs across the lines even in this pass, so the row flow stores it as a height and
  // the column flow as a width.
  const float total = SetSlotLayout(0.0f, 0, false);
  (StartWithVerticalAxis ? _actualWidth : _actualHeight) = total;
  HandleSelfFittingAlongAxis(0);
}

void CUI_ScrollViewLayoutBase::SetLayoutVertical() {
  canDoLateUpdateOnce = true;
  const float total = SetSlotLayout(0.0f, 1, false);
  (StartWithVerticalAxis ? _actualWidth : _actualHeight) = total;
  HandleSelfFittingAlongAxis(1);
}

// Resizes the view along one axis to the placed extent plus its buffer. It runs after the placing
// because it reads the _actualWidth or _actualHeight found there.
void CUI_ScrollViewLayoutBase::HandleSelfFittingAlongAxis(int32_t axis) {
  const FitMode mode = axis == 0 ? _horizontalFit : _verticalFit;
  if (mode == FitMode::Unconstrained) return;
  engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const float size = axis == 0 ? _actualWidth + BufferWidth : _actualHeight + BufferHeight;
  // Keeping the anchors: the part of the size the anchors do not give comes from sizeDelta.
  engine::Vector2 parentSize;
  if (auto* p = dynamic_cast<const engine::RectTransform*>(rt->parent())) parentSize = p->rect().size();
  engine::Vector2 sd = rt->sizeDelta();
  // With anchors spanning a parent of 300 and a wanted size of 500, sizeDelta becomes 200; with
  // coinciding anchors it is the whole 500.
  if (axis == 0)
    sd.x = size - parentSize.x * (rt->anchorMax().x - rt->anchorMin().x);
  else
    sd.y = size - parentSize.y * (rt->anchorMax().y - rt->anchorMin().y);
  rt->sizeDelta(sd);
}
