/*
 * Collects engine log messages for an on-screen list and, if asked, a text file. Awake subscribes
 * to the engine's log, HandleLog passes each message to AddLine for the list and may queue it for
 * the file, and Update empties that queue once per frame. The list and the queue belong to the
 * engine, not to one manager, so all managers of an engine share them. GuiLines only reads the
 * list.
 */
#include "app/DebugManager.h"

#include <fstream>

#include "app/PathManager.h"
#include "framework/Debuger.h"

GLOBE_REGISTER(DebugManager, [](auto& t) {
    t.Field("dm_OpenDebugOut", &DebugManager::dm_OpenDebugOut);
    t.Field("dm_ShowLogInGUI", &DebugManager::dm_ShowLogInGUI);
    t.Field("dm_ShowTraceInfoInGUI", &DebugManager::dm_ShowTraceInfoInGUI);
    t.Field("dm_SaveDebugFiles", &DebugManager::dm_SaveDebugFiles);
    t.Field("fontsize", &DebugManager::fontsize);
});

static DebugManagerState& State() {
    return Engine::Current().Service<DebugManagerState>();
}

DebugManager* DebugManager::instance() {
    return Engine::Current().Slots().Get<DebugManager>();
}

std::vector<strLog>& DebugManager::m_GuiTextLines() {
    return State().lines;
}
std::vector<std::string>& DebugManager::m_TxtSavetoFile() {
    return State().fileQueue;
}

void DebugManager::Awake() {
    // A closed manager returns before it takes the slot or subscribes, so m_subscription stays 0
    // and OnDestroy has nothing to undo.
    if (!dm_OpenDebugOut) {
        Debuger::set_EnableLog(false);
        Debug::set_logEnabled(false);
        return;
    }
    Debuger::set_EnableLog(true);
    Debug::set_logEnabled(true);
    // The first open manager keeps the slot; a later one still subscribes on its own.
    if (!instance()) Engine::Current().Slots().Set<DebugManager>(this);
    Ref<DebugManager> self(this);
    m_subscription = Engine::Current().Log().Subscribe(
        [self](const std::string& message, const std::string& stackTrace, LogType type) {
            if (DebugManager* m = self.Get()) m->HandleLog(message, stackTrace, type);
        });
}

void DebugManager::OnDestroy() {
    if (m_subscription != 0) Engine::Current().Log().Unsubscribe(m_subscription);
    m_subscription = 0;
    // Messages logged after the last frame would otherwise be lost.
    if (dm_OpenDebugOut) WriteQueuedMessages();
}

void DebugManager::HandleLog(const std::string& logString, const std::string& stackTrace, LogType type) {
    if (!dm_OpenDebugOut) return;
    AddLine(logString, type);
    // Our engine gives no traces for most messages; an empty one adds no line.
    if (dm_ShowTraceInfoInGUI && !stackTrace.empty()) AddLine(stackTrace, type);
    if (dm_SaveDebugFiles) m_TxtSavetoFile().push_back(logString);
}

void DebugManager::AddLine(const std::string& text, LogType type) {
    auto& lines = m_GuiTextLines();
    // Only the text is compared. A repeat with another type keeps the type, and so the colour, of
    // the first message.
    for (strLog& line : lines)
        if (line.log == text) {
            ++line.num;
            return;
        }
    // Tested before the new line is added: 20 held lines grow to 21, while 21 lose the oldest and
    // stay at 21.
    if (static_cast<int>(lines.size()) > constMaxNum_ShowInGui) lines.erase(lines.begin());
    lines.push_back({text, type, 0});
}

void DebugManager::Update() {
    if (dm_OpenDebugOut) WriteQueuedMessages();
}

void DebugManager::WriteQueuedMessages() {
    auto& queue = m_TxtSavetoFile();
    if (queue.empty()) return;
    m_DebugTextPath = PathManager::GetPersistentDataPath("logInfo.txt");
    // Append mode keeps what earlier runs wrote, and binary mode writes '\n' untranslated on every
    // platform.
    std::ofstream out(m_DebugTextPath, std::ios::binary | std::ios::app);
    // A failure is not logged: the message would land in this very queue again.
    if (out) {
        for (const std::string& message : queue) out << message << '\n';
    }
    // Cleared even when the file could not be opened, so the queue does not grow without end;
    // those messages are dropped.
    queue.clear();
}

Color DebugManager::ColorOf(LogType type) {
    switch (type) {
        case LogType::Error:
            return Color::red();
        case LogType::Warning:
            return Color::yellow();
        case LogType::Log:
            return Color::green();
        case LogType::Assert:
        case LogType::Exception:
            break;
    }
    return Color::black();
}

std::vector<DrawnLine> DebugManager::GuiLines() const {
    std::vector<DrawnLine> rows;
    if (!dm_OpenDebugOut || !dm_ShowLogInGUI) return rows;
    // num counts repeats after the first, so a message seen once shows 【0】.
    for (const strLog& line : m_GuiTextLines())
        rows.push_back({"【" + std::to_string(line.num) + "】:" + line.log, ColorOf(line.type), fontsize});
    return rows;
}

void DebugManager::IncreaseFont() {
    ++fontsize;
}

// A size below one draws nothing readable, so "--" stops there.
void DebugManager::DecreaseFont() {
    if (fontsize > 1) --fontsize;
}
