#pragma once
// Keys as app code names them. Mouse0..Mouse2 mirror the mouse buttons, so GetKey(KeyCode::Mouse0)
// and GetMouseButton(0) agree.
#include <string>

// clang-format off
enum class KeyCode {
    None,
    Escape, Return, Space, Backspace, Tab, Delete,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Menu,
    Mouse0, Mouse1, Mouse2,
};
// clang-format on

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Mouse2) + 1;

// The enum name ("Escape", "A", "Alpha0") or a short form ("escape", "esc", "enter", "up", "0",
// "left shift", "mouse 0"), case-insensitive. KeyCode::None when the name is unknown.
KeyCode KeyCodeFromName(const std::string& name);
// The enum name; "None" for values outside the enum.
const char* KeyCodeName(KeyCode key);
