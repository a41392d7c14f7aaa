/*
 * Checks keyCodeFromQt against a table in which each row runs as a test of its own. The expected
 * codes and flags are written as plain numbers, not as the constants of the header, so a constant
 * changed by mistake fails its row.
 */
#include "core/key_codes.h"

#include <gtest/gtest.h>

namespace {

// The rows fill this by position, so the order of the fields matters; the inner braces are the
// code, then the flags.
struct KeyCase
{
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    rt::KeyCode expected;
};

// The suite name ties the test body to the table: TEST_P and INSTANTIATE_TEST_SUITE_P must both
// use it.
class KeyCodeFromQt : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyCodeFromQt, GivesTheScriptsCodeAndFlags)
{
    const KeyCase &c = GetParam();
    const rt::KeyCode got = rt::keyCodeFromQt(c.qtKey, c.modifiers);
    // Neither check stops the test, so a row with both halves wrong reports both.
    EXPECT_EQ(got.code, c.expected.code) << "Qt key 0x" << std::hex << c.qtKey;
    EXPECT_EQ(got.flags, c.expected.flags) << "Qt key 0x" << std::hex << c.qtKey;
}

// These have the flag set's type, so a row can combine them: Shift | Ctrl is expected to give
// flags 1 + 2 = 3.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, KeyCodeFromQt,
    ::testing::Values(
        KeyCase{Qt::Key_Tab, None, {9, 0}},
        KeyCase{Qt::Key_Backtab, Shift, {9, 1}},
        KeyCase{Qt::Key_Backtab, None, {9, 1}},  // some platforms drop the modifier
        KeyCase{Qt::Key_Return, None, {13, 0}},
        KeyCase{Qt::Key_Enter, Keypad, {13, 0}},
        KeyCase{Qt::Key_Escape, None, {27, 0}},
        KeyCase{Qt::Key_F1, None, {112, 0}},
        KeyCase{Qt::Key_F12, Ctrl, {123, 2}},
        KeyCase{Qt::Key_Left, None, {37, 0}},
        KeyCase{Qt::Key_Up, None, {38, 0}},
        KeyCase{Qt::Key_Right, Shift, {39, 1}},
        KeyCase{Qt::Key_Down, Shift | Ctrl, {40, 3}},
        KeyCase{Qt::Key_PageUp, None, {33, 0}},
        KeyCase{Qt::Key_PageDown, None, {34, 0}},
        KeyCase{Qt::Key_Home, None, {36, 0}},
        KeyCase{Qt::Key_End, None, {35, 0}},
        KeyCase{Qt::Key_Insert, None, {45, 0}},
        KeyCase{Qt::Key_Delete, None, {46, 0}},
        KeyCase{Qt::Key_Backspace, None, {8, 0}},
        KeyCase{Qt::Key_A, Ctrl, {65, 2}},
        KeyCase{Qt::Key_Z, Shift, {90, 1}},
        KeyCase{Qt::Key_0, None, {48, 0}},
        KeyCase{Qt::Key_9, None, {57, 0}},
        KeyCase{Qt::Key_Exclam, Shift, {49, 1}},
        KeyCase{Qt::Key_5, Keypad, {101, 0}},
        KeyCase{Qt::Key_Plus, Keypad, {107, 0}},
        KeyCase{Qt::Key_Minus, None, {189, 0}},
        KeyCase{Qt::Key_Alt, Qt::AltModifier, {18, 0}},  // Alt sets no flag
        KeyCase{Qt::Key_unknown, None, {0, 0}}));
// clang-format on

} // namespace
