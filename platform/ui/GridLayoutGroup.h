#pragma once
// Children in a grid of equal cells, filled row by row from the top left. The number of columns is
// fixed (FixedColumnCount), follows from a fixed number of rows (FixedRowCount), or is as many as
// fit the group's width (Flexible). Every child is sized to cellSize.
#include "platform/ui/LayoutGroup.h"

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

inline constexpr EnumName<GridConstraint> kGridConstraintNames[] = {
    {GridConstraint::Flexible, "Flexible"},
    {GridConstraint::FixedColumnCount, "FixedColumnCount"},
    {GridConstraint::FixedRowCount, "FixedRowCount"}};
template <>
struct FieldCodec<GridConstraint> : NamedEnumCodec<GridConstraint, kGridConstraintNames> {};

class GridLayoutGroup : public LayoutGroup {
    GLOBE_COMPONENT(GridLayoutGroup)
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    void RecordSettings(LayoutInputs& inputs) const override;

private:
    int count() const { return static_cast<int>(rectChildren().size()); }
    int ConstraintCount() const { return constraintCount < 1 ? 1 : constraintCount; }
};
