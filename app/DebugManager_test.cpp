/*
 * Checks the log overlay by writing real log messages and reading back its line list, its rows and
 * its file, and checks that Debuger stays quiet until it is enabled. Messages reach the list as
 * they are logged, so those tests need no frame step, whereas the file is written only when a
 * frame runs. AddManager sets the switches on an inactive object, and activating it is what
 * triggers Awake.
 */
#include "app/DebugManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GlobalScript.h"
#include "framework/Debuger.h"
#include "platform/core/Debug.h"
#include "testing/EngineFixture.h"

namespace fs = std::filesystem;

class DebugManagerTest : public EngineFixture {
protected:
    // Settings are read when the manager wakes, so they are set on an inactive object first.
    DebugManager* AddManager(bool open = true, bool saveFiles = false) {
        GameObject* go = GameObject::Create("Debug");
        go->SetActive(false);
        auto* m = go->AddComponent<DebugManager>();
        m->dm_OpenDebugOut = open;
        m->dm_SaveDebugFiles = saveFiles;
        go->SetActive(true);
        return m;
    }
    std::string LogFile() const { return dataDir + "/logInfo.txt"; }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(DebugManagerTest, RepeatedMessageIsOneLineWithItsCount) {
    DebugManager* m = AddManager();
    for (int i = 0; i < 5; ++i) Debug::Log("bundle loaded");
    Debug::LogError("bundle failed");

    ASSERT_EQ(DebugManager::m_GuiTextLines().size(), 2u);
    // Five identical messages are one line with four repeats, so the count is 4.
    EXPECT_EQ(DebugManager::m_GuiTextLines()[0].num, 4u);
    std::vector<DrawnLine> rows = m->GuiLines();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "【4】:bundle loaded");
    EXPECT_EQ(rows[0].color, Color::green());
    EXPECT_EQ(rows[1].text, "【0】:bundle failed");
    EXPECT_EQ(rows[1].color, Color::red());
}

TEST_F(DebugManagerTest, HoldsAtMostTwentyOneLinesDroppingTheOldest) {
    AddManager();
    for (int i = 0; i < 30; ++i) Debug::Log("line " + std::to_string(i));
    auto& lines = DebugManager::m_GuiTextLines();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front().log, "line 9");
    EXPECT_EQ(lines.back().log, "line 29");
    // A repeat of a held line is counted, not appended, even at the limit.
    Debug::Log("line 9");
    EXPECT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front().num, 1u);
}

TEST_F(DebugManagerTest, RowsAreColouredByTypeAndSizedByTheFontButtons) {
    DebugManager* m = AddManager();
    const std::pair<LogType, Color> rows[] = {{LogType::Error, Color::red()},
                                              {LogType::Assert, Color::black()},
                                              {LogType::Warning, Color::yellow()},
                                              {LogType::Log, Color::green()},
                                              {LogType::Exception, Color::black()}};
    // The type number makes the five texts differ; equal texts would merge into one row.
    for (auto& [type, color] : rows) Debug::Write(type, "type " + std::to_string(static_cast<int>(type)));
    m->IncreaseFont();
    m->IncreaseFont();
    m->DecreaseFont();
    std::vector<DrawnLine> drawn = m->GuiLines();
    ASSERT_EQ(drawn.size(), std::size(rows));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].color, rows[i].second) << drawn[i].text;
        // The size starts at 12, and two steps up and one down give 13. The rows copy it when
        // GuiLines is called, so the buttons have to come first.
        EXPECT_EQ(drawn[i].fontSize, 13);
    }
    m->dm_ShowLogInGUI = false;
    EXPECT_TRUE(m->GuiLines().empty());
}

TEST_F(DebugManagerTest, NoFileWithoutSaveDebugFiles) {
    AddManager(true, false);
    Debug::Log("not for the file");
    StepFrames(3);
    EXPECT_FALSE(fs::exists(LogFile()));
    // The switch is tested when a message arrives, so nothing is queued at all, rather than queued
    // and left unwritten.
    EXPECT_TRUE(DebugManager::m_TxtSavetoFile().empty());
}

