#pragma once
// Diagnostic log overlay. Placed in a scene, it switches the app's logging on, collects every engine
// log message with a repeat count, appends queued messages to {persistentDataPath}/logInfo.txt once
// per frame, and offers the recent lines as rows to draw. Release scenes leave it out.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

// One collected line.
struct strLog {
    std::string log;
    LogType type = LogType::Log;
    unsigned num = 0;  // repeats after the first
};

// One row of the overlay as the front end draws it: top-left aligned, at fontSize.
struct DrawnLine {
    std::string text;
    Color color;
    int fontSize = 12;
};

// Per-engine state behind the manager's shared lists.
struct DebugManagerState : EngineService {
    std::vector<strLog> lines;
    std::vector<std::string> fileQueue;
};

class DebugManager : public Component {
    GLOBE_COMPONENT(DebugManager)
public:
    // The first manager created in this engine, or null.
    static DebugManager* instance();

    bool dm_OpenDebugOut = true;
    bool dm_ShowLogInGUI = true;
    bool dm_ShowTraceInfoInGUI = false;
    bool dm_SaveDebugFiles = false;

    static std::vector<strLog>& m_GuiTextLines();
    static std::vector<std::string>& m_TxtSavetoFile();
    std::string m_DebugTextPath;

    // More than this many held lines and the oldest goes before the next new one, so at most 21.
    static constexpr int constMaxNum_ShowInGui = 20;
    int fontsize = 12;

    void HandleLog(const std::string& logString, const std::string& stackTrace, LogType type);

    // The rows to draw this frame: "【counter】:text" coloured by type; none while the overlay is off.
    std::vector<DrawnLine> GuiLines() const;
    // The "++" and "--" buttons of the overlay.
    void IncreaseFont();
    void DecreaseFont();
    static Color ColorOf(LogType type);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void AddLine(const std::string& text, LogType type);
    void WriteQueuedMessages();

    int m_subscription = 0;
};
