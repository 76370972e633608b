/*
 * Runs one shared check over both group kinds, since they differ only in the part they keep of
 * each button. MakeGroup builds a three-child group with a chosen default index, and Check reads
 * the highlights after a click and after direct selection, then follows the static ins as groups
 * come and go.
 */
#include "kit/panels/LeftButtonGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/panels/LeftButtonGroup1.h"
#include "kit/panels/PanelTestObjects.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

class LeftButtonGroupTest : public EngineFixture {
protected:
    // A group of three children, each a button with a "select" highlight, created with the given
    // default index.
    template <class Group>
    Group* MakeGroup(int defaultIndex) {
        GameObject* canvas = MakeUiObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* go = MakeUiObject("Group", canvas->transform());
        // Inactive until the children and the default index are in place, because Awake reads both
        // as soon as the group becomes active.
        go->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            GameObject* child = MakeUiObject("item" + std::to_string(i), go->transform());
            // Places the items at y = 0, -120 and -240, so a click aimed at one does not land on a
            // shared position.
            RectOf(child)->anchoredPosition = {0, -120.0f * i};
            child->AddComponent<Image>();
            child->AddComponent<Button>();
            MakeUiObject("select", child->transform());
        }
        auto* group = go->AddComponent<Group>();
        group->m_DefaultSelectIndex = defaultIndex;
        go->SetActive(true);
        return group;
    }
    static std::vector<bool> Highlights(LeftButtonGroupBase* group) {
        std::vector<bool> on;
        for (auto& select : group->m_SelectObjs) on.push_back(select->activeSelf());
        return on;
    }

    // Needs ins to follow the newest group, so it creates a second one while the first still
    // lives.
    template <class Group>
    void Check() {
        Group* group = MakeGroup<Group>(1);
        EXPECT_EQ(Group::ins, group);
        EXPECT_EQ(group->m_ButtonImages.size(), 3u);
        EXPECT_EQ(Highlights(group), (std::vector<bool>{false, true, false}));
        Click(group->transform()->GetChild(2)->gameObject());
        EXPECT_EQ(Highlights(group), (std::vector<bool>{false, false, true}));
        group->SelectByIndex(0);
        EXPECT_EQ(Highlights(group), (std::vector<bool>{true, false, false}));
        group->SelectNull();
        EXPECT_EQ(Highlights(group), (std::vector<bool>{false, false, false}));

        // The children have indices 0 to 2, so 3 matches none of them.
        Group* none = MakeGroup<Group>(3);
        EXPECT_EQ(Highlights(none), (std::vector<bool>{false, false, false}))
            << "no child at the default index";
        EXPECT_EQ(Group::ins, none);
        Object::DestroyImmediate(none->gameObject());
        // Destroying the newest group clears ins; it does not fall back to the older group, which
        // is still alive.
        EXPECT_EQ(Group::ins, nullptr);
        // Removes the first group together with its canvas, before the other kind is checked.
        Object::DestroyImmediate(group->transform()->parent()->gameObject());
    }
};

TEST_F(LeftButtonGroupTest, BothKindsHighlightOneChildAndForgetTheirInstanceWhenDestroyed) {
    {
        SCOPED_TRACE("LeftButtonGroup");
        Check<LeftButtonGroup>();
    }
    {
        SCOPED_TRACE("LeftButtonGroup1");
        Check<LeftButtonGroup1>();
    }
}
