// The download manager's grid on the window sizes the app meets: the tiles fit the width in fewer
// columns when narrow, never overlap, stay readable, and the rows that do not fit scroll into view.
#include "content/screens/TileGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/ServiceSettings.h"
#include "content/screens/DownloadManagerUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Screen.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/ScrollRect.h"
#include "testing/EngineFixture.h"

namespace {

struct Box {
    float left, bottom, right, top;
};

// Where a rectangle lands on the screen (screen-space canvas: world units are pixels).
Box OnScreen(GameObject* go) {
    Vector3 c[4];
    static_cast<RectTransform*>(go->transform())->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

class TileGridTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::ofstream(dataDir + "/globe.conf") << "content-url = http://127.0.0.1:1/QKAR\n";
        ServiceSettings::Current().Reload();
        PlayerPrefs::SetInt(DownloadManagerUI::LONG_PRESS_HINT_KEY, 1);
        LoadScene("DownloadManager");
        StepFrames(2);
        modules = Find("Canvas/Modules");
        ASSERT_TRUE(modules);
        grid = modules->GetComponent<TileGrid>();
        ASSERT_TRUE(grid);
    }
    std::vector<GameObject*> Tiles() const {
        std::vector<GameObject*> tiles;
        for (int i = 0; i < modules->transform()->childCount(); ++i)
            tiles.push_back(modules->transform()->GetChild(i)->gameObject());
        return tiles;
    }
    GameObject* modules = nullptr;
    TileGrid* grid = nullptr;
};

TEST_F(TileGridTest, TilesFitEveryWindowAndTheRowsScrollIntoView) {
    struct Row {
        int width, height, columns;
    };
    // The reference 1920x1080 holds eight columns; 800x600 and a portrait window fewer.
    const Row rows[] = {{1920, 1080, 8}, {1280, 720, 8}, {800, 600, 6}, {720, 1000, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        Screen::SetResolution(r.width, r.height);
        StepFrames(2);
        EXPECT_EQ(grid->columns(), r.columns);
        std::vector<GameObject*> tiles = Tiles();
        ASSERT_EQ(tiles.size(), 22u);
        float header = OnScreen(Find("Canvas/Header")).bottom;
        Box back = OnScreen(Find("Canvas/Header/Back"));
        EXPECT_GE(back.left, 0);
        EXPECT_LE(back.top, r.height);
        float lowest = 1e9f;
        for (size_t i = 0; i < tiles.size(); ++i) {
            Box a = OnScreen(tiles[i]);
            EXPECT_GE(a.left, 0) << tiles[i]->name;
            EXPECT_LE(a.right, r.width) << tiles[i]->name;
            EXPECT_LE(a.top, header + 1) << tiles[i]->name << " starts under the header";
            EXPECT_GE(a.right - a.left, 100) << tiles[i]->name << " is too small to read";
            lowest = std::min(lowest, a.bottom);
            for (size_t j = i + 1; j < tiles.size(); ++j) {
                Box b = OnScreen(tiles[j]);
                bool apart = a.right <= b.left + 0.5f || b.right <= a.left + 0.5f ||
                             a.top <= b.bottom + 0.5f || b.top <= a.bottom + 0.5f;
                EXPECT_TRUE(apart) << tiles[i]->name << " overlaps " << tiles[j]->name;
            }
        }
        // Scrolled to the end, the last row is on the screen; back at the top, the first row is.
        auto* scroll = modules->GetComponent<ScrollRect>();
        ASSERT_TRUE(scroll);
        scroll->set_verticalNormalizedPosition(0);
        StepFrames(1);
        float bottomNow = 1e9f;
        for (GameObject* t : tiles) bottomNow = std::min(bottomNow, OnScreen(t).bottom);
        EXPECT_GE(bottomNow, -1.0f);
        if (lowest < 0) {
            EXPECT_GT(bottomNow, lowest) << "the rows below the window do not scroll up";
        }
        scroll->set_verticalNormalizedPosition(1);
        StepFrames(1);
        EXPECT_LE(OnScreen(tiles.front()).top, header + 1);
    }
}

// A tile taken away (inactive) leaves no hole: the next one takes the first place.
TEST_F(TileGridTest, InactiveTilesLeaveNoGap) {
    std::vector<GameObject*> tiles = Tiles();
    tiles[0]->SetActive(false);
    StepFrames(1);
    Box first = OnScreen(tiles[1]);
    for (size_t i = 2; i < tiles.size(); ++i) {
        Box other = OnScreen(tiles[i]);
        EXPECT_TRUE(other.top < first.top - 1 || other.left > first.left) << tiles[i]->name;
    }
    EXPECT_EQ(grid->columns() * (grid->rows() - 1) < 21, true);
}

}  // namespace
