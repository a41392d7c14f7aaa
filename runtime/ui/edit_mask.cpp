#include "ui/edit_mask.h"

#include "core/typed_figure.h"
#include "dw/date_text.h"
#include "dw/display_format.h"

#include <QRegularExpression>
#include <algorithm>

namespace rt {

namespace {

bool isNumberMask(const QString &mask)
{
    bool digit = false;
    for (const QChar c : mask) {
        if (c == u'#' || c == u'0' || c == u'9')
            digit = true;
        else if (c != u',' && c != u'.' && c != u'-')
            return false;
    }
    return digit;
}

// Characters a Qt input mask gives a meaning of its own; written literally they need a '\'.
bool isInputMaskSpecial(QChar c)
{
    return QStringView(u"AaNnXx90Dd#HhBb><![]{}\\;").contains(c);
}

} // namespace

EditMask::EditMask(const QString &mask) : m_mask(mask.trimmed())
{
    const QString lower = m_mask.toLower();
    const bool date = lower.contains(u"yy") || lower.contains(u"dd");
    const bool time = lower.contains(u"hh") || lower.contains(u"ss");
    if (isNumberMask(m_mask)) {
        m_kind = Kind::Number;
        const qsizetype point = m_mask.indexOf(u'.');
        for (qsizetype i = 0; i < m_mask.size(); ++i) {
            if (m_mask[i] == u',' || m_mask[i] == u'.' || m_mask[i] == u'-')
                continue;
            (point >= 0 && i > point ? m_decimals : m_integerDigits) += 1;
        }
    } else if (date || time) {
        m_kind = date && time ? Kind::DateTime : date ? Kind::Date : Kind::Time;
        buildDateTimeMask();
    } else {
        buildTextMask();
    }
}

// Every place of a positional mask (a date's, a time's, a text's) is one Qt's input mask calls
// required ('9', 'A', 'N', 'X'): such a place never takes the blank an empty place shows. With an optional place, a blank typed as the separator
// of "mm/dd/yyyy hh:mm:ss" (the caret already past it) went into the hour's first place, and
// the hour, minutes and seconds typed after it landed one place off ("12/17/2026  1:0 :00").
// A required place leaves a typed separator to the mask: it skips the caret past that separator
// when it comes next, and is dropped when the caret is past it already. Nothing requires the
// places filled: a text cut short reads as the mask says, or is refused when accepted.
void EditMask::buildDateTimeMask()
{
    const QString lower = m_mask.toLower();
    for (qsizetype i = 0; i < m_mask.size(); ++i) {
        if (lower.mid(i, 5) == u"am/pm") {
            m_inputMask += QStringLiteral(">AA");
            i += 4;
            continue;
        }
        const QChar c = lower[i];
        if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's')
            m_inputMask += u'9';
        else if (isInputMaskSpecial(m_mask[i]))
            m_inputMask += u'\\' + m_mask[i];
        else
            m_inputMask += m_mask[i];
    }
}

void EditMask::buildTextMask()
{
    for (const QChar c : m_mask) {
        switch (c.unicode()) {
        case u'#': m_inputMask += u'9'; break;
        case u'a': m_inputMask += u'N'; break;
        case u'x': m_inputMask += u'X'; break;
        case u'!': m_inputMask += QStringLiteral(">X!"); break;
        case u'^': m_inputMask += QStringLiteral("<X!"); break;
        default:
            if (isInputMaskSpecial(c))
                m_inputMask += u'\\';
            m_inputMask += c;
        }
    }
}

std::optional<Decimal> EditMask::largest() const
{
    if (m_kind != Kind::Number)
        return std::nullopt;
    __int128 nines = 1;
    for (int i = 0; i < std::min(m_integerDigits + m_decimals, Decimal::MaxDigits); ++i)
        nines *= 10;
    return Decimal::fromParts(nines - 1, std::min(m_decimals, Decimal::MaxDigits));
}

QString EditMask::text(const Value &value) const
{
    if (value.isNull())
        return QString();
    if (m_kind == Kind::Text)
        return value.toString();
    if (m_kind == Kind::Number) {
        // As it is typed: no grouping, the mask's decimals.
        QString plain = QStringLiteral("0");
        if (m_decimals > 0)
            plain += u'.' + QString(m_decimals, u'0');
        return formatValue(value, plain);
    }
    return formatValue(value, m_mask);
}

std::optional<Value> EditMask::value(const QString &text, ValueType type) const
{
    const QString plain = text.simplified();
    if (m_kind == Kind::Text)
        return Value(text).convertTo(type);
    if (m_kind == Kind::Number)
        return numberValue(text, type);
    if (!plain.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return Value::null(type);
    // The separators stay in place when nothing is typed between them.
    QString compact = plain;
    compact.replace(QRegularExpression(QStringLiteral("\\s*([/:])\\s*")), QStringLiteral("\\1"));
    Value read;
    switch (m_kind) {
    case Kind::Date: {
        const auto d = dateFromText(compact);
        if (!d || compact.contains(u':'))
            return std::nullopt;
        read = Value(*d);
        break;
    }
    case Kind::Time: {
        const auto t = timeFromText(compact);
        if (!t)
            return std::nullopt;
        // A time typed into a date-and-time column carries the runtime's base date.
        if (type == ValueType::DateTime)
            return Value(QDateTime(QDate(1900, 1, 1), *t));
        read = Value(*t);
        break;
    }
    default: {
        const auto dt = dateTimeFromText(compact);
        if (!dt)
            return std::nullopt;
        read = Value(*dt);
        break;
    }
    }
    return read.convertTo(type);
}

// A number is read as every number field reads its text (Decimal::parse: digits, a sign, a point
// and commas where the thousands begin; a letter, a blank between the digits or an exponent is no
// number), and then within the mask's places. The field keeps every key typed: "1e3" is refused as
// it stands, never read as the "13" its digits alone would make.
std::optional<Value> EditMask::numberValue(const QString &text, ValueType type) const
{
    const QString typed = text.trimmed();
    // A sign or a point alone is no number: refused as any field refuses it, never kept as blank.
    if (typed.isEmpty())
        return Value::null(type);
    if (!Decimal::parse(typed))
        return std::nullopt;
    QString digits = typed;
    digits.remove(u',').remove(u'-').remove(u'+');
    const qsizetype point = digits.indexOf(u'.');
    const qsizetype whole = point >= 0 ? point : digits.size();
    const qsizetype fraction = point >= 0 ? digits.size() - point - 1 : 0;
    if (whole > m_integerDigits || fraction > m_decimals)
        return std::nullopt;
    if (type == ValueType::Decimal) {
        // Every digit typed is kept, or the text refused: none is rounded away.
        const std::optional<Decimal> figure = parseWholeFigure(typed);
        return figure ? std::optional<Value>(Value(*figure)) : std::nullopt;
    }
    return Value(typed).convertTo(type);
}

} // namespace rt