TEST_F(DebugManagerTest, QueuedMessagesAreAppendedOncePerFrame) {
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the manager appends to it.
    std::ofstream(LogFile()) << "earlier run\n";
    DebugManager* m = AddManager(true, true);
    Debug::Log("第一 line");
    Debug::LogError("second");
    // Both messages wait in the queue until the next frame; the file is not touched while logging.
    EXPECT_EQ(DebugManager::m_TxtSavetoFile().size(), 2u);
    StepFrames(1);
    EXPECT_TRUE(DebugManager::m_TxtSavetoFile().empty());
    EXPECT_EQ(m->m_DebugTextPath, LogFile());
    Debug::Log("second");  // repeats count on screen, but every message goes to the file
    StepFrames(1);
    EXPECT_EQ(ReadFile(LogFile()), "earlier run\n第一 line\nsecond\nsecond\n");
}

TEST_F(DebugManagerTest, ClosedManagerSwitchesLoggingOff) {
    DebugManager* m = AddManager(false);
    EXPECT_FALSE(Debuger::EnableLog());
    EXPECT_FALSE(Debug::logEnabled());
    EXPECT_EQ(DebugManager::instance(), nullptr);
    // Turns the engine's log back on, so the empty list below shows that the manager never
    // subscribed, not merely that logging was off.
    Debug::set_logEnabled(true);
    Debug::Log("ignored");
    EXPECT_TRUE(DebugManager::m_GuiTextLines().empty());
    EXPECT_TRUE(m->GuiLines().empty());
}

TEST_F(DebugManagerTest, OpenManagerSwitchesLoggingOnAfterTheGlobalObject) {
    GameObject::Create("GlobalScript")->AddComponent<GlobalScript>();
    // The global object leaves logging off, so the manager has to wake after it for its own
    // setting to hold.
    ASSERT_FALSE(Debug::logEnabled());
    DebugManager* m = AddManager();
    EXPECT_EQ(DebugManager::instance(), m);
    EXPECT_TRUE(Debuger::EnableLog());
    EXPECT_TRUE(Debug::logEnabled());
    Debuger::Log("[Test] hello");
    Debuger::LogError("[Test] oops");
    ASSERT_EQ(DebugManager::m_GuiTextLines().size(), 2u);
    EXPECT_EQ(DebugManager::m_GuiTextLines()[1].type, LogType::Error);
}

TEST_F(DebugManagerTest, DestroyedManagerStopsListening) {
    DebugManager* m = AddManager();
    // Taken after the manager has subscribed, so its handler is included and exactly one fewer is
    // expected after the destroy.
    size_t handlers = engine->Log().handlers.size();
    Object::Destroy(m->gameObject());
    // Destruction is carried out as the frame runs, and OnDestroy unsubscribes then.
    StepFrames(1);
    EXPECT_EQ(engine->Log().handlers.size(), handlers - 1);
    Debug::Log("after");
    EXPECT_TRUE(DebugManager::m_GuiTextLines().empty());
}

class DebugerTest : public EngineFixture {};

TEST_F(DebugerTest, SilentWithoutADebugManager) {
    int received = 0;
    engine->Log().Subscribe([&](const std::string&, const std::string&, LogType) { ++received; });
    Debuger::Log("[Test] quiet");
    Debuger::LogError("[Test] quiet error");
    EXPECT_EQ(received, 0);
    auto& recent = engine->Log().recent;
    // The log's own record is searched too, which shows that the message never entered the log,
    // beyond not reaching the subscriber.
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "[Test] quiet"), 0);

    // Enabling Debuger directly is enough for its messages to pass; no manager is needed.
    Debuger::set_EnableLog(true);
    Debuger::Log("[Test] loud");
    EXPECT_EQ(received, 1);
}
