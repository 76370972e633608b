/*
 * Places children in equal cells, working out the column and row counts from the constraint.
 * CalculateLayoutInput reports the sizes the grid wants, and SetLayout places the children. The
 * axes are not independent: the horizontal calculation collects the children that all later steps
 * use, and the vertical steps read the group's actual width, so axis 0 has to be finished before
 * axis 1.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RectTransform.h"

GLOBE_REGISTER(GridLayoutGroup, [](auto& t) {
    RegisterLayoutGroupFields(t);
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("constraint", &GridLayoutGroup::constraint);
    t.Field("constraintCount", &GridLayoutGroup::constraintCount);
});

namespace {

int CeilDiv(int a, int b) {
    // Rounds up, so a part-filled row counts as a whole one: 7 children in 3 columns give (7 + 2)
    // / 3 = 3 rows.
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// How many cells of `cell` with `gap` between them fit in `room`, at least one.
int CellsThatFit(float room, float cell, float gap) {
    // A cell and gap that add up to nothing or less would make the division below meaningless.
    if (cell + gap <= 0) return 1;
    // One gap is added to the room because n cells have only n - 1 gaps. Room 320 with cells of
    // 100 and gaps of 10 gives 330 / 110 = 3 cells; the 0.001 keeps rounding error from turning
    // such an exact fit into 2.
    return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
}

}  // namespace

void GridLayoutGroup::RecordSettings(LayoutInputs& inputs) const {
    LayoutGroup::RecordSettings(inputs);
    inputs.Add(cellSize);
    inputs.Add(spacing);
    inputs.Add(constraint);
    inputs.Add(constraintCount);
}

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    if (axis == 0) {
        CollectChildren();
        int minColumns = 1, preferredColumns = 1;
        if (constraint == GridConstraint::FixedColumnCount) {
            minColumns = preferredColumns = ConstraintCount();
        } else if (constraint == GridConstraint::FixedRowCount) {
            minColumns = preferredColumns = CeilDiv(count(), ConstraintCount());
        } else {
            // Prefers a roughly square grid, so 10 children ask for 4 columns, while the minimum
            // stays at one column.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count()))));
        }
        auto width = [&](int columns) {
            // Each column brings a gap and the last one is taken off again: 3 columns of 100 with
            // gaps of 10 need 320 plus padding.
            return padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(columns) - spacing.x;
        };
        SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
        return;
    }
    int minRows;
    if (constraint == GridConstraint::FixedColumnCount) {
        minRows = CeilDiv(count(), ConstraintCount());
    } else if (constraint == GridConstraint::FixedRowCount) {
        minRows = ConstraintCount();
    } else {
        // This is the width the group has now, so the horizontal layout must already have been
        // applied for the row count to be right.
        float width = rectTransform()->rect().width;
        minRows = CeilDiv(count(), CellsThatFit(width - padding.horizontal(), cellSize.x, spacing.x));
    }
    float height = padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::SetLayout(int axis) {
    // Both axes are placed once the width is known, in the vertical pass.
    if (axis == 0) {
        // Only the sizes matter here; the zero positions are replaced in the vertical pass.
        for (RectTransform* child : rectChildren()) {
            SetChildAlongAxis(child, 0, 0, cellSize.x);
            SetChildAlongAxis(child, 1, 0, cellSize.y);
        }
        return;
    }
    if (count() == 0) return;
    Rect rect = rectTransform()->rect();
    int columns;
    if (constraint == GridConstraint::FixedColumnCount)
        columns = ConstraintCount();
    else if (constraint == GridConstraint::FixedRowCount)
        columns = CeilDiv(count(), ConstraintCount());
    else
        columns = CellsThatFit(rect.width - padding.horizontal(), cellSize.x, spacing.x);
    // With fewer children than columns, the unused columns are dropped so that alignment works on
    // the occupied cells alone. The early return for an empty group keeps the upper bound at 1 or
    // more, which clamp needs.
    columns = std::clamp(columns, 1, count());
    int rows = CeilDiv(count(), columns);
    Vector2 required{static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x,
                     static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
    // The block of cells is aligned as a whole, so a short last row still begins at the first
    // column.
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    const auto& children = rectChildren();
    for (int i = 0; i < count(); ++i) {
        RectTransform* child = children[static_cast<size_t>(i)];
        // With 3 columns, child 4 lands in column 4 % 3 = 1 and row 4 / 3 = 1, both counted from
        // zero.
        float x = start.x + (cellSize.x + spacing.x) * static_cast<float>(i % columns);
        float y = start.y + (cellSize.y + spacing.y) * static_cast<float>(i / columns);
        SetChildAlongAxis(child, 0, x, cellSize.x);
        SetChildAlongAxis(child, 1, y, cellSize.y);
    }
}
