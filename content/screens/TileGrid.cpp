/*
 * Lays out the active RectTransform children of a content rectangle as centred rows below its top
 * edge, and sets the content's height to match. Layout settles the scale and the column count
 * first, since the content's height and each tile's place are worked out from them. Update
 * compares the viewport's width, the pixels per unit and the tile count with those the last Layout
 * recorded, and lays out again when one differs.
 */
#include "content/screens/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"

GLOBE_REGISTER(TileGrid, [](auto& t) {
    t.Field("viewport", &TileGrid::viewport);
    t.Field("cellSize", &TileGrid::cellSize);
    t.Field("sideMargin", &TileGrid::sideMargin);
    t.Field("topPadding", &TileGrid::topPadding);
    t.Field("bottomPadding", &TileGrid::bottomPadding);
    t.Field("maxColumns", &TileGrid::maxColumns);
    t.Field("minTilePixels", &TileGrid::minTilePixels);
    t.Field("maxTileScale", &TileGrid::maxTileScale);
    t.Field("minTileScale", &TileGrid::minTileScale);
});

namespace {
std::vector<RectTransform*> Tiles(Transform* grid) {
    std::vector<RectTransform*> tiles;
    for (int i = 0; i < grid->childCount(); ++i) {
        Transform* child = grid->GetChild(i);
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (rect && child->gameObject()->activeSelf()) tiles.push_back(rect);
    }
    return tiles;
}

// Screen pixels per canvas unit along x, from where the rectangle lands in the world.
float PixelsPerUnit(const RectTransform* rect) {
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    float width = rect->rect().width;
    // Corner 0 is the bottom left and corner 2 the top right. A rectangle without width counts as
    // one pixel per unit, which avoids a division by zero.
    return width > 0 ? (corners[2].x - corners[0].x) / width : 1;
}
}  // namespace

RectTransform* TileGrid::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform()->parent());
}

void TileGrid::Start() {
    Layout();
}

void TileGrid::Update() {
    RectTransform* view = View();
    if (!view) return;
    Vector2 now{view->rect().width, PixelsPerUnit(view)};
    // The tile count catches children switched on or off. A new order or cellSize with the same
    // count is not noticed here, so call Layout after such a change.
    if (now.x != m_laidOutFor.x || now.y != m_laidOutFor.y ||
        static_cast<int>(Tiles(transform()).size()) != m_laidOutTiles)
        Layout();
}

void TileGrid::Layout() {
    auto* content = dynamic_cast<RectTransform*>(transform());
    RectTransform* view = View();
    if (!content || !view || cellSize.x <= 0 || cellSize.y <= 0) return;
    std::vector<RectTransform*> tiles = Tiles(content);
    float width = view->rect().width, ppu = PixelsPerUnit(view);
    m_laidOutFor = {width, ppu};
    m_laidOutTiles = static_cast<int>(tiles.size());

    // At 0.5 pixels per unit a cell of 215 units is drawn 107.5 pixels wide; 125 / 107.5 gives a
    // scale of about 1.16. The lower bound of 1 means this step never shrinks a tile.
    float scale =
        ppu > 0 ? std::clamp(minTilePixels / (cellSize.x * ppu), 1.0f, std::max(1.0f, maxTileScale)) : 1;
    int count = static_cast<int>(tiles.size());
    // A grid allowed to shrink tries smaller tiles, a step at a time, until all its rows fit.
    float smallest = minTileScale < 1 ? std::min(scale, std::max(0.1f, minTileScale)) : scale;
    // The step down is clamped to smallest, so the last pass lands on it exactly and the loop
    // ends. Without permission to shrink, smallest equals scale and one pass is made.
    for (float s = scale;; s = std::max(smallest, s - 0.05f)) {
        m_scale = s;
        int fit = static_cast<int>(std::floor((width - 2 * sideMargin) / (cellSize.x * s)));
        m_columns = std::clamp(fit, 1, std::max(1, maxColumns));
        if (count > 0) {
            m_columns = std::min(m_columns, count);
            m_rows = (count + m_columns - 1) / m_columns;
            // As many rows, filled evenly: 22 tiles in 3 rows are 8, 8 and 6, not 10, 10 and 2.
            m_columns = (count + m_rows - 1) / m_rows;
        } else {
            m_rows = 0;
        }
        if (s <= smallest || topPadding + m_rows * cellSize.y * s + bottomPadding <= view->rect().height)
            break;
    }
    float cellW = cellSize.x * m_scale, cellH = cellSize.y * m_scale;

    // The content spans the viewport's width below its top edge; its height is the rows'.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, topPadding + m_rows * cellH + bottomPadding};
    for (int i = 0; i < count; ++i) {
        int row = i / m_columns, column = i % m_columns;
        // With 22 tiles in 8 columns the last row has min(8, 22 - 16) = 6, so its tiles run from
        // -2.5 to +2.5 cells around the middle.
        int inRow = std::min(m_columns, count - row * m_columns);
        RectTransform* tile = tiles[static_cast<size_t>(i)];
        tile->anchorMin = tile->anchorMax = {0.5f, 1};
        tile->anchoredPosition = {(column - (inRow - 1) / 2.0f) * cellW,
                                  -(topPadding + (row + 0.5f) * cellH)};
        tile->set_localScale({m_scale, m_scale, 1});
    }
}
