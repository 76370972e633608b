/*
 * Checks word splitting on its own, then loading and running against a fixture engine whose frames
 * are stepped one at a time. Failures are compared by their message, since the file, line and step
 * it names are what a script's author has to go on.
 */
#include "platform/scenario/ScenarioRunner.h"

#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "testing/EngineFixture.h"

namespace {

class ScenarioRunnerTest : public EngineFixture {
protected:
    std::ostringstream out;
    std::unique_ptr<ScenarioRunner> runner;
    void SetUp() override {
        // The base set-up comes first: the runner binds to *engine and copies the verbs registered
        // by then.
        EngineFixture::SetUp();
        runner = std::make_unique<ScenarioRunner>(
            *engine, [this] { StepFrames(1); }, out);
    }
};

TEST(ScenarioWords, SplitsOnBlanksAndKeepsQuotedText) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"tap Canvas/startPlay", {"tap", "Canvas/startPlay"}},
        {"expect text Title \"Hello world\"", {"expect", "text", "Title", "Hello world"}},
        {"pref set K \"\"", {"pref", "set", "K", ""}},
        {"expect text T \"say \\\"hi\\\" \\\\ ok\"", {"expect", "text", "T", "say \"hi\" \\ ok"}},
        {"  wait\t1.5  ", {"wait", "1.5"}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ScenarioRunner::SplitWords(c.line, error), c.words) << c.line;
        EXPECT_EQ(error, "") << c.line;
    }
    std::string error;
    ScenarioRunner::SplitWords("expect text T \"open", error);
    EXPECT_EQ(error, "unclosed quote");
}

TEST_F(ScenarioRunnerTest, RejectsUnknownStepsAndWrongArgumentCountsWithTheLine) {
    std::string error;
    EXPECT_FALSE(runner->Load("wait 1\n\n# note\njump 3\n", "s.txt", error));
    EXPECT_EQ(error, "s.txt:4: unknown step `jump 3`");
    // `expect text` matches as a two-word verb, which leaves Title as its one argument.
    EXPECT_FALSE(runner->Load("expect text Title\n", "s.txt", error));
    EXPECT_NE(error.find("s.txt:1:"), std::string::npos);
    EXPECT_NE(error.find("usage: expect text PATH \"TEXT\""), std::string::npos);
}

TEST_F(ScenarioRunnerTest, WaitRunsFramesOfGameTimeAndAFailedExpectNamesTheStep) {
    std::string error;
    ASSERT_TRUE(runner->Load("wait 0.5\nframes 3\nexpect scene Nowhere\nframes 100\n", "s.txt", error))
        << error;
    int before = Time::frameCount();
    EXPECT_FALSE(runner->Run(error));
    // 0.5 s is 30 frames, plus 3 from the second step; the 100 after the failed step never run.
    EXPECT_EQ(Time::frameCount() - before, 33);
    EXPECT_EQ(error, "s.txt:3: step `expect scene Nowhere` failed: the active scene is 'Untitled'");
}

TEST_F(ScenarioRunnerTest, AQuitBeforeTheLastStepFails) {
    // The app quits on the next frame; a script with steps left has not passed.
    runner->AddVerb("quit", {0, 0, "quit", [](ScenarioRunner& r, const std::vector<std::string>&) {
                                 Application::Quit();
                                 r.Frames(1);
                                 return std::string();
                             }});
    std::string error;
    ASSERT_TRUE(runner->Load("frames 1\nquit\nexpect scene Nowhere\nframes 1\n", "q.txt", error)) << error;
    EXPECT_FALSE(runner->Run(error));
    // `quit` is the second of four steps, so 2 remain. Had the expect step run, its own failure
    // message would appear instead.
    EXPECT_EQ(error, "q.txt:2: the app quit after step `quit`; 2 steps after it did not run");
}

TEST_F(ScenarioRunnerTest, ExpectFileStaysInsideTheDataFolder) {
    std::string error;
    // Loading succeeds because it checks the verb and the argument count; the path is judged when
    // the step runs.
    ASSERT_TRUE(runner->Load("expect file ../etc/passwd\n", "s.txt", error));
    EXPECT_FALSE(runner->Run(error));
    EXPECT_NE(error.find("inside the data folder"), std::string::npos);
}

}  // namespace
