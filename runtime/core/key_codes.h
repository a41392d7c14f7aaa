#pragma once
// Key codes and key flags as the scripts compare them: the codes are the platform-neutral
// virtual key numbers the forms were written against (letters and digits are their upper-case
// ASCII codes), not Qt's key numbers.
#include <Qt>

namespace rt {

namespace key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Pause = 19;
inline constexpr int CapsLock = 20;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int LeftArrow = 37;
inline constexpr int UpArrow = 38;
inline constexpr int RightArrow = 39;
inline constexpr int DownArrow = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Key0 = 48;    // '0'..'9' are 48..57
inline constexpr int KeyA = 65;    // 'A'..'Z' are 65..90
inline constexpr int Numpad0 = 96; // keypad digits 96..105
inline constexpr int Multiply = 106;
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int Decimal = 110;
inline constexpr int Divide = 111;
inline constexpr int F1 = 112; // F1..F12 are 112..123
inline constexpr int F12 = 123;
inline constexpr int NumLock = 144;
inline constexpr int ScrollLock = 145;
inline constexpr int Semicolon = 186;
inline constexpr int Equal = 187;
inline constexpr int Comma = 188;
inline constexpr int Dash = 189;
inline constexpr int Period = 190;
inline constexpr int Slash = 191;
inline constexpr int Backquote = 192;
inline constexpr int LeftBracket = 219;
inline constexpr int Backslash = 220;
inline constexpr int RightBracket = 221;
inline constexpr int Quote = 222;
} // namespace key

namespace keyflag {
inline constexpr int Shift = 1;
inline constexpr int Control = 2; // Shift and Control together: 3
} // namespace keyflag

struct KeyCode
{
    int code = 0; // 0 for a key that has no code
    int flags = 0;
    bool operator==(const KeyCode &) const = default;
};

// Keypad Enter is Enter; Qt's Backtab (Shift+Tab) is Tab with the Shift flag; a keypad digit
// or operator is its keypad code. Alt and Meta give no flag.
KeyCode keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace rt
