#pragma once
// The edit masks of data window columns ("mm/dd/yyyy", "mm/dd/yyyy hh:mm AM/PM", "hh:mm",
// "##,###,###.00", ...): what the user may type, the text an editor shows for a value, and
// the value typed text stands for.
//
// Date and time masks are positional (a Qt input mask: digits in place of the letters, the
// separators fixed). A separator typed goes to its place, or is passed over when the caret is
// past it already, so a date and time typed as the field shows it reads as its digits typed
// alone; a blank is never put in a place. A number mask keeps every key typed and shows a value
// plainly (no grouping, the mask's decimals); its text reads as any number field's does, with
// no more places than the mask has: a letter, a comma where no thousands begin or a place too
// many and it does not read as a value. Other masks are text: '#' a digit, 'a' a letter or digit, 'x' any
// character, '!' any character shown in upper case, '^' in lower case.
#include "core/value.h"

#include <QString>
#include <optional>

namespace rt {

class EditMask
{
public:
    enum class Kind { Number, Date, DateTime, Time, Text };

    explicit EditMask(const QString &mask);

    Kind kind() const { return m_kind; }
    const QString &mask() const { return m_mask; }
    // The QLineEdit input mask; empty for a number mask.
    QString inputMask() const { return m_inputMask; }
    int decimals() const { return m_decimals; }
    // For a number mask: the largest figure it has places for ("##,###,###.00": 99999999.99);
    // nullopt for other masks.
    std::optional<Decimal> largest() const;

    QString text(const Value &value) const;
    // nullopt when the text does not read as the mask says or does not fit `type`; a text with
    // nothing typed into it gives null.
    std::optional<Value> value(const QString &text, ValueType type) const;

private:
    void buildDateTimeMask();
    void buildTextMask();
    std::optional<Value> numberValue(const QString &text, ValueType type) const;

    QString m_mask;
    Kind m_kind = Kind::Text;
    QString m_inputMask;
    int m_integerDigits = 0;
    int m_decimals = 0;
};

} // namespace rt
