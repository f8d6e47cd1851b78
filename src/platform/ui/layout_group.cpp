/*
 * Works out sizes and positions for children laid out in a column, a row or a grid. The column and
 * row groups each build a short-lived LinearLayout for a call, differing only in the main axis;
 * the grid does its own arithmetic from a fixed cell size. Measure reports what a group needs and
 * feeds MeasureElement, which in turn may call Measure on nested groups. Arrange reads the group's
 * present rectangle and moves the children through PlaceChild, so the group must have its own size
 * before Arrange runs.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/behaviour_lookup.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/rect_transform.h"

namespace tramvolta::platform {

namespace {

// Offsets of columns and rows count from the group's left and top edges.
RectEdge StartEdge(Axis axis) {
  return axis == Axis::horizontal ? RectEdge::left : RectEdge::top;
}

void PlaceChild(SceneObject& child, Axis axis, float position, float size) {
  if (auto* rt = FindBehaviour<RectTransform>(child))
    rt->SetInsetAndSizeFromParentEdge(StartEdge(axis), position, size);
}

// A child without a RectTransform counts as size 0.
float CurrentSize(const SceneObject& child, Axis axis, const Rectangle& groupRect) {
  const auto* rt = FindBehaviour<RectTransform>(child);
  return rt != nullptr ? Along(rt->RectIn(groupRect).Size(), axis) : 0;
}

// Where the children's block starts along an axis: after the padding, plus the share of the
// spare room the alignment puts before it.
float StartOffset(const Rectangle& groupRect, const Padding& padding, Alignment alignment,
                  Axis axis, float requiredWithoutPadding) {
  // With a width of 100, padding of 10 on each side and 60 required, the surplus is 20: the block
  // starts at 10 on the left, 20 centred and 30 on the right. Content that is too large makes the
  // surplus negative, and a centred or right-aligned block then starts before the padding.
  float surplus = Along(groupRect.Size(), axis) - (requiredWithoutPadding + padding.Total(axis));
  return padding.Start(axis) + surplus * alignment.Fraction(axis);
}

// One measurement or arrangement of a column or row. It keeps a reference to the settings, so it
// must not outlive the group; the child list and rectangle are taken once, at construction.
class LinearLayout {
 public:
  LinearLayout(const LinearLayoutSettings& settings, Axis mainAxis, const SceneObject& group)
      : s_(settings),
        main_(mainAxis),
        children_(LayoutChildren(group)),
        rect_(PlacementOf(group).rect) {}

  // Along the main axis sizes add up; across it the largest child decides. Children preferring 30
  // and 50 with spacing 10 and padding 5 + 5 make 10 + 40 + 60 - 10 = 100 along, but 60 across.
  LayoutSizes Measure(Axis axis) const {
    float padding = s_.padding.Total(axis);
    LayoutSizes total{padding, padding, 0};
    for (const SceneObject* child : children_) {
      LayoutSizes c = ChildSizes(*child, axis);
      if (axis == main_) {
        total.min += c.min + s_.spacing;
        total.preferred += c.preferred + s_.spacing;
        total.flexible += c.flexible;
      } else {
        total.min = std::max(total.min, c.min + padding);
        total.preferred = std::max(total.preferred, c.preferred + padding);
        total.flexible = std::max(total.flexible, c.flexible);
      }
    }
    // The loop adds a gap after each child, and n children have only n - 1 gaps. An empty group
    // has none to take back.
    if (axis == main_ && !children_.empty()) {
      total.min -= s_.spacing;
      total.preferred -= s_.spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
  }

  void Arrange() const {
    // Widths are set before heights because a nested grid can work out its height from its present
    // width.
    for (Axis axis : {Axis::horizontal, Axis::vertical}) {
      if (axis == main_) {
        ArrangeAlong(axis);
      } else {
        ArrangeAcross(axis);
      }
    }
  }

 private:
  bool Controls(Axis axis) const {
    return axis == Axis::horizontal ? s_.controlChildWidth : s_.controlChildHeight;
  }
  bool Expands(Axis axis) const {
    return axis == Axis::horizontal ? s_.forceExpandWidth : s_.forceExpandHeight;
  }

  // A child whose size is not controlled reports its current size as both minimum and preferred,
  // so it is never squeezed. Forced expansion can still widen the slot it is placed in.
  LayoutSizes ChildSizes(const SceneObject& child, Axis axis) const {
    LayoutSizes sizes;
    if (Controls(axis)) {
      sizes = MeasureElement(child, axis);
    } else {
      float size = CurrentSize(child, axis, rect_);
      sizes = {size, size, 0};
    }
    if (Expands(axis)) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
  }

  // Across the group every child takes the inner width (or height) its sizes allow.
  void ArrangeAcross(Axis axis) const {
    float size = Along(rect_.Size(), axis);
    float inner = size - s_.padding.Total(axis);
    for (SceneObject* child : children_) {
      LayoutSizes c = ChildSizes(*child, axis);
      // A flexible child may fill the inner room, others stop at their preferred size, and none
      // goes below its minimum: with 80 inside, a child preferring 50 takes 50, or 80 if flexible.
      // The inner max keeps the upper bound from falling below the lower one, which std::clamp
      // requires.
      float required =
          std::clamp(inner, c.min, std::max(c.min, c.flexible > 0 ? size : c.preferred));
      float start = StartOffset(rect_, s_.padding, s_.childAlignment, axis, required);
      if (Controls(axis)) {
        PlaceChild(*child, axis, start, required);
      } else {
        float own = CurrentSize(*child, axis, rect_);
        PlaceChild(*child, axis, start + (required - own) * s_.childAlignment.Fraction(axis), own);
      }
    }
  }

  // Along the group the children follow each other: between their minimum and preferred
  // sizes as the room allows, and sharing what is left by their flexible sizes.
  void ArrangeAlong(Axis axis) const {
    float size = Along(rect_.Size(), axis);
    LayoutSizes total = Measure(axis);
    float position = s_.padding.Start(axis);
    float flexibleShare = 0;
    // Spare room goes either to the alignment, when no child is flexible, or to the flexible
    // children: 60 left over between shares of 1 and 2 gives them 20 and 40.
    float surplus = size - total.preferred;
    if (surplus > 0) {
      if (total.flexible == 0) {
        position = StartOffset(rect_, s_.padding, s_.childAlignment, axis,
                               total.preferred - s_.padding.Total(axis));
      } else {
        flexibleShare = surplus / total.flexible;
      }
    }
    // How far all children grow from minimum to preferred: a total minimum of 100 and preferred of
    // 200 in a group of 150 gives 0.5. Equal totals leave nothing to grow and would divide by
    // zero.
    float towardsPreferred = 0;
    if (total.min != total.preferred) {
      towardsPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    }
    for (SceneObject* child : children_) {
      LayoutSizes c = ChildSizes(*child, axis);
      float childSize =
          c.min + (c.preferred - c.min) * towardsPreferred + c.flexible * flexibleShare;
      if (Controls(axis)) {
        PlaceChild(*child, axis, position, childSize);
      } else {
        // The child keeps its own size and is aligned in its slot: 50 centred in a slot of 80
        // moves by 15. The next child still starts after the whole slot.
        float own = CurrentSize(*child, axis, rect_);
        PlaceChild(*child, axis, position + (childSize - own) * s_.childAlignment.Fraction(axis),
                   own);
      }
      position += childSize + s_.spacing;
    }
  }

  const LinearLayoutSettings& s_;
  Axis main_;
  std::vector<SceneObject*> children_;
  Rectangle rect_;
};

// Rounds up, so a partly filled line counts: 7 children in lines of 3 need 3 lines.
int CeilDiv(int a, int b) {
  return b <= 0 ? 0 : (a + b - 1) / b;
}

}  // namespace

LayoutSizes VerticalLayoutGroup::Measure(Axis axis) const {
  return LinearLayout(*this, Axis::vertical, Object()).Measure(axis);
}
void VerticalLayoutGroup::Arrange() {
  LinearLayout(*this, Axis::vertical, Object()).Arrange();
}

LayoutSizes HorizontalLayoutGroup::Measure(Axis axis) const {
  return LinearLayout(*this, Axis::horizontal, Object()).Measure(axis);
}
void HorizontalLayoutGroup::Arrange() {
  LinearLayout(*this, Axis::horizontal, Object()).Arrange();
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::CellCounts(int count, int* columns, int* rows) const {
  int fixed = std::max(1, constraintCount);
  Vector2 size = PlacementOf(Object()).rect.Size();
  // n cells take n * (cell + gap) - gap, hence the added gap: a room of 320 with cells of 100 and
  // gaps of 10 gives 330 / 110 = 3. At least one cell is returned however small the room.
  auto fitting = [&](float room, float cell, float gap) {
    // The small allowance keeps a group sized exactly for n cells from rounding down to n − 1.
    return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
  };
  if (constraint == GridConstraint::fixedColumnCount) {
    *columns = fixed;
    *rows = std::max(1, CeilDiv(count, fixed));
  } else if (constraint == GridConstraint::fixedRowCount) {
    *rows = fixed;
    *columns = std::max(1, CeilDiv(count, fixed));
  } else {
    bool usable = cellSize.x + spacing.x > 0 && cellSize.y + spacing.y > 0;
    *columns =
        usable ? fitting(size.x - padding.Total(Axis::horizontal), cellSize.x, spacing.x) : 1;
    *rows = usable ? fitting(size.y - padding.Total(Axis::vertical), cellSize.y, spacing.y) : 1;
  }
}

LayoutSizes GridLayoutGroup::Measure(Axis axis) const {
  int count = static_cast<int>(LayoutChildren(Object()).size());
  int fixed = std::max(1, constraintCount);
  int minCells;
  int preferredCells;
  if (axis == Axis::horizontal) {
    if (constraint == GridConstraint::fixedColumnCount) {
      minCells = preferredCells = fixed;
    } else if (constraint == GridConstraint::fixedRowCount) {
      minCells = preferredCells = CeilDiv(count, fixed);
    } else {
      minCells = std::min(1, count);
      // Prefers a roughly square grid: 10 children ask for 4 columns.
      preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
  } else {
    int columns;
    int rows;
    // The height follows from the columns that fit the present width, so the width has to be
    // settled first.
    CellCounts(count, &columns, &rows);
    if (constraint == GridConstraint::fixedRowCount) {
      minCells = preferredCells = fixed;
    } else {
      minCells = preferredCells = CeilDiv(count, columns);
    }
  }
  float cell = Along(cellSize, axis);
  float gap = Along(spacing, axis);
  auto extent = [&](int cells) {
    return padding.Total(axis) + (cells > 0 ? cells * cell + (cells - 1) * gap : 0);
  };
  return {extent(minCells), std::max(extent(minCells), extent(preferredCells)), 0};
}

void GridLayoutGroup::Arrange() {
  std::vector<SceneObject*> children = LayoutChildren(Object());
  int count = static_cast<int>(children.size());
  // With no children the clamps below would have an upper bound under their lower one.
  if (count == 0) return;
  int columns;
  int rows;
  CellCounts(count, &columns, &rows);
  int perLine;
  int usedColumns;
  int usedRows;
  if (startAxis == Axis::horizontal) {
    perLine = columns;
    // Only occupied columns count for alignment: 3 children in a group with room for 5 columns are
    // aligned as a block of 3.
    usedColumns = std::clamp(columns, 1, count);
    usedRows = std::clamp(rows, 1, CeilDiv(count, perLine));
  } else {
    perLine = rows;
    usedRows = std::clamp(rows, 1, count);
    usedColumns = std::clamp(columns, 1, CeilDiv(count, perLine));
  }
  Rectangle rect = PlacementOf(Object()).rect;
  Vector2 required{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                   usedRows * cellSize.y + (usedRows - 1) * spacing.y};
  float startX = StartOffset(rect, padding, childAlignment, Axis::horizontal, required.x);
  float startY = StartOffset(rect, padding, childAlignment, Axis::vertical, required.y);
  bool fromRight = startCorner == GridCorner::upperRight || startCorner == GridCorner::lowerRight;
  bool fromBottom = startCorner == GridCorner::lowerLeft || startCorner == GridCorner::lowerRight;
  for (int i = 0; i < count; ++i) {
    // With rows of 3, child 5 lands in column 2 of row 1; filling by columns swaps the two.
    int column = startAxis == Axis::horizontal ? i % perLine : i / perLine;
    int row = startAxis == Axis::horizontal ? i / perLine : i % perLine;
    // Mirrors the index within the used block, so with 3 columns the first child goes to column 2.
    if (fromRight) column = usedColumns - 1 - column;
    if (fromBottom) row = usedRows - 1 - row;
    PlaceChild(*children[static_cast<std::size_t>(i)], Axis::horizontal,
               startX + (cellSize.x + spacing.x) * static_cast<float>(column), cellSize.x);
    PlaceChild(*children[static_cast<std::size_t>(i)], Axis::vertical,
               startY + (cellSize.y + spacing.y) * static_cast<float>(row), cellSize.y);
  }
}

}  // namespace tramvolta::platform
