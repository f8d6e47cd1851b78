// Layout groups place their active children in a column, a row or a grid, inside their own
// rectangle less the padding. A group that controls its children's size along an axis sets it
// from their minimum, preferred and flexible sizes (see LayoutElement); otherwise the children
// keep their sizes and are only moved. The user interface runs the layout once a frame, before
// each pointer event and when drawing asks for it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/ui/placement.h"

namespace tramvolta::platform {

struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

// What the layout pass asks of every kind of group: the three below, which it knows by type.
class LayoutGroup {
 public:
  virtual ~LayoutGroup() = default;
  // What the group needs along an axis to hold its children.
  virtual LayoutSizes Measure(Axis axis) const = 0;
  // Places the children inside the group's rectangle.
  virtual void Arrange() = 0;
};

struct LinearLayoutSettings {
  Padding padding;
  float spacing = 0;
  Alignment childAlignment{HorizontalAlignment::left, VerticalAlignment::top};
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  // Children share out the room left over as if each were at least one share flexible.
  bool forceExpandWidth = false;
  bool forceExpandHeight = false;
};

// The fields the column and the row share.
template <class Group>
void DeclareLinearLayoutFields(FieldsOf<Group>& f) {
  f.Add("padding", &Group::padding, DeclarePaddingFields).Add("spacing", &Group::spacing);
  f.Add("childAlignment", &Group::childAlignment, DeclareAlignmentFields);
  f.Add("controlChildWidth", &Group::controlChildWidth);
  f.Add("controlChildHeight", &Group::controlChildHeight);
  f.Add("forceExpandWidth", &Group::forceExpandWidth);
  f.Add("forceExpandHeight", &Group::forceExpandHeight);
}

// Children from the top down.
class VerticalLayoutGroup final : public BehaviourOf<VerticalLayoutGroup>,
                                  public LayoutGroup,
                                  public LinearLayoutSettings {
 public:
  static void DeclareFields(FieldsOf<VerticalLayoutGroup>& f) { DeclareLinearLayoutFields(f); }

  LayoutSizes Measure(Axis axis) const override;
  void Arrange() override;
};

// Children from the left to the right.
class HorizontalLayoutGroup final : public BehaviourOf<HorizontalLayoutGroup>,
                                    public LayoutGroup,
                                    public LinearLayoutSettings {
 public:
  static void DeclareFields(FieldsOf<HorizontalLayoutGroup>& f) { DeclareLinearLayoutFields(f); }

  LayoutSizes Measure(Axis axis) const override;
  void Arrange() override;
};

enum class GridCorner { upperLeft, upperRight, lowerLeft, lowerRight };
enum class GridConstraint { flexible, fixedColumnCount, fixedRowCount };

// Children in cells of one size, filling rows (or columns) from a corner.
class GridLayoutGroup final : public BehaviourOf<GridLayoutGroup>, public LayoutGroup {
 public:
  Padding padding;
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Alignment childAlignment{HorizontalAlignment::left, VerticalAlignment::top};
  GridCorner startCorner = GridCorner::upperLeft;
  Axis startAxis = Axis::horizontal;  // fill a row before the next (or a column)
  GridConstraint constraint = GridConstraint::flexible;
  int constraintCount = 2;  // columns or rows, for the fixed constraints

  static void DeclareFields(FieldsOf<GridLayoutGroup>& f) {
    f.Add("padding", &GridLayoutGroup::padding, DeclarePaddingFields);
    f.Add("cellSize", &GridLayoutGroup::cellSize).Add("spacing", &GridLayoutGroup::spacing);
    f.Add("childAlignment", &GridLayoutGroup::childAlignment, DeclareAlignmentFields);
    f.Add("startCorner", &GridLayoutGroup::startCorner,
          {{"upperLeft", GridCorner::upperLeft},
           {"upperRight", GridCorner::upperRight},
           {"lowerLeft", GridCorner::lowerLeft},
           {"lowerRight", GridCorner::lowerRight}});
    f.Add("startAxis", &GridLayoutGroup::startAxis, AxisNames());
    f.Add("constraint", &GridLayoutGroup::constraint,
          {{"flexible", GridConstraint::flexible},
           {"fixedColumnCount", GridConstraint::fixedColumnCount},
           {"fixedRowCount", GridConstraint::fixedRowCount}});
    f.Add("constraintCount", &GridLayoutGroup::constraintCount);
  }

  LayoutSizes Measure(Axis axis) const override;
  void Arrange() override;

 private:
  // Columns and rows the group uses for its children at its present size.
  void CellCounts(int childCount, int* columns, int* rows) const;
};

}  // namespace tramvolta::platform
