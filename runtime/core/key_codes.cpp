/*
 * Turns a Qt key number and its modifiers into the code and flags that scripts compare. A press
 * with the keypad modifier is looked up in the keypad table first; when that has no entry, or the
 * modifier is absent, the general table decides. Both tables answer 0 for a key they don't know,
 * so 0 serves as "not found" between them and as the final result for a key without a code. The
 * flags are worked out separately and don't depend on the code found.
 */
#include "core/key_codes.h"

namespace rt {

namespace {

// A 0 from here is not final: keyCodeFromQt then asks plainCode, which is how keypad Enter still
// becomes 13.
int keypadCode(int qtKey)
{
    // Both ranges are contiguous, so the offset carries over: Key_5 is 5 past Key_0 and gives 96 +
    // 5 = 101.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return key::Numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return key::Multiply;
    case Qt::Key_Plus: return key::Add;
    case Qt::Key_Minus: return key::Subtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return key::Decimal;
    case Qt::Key_Slash: return key::Divide;
    default: return 0;
    }
}

// Qt names a key by the character it produces, so a shifted character needs its own label beside
// the unshifted one: Key_Semicolon and Key_Colon both give 186, and only the Shift flag tells them
// apart.
int plainCode(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return key::KeyA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return key::Key0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return key::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return key::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return key::Enter;
    case Qt::Key_Shift: return key::Shift;
    case Qt::Key_Control: return key::Control;
    case Qt::Key_Alt: return key::Alt;
    case Qt::Key_Pause: return key::Pause;
    case Qt::Key_CapsLock: return key::CapsLock;
    case Qt::Key_Escape: return key::Escape;
    case Qt::Key_Space: return key::Space;
    case Qt::Key_PageUp: return key::PageUp;
    case Qt::Key_PageDown: return key::PageDown;
    case Qt::Key_End: return key::End;
    case Qt::Key_Home: return key::Home;
    case Qt::Key_Left: return key::LeftArrow;
    case Qt::Key_Up: return key::UpArrow;
    case Qt::Key_Right: return key::RightArrow;
    case Qt::Key_Down: return key::DownArrow;
    case Qt::Key_Insert: return key::Insert;
    case Qt::Key_Delete: return key::Delete;
    case Qt::Key_NumLock: return key::NumLock;
    case Qt::Key_ScrollLock: return key::ScrollLock;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return key::Semicolon;
    case Qt::Key_Equal:
    // Plus with the keypad modifier has already become 107 in keypadCode; here it is the shifted
    // equal sign.
    case Qt::Key_Plus: return key::Equal;
    case Qt::Key_Comma:
    case Qt::Key_Less: return key::Comma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return key::Dash;
    case Qt::Key_Period:
    case Qt::Key_Greater: return key::Period;
    case Qt::Key_Slash:
    case Qt::Key_Question: return key::Slash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return key::Backquote;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return key::LeftBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return key::Backslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return key::RightBracket;
    // Shifted digits of a US layout keep the digit's key.
    case Qt::Key_ParenRight: return key::Key0;
    case Qt::Key_Exclam: return key::Key0 + 1;
    case Qt::Key_At: return key::Key0 + 2;
    case Qt::Key_NumberSign: return key::Key0 + 3;
    case Qt::Key_Dollar: return key::Key0 + 4;
    case Qt::Key_Percent: return key::Key0 + 5;
    case Qt::Key_AsciiCircum: return key::Key0 + 6;
    case Qt::Key_Ampersand: return key::Key0 + 7;
    case Qt::Key_Asterisk: return key::Key0 + 8;
    case Qt::Key_ParenLeft: return key::Key0 + 9;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return key::Quote;
    default: return 0;
    }
}

} // namespace

KeyCode keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    KeyCode result;
    if (modifiers & Qt::KeypadModifier)
        result.code = keypadCode(qtKey);
    if (result.code == 0)
        result.code = plainCode(qtKey);
    // Backtab implies Shift even when the modifier is missing, so Key_Backtab with no modifiers
    // gives code 9 and flags 1.
    if (modifiers & Qt::ShiftModifier || qtKey == Qt::Key_Backtab)
        result.flags |= keyflag::Shift;
    if (modifiers & Qt::ControlModifier)
        result.flags |= keyflag::Control;
    return result;
}

} // namespace rt
