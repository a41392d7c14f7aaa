#include "core/typed_figure.h"

namespace rt {

std::optional<FigureDigits> figureDigits(QStringView text)
{
    // Whether it is a number at all, whatever its size: with every digit a 0 it reads as one
    // exactly when it does, its signs, point and commas where they were.
    QString shape = text.toString();
    for (QChar &c : shape) {
        if (c >= u'1' && c <= u'9')
            c = u'0';
    }
    if (!Decimal::parse(shape))
        return std::nullopt;
    const QStringView s = text.trimmed();
    const qsizetype point = s.indexOf(u'.');
    FigureDigits digits;
    bool significant = false;
    for (qsizetype i = 0; i < (point < 0 ? s.size() : point); ++i) {
        if (!s[i].isDigit())
            continue; // the sign and the commas
        significant = significant || s[i] != u'0';
        digits.whole += significant ? 1 : 0;
    }
    for (qsizetype i = point + 1; point >= 0 && i < s.size(); ++i) {
        if (s[i] != u'0')
            digits.places = int(i - point);
    }
    return digits;
}

std::optional<Decimal> parseWholeFigure(const QString &text)
{
    const std::optional<FigureDigits> digits = figureDigits(text);
    const std::optional<Decimal> figure = digits ? Decimal::parse(text) : std::nullopt;
    // A text rounded to fit a decimal comes out with fewer places than it has.
    if (!figure || figure->scale() != digits->places)
        return std::nullopt;
    return figure;
}

} // namespace rt
