#pragma once
// Tiles (the download manager's modules, the help screen's cards) as a grid that fits the window:
// as many columns as the viewport's width holds (fewer when narrow), rows below each other, filled
// evenly, the last row centred. The object it sits on is the grid's content: its height becomes
// that of the rows, so that a ScrollRect on it scrolls the rows that do not fit. On a small window
// the tiles grow so that no cell (a tile and its gap) is drawn narrower than minTilePixels screen
// pixels; a grid given a minTileScale below 1 shrinks them rather than scroll. The active children
// are the tiles, in their order.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class RectTransform;

class TileGrid : public Component {
    GLOBE_COMPONENT(TileGrid)
public:
    Ref<RectTransform> viewport;  // the visible area; none: the parent
    Vector2 cellSize{215, 270};   // one tile and the gap to the next, in canvas units
    float sideMargin = 40;
    float topPadding = 20;
    float bottomPadding = 40;
    int maxColumns = 8;
    float minTilePixels = 125;
    float maxTileScale = 1.4f;
    // Below 1: the tiles may shrink to this scale so that every row fits the viewport's height
    // instead of scrolling (a page of a few cards); 1 keeps their size and scrolls.
    float minTileScale = 1;

    // Places the tiles now (the grid also follows every change of the viewport's size by itself).
    void Layout();
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    float tileScale() const { return m_scale; }

    void Start() override;
    void Update() override;

private:
    RectTransform* View() const;
    int m_columns = 0, m_rows = 0;
    float m_scale = 1;
    Vector2 m_laidOutFor{-1, -1};  // viewport width and screen pixels per unit at the last layout
    int m_laidOutTiles = -1;
};
