#include "report/text_fitter.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// A device whose pixels are layout units across the page.
QImage unitDevice()
{
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(unitsPerInchX() / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace

TextFitter::TextFitter(const FontSpec &font) : m_device(unitDevice()), m_font(font.family)
{
    m_font.setPointSizeF(font.pointSize);
    m_font.setBold(font.bold);
    m_font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(m_font, &m_device);
    for (int c = 0; c < int(m_latin1.size()); ++c) {
        m_latin1[size_t(c)] = metrics.horizontalAdvance(QChar(c));
        if (c >= 0x20)
            m_widestLatin1 = std::max(m_widestLatin1, m_latin1[size_t(c)]);
    }
    // The device is square in units across; down the page a unit is smaller.
    m_lineHeight = int(std::ceil(metrics.lineSpacing() * unitsPerInchY() / unitsPerInchX()));
}

double TextFitter::room(int width)
{
    return width - std::max(2.0, width * 0.02);
}

// Most texts are Latin-1 and clearly narrower than their box: summing known advances settles
// them without shaping; the rest are measured whole.
double TextFitter::width(QStringView text) const
{
    double sum = 0;
    for (const QChar c : text) {
        if (c.unicode() >= m_latin1.size())
            return QFontMetricsF(m_font, const_cast<QImage *>(&m_device)).horizontalAdvance(text.toString());
        sum += m_latin1[c.unicode()];
    }
    return sum;
}

bool TextFitter::fits(QStringView text, int width) const
{
    const double limit = room(width);
    const double sum = this->width(text);
    if (sum <= limit * 0.97)
        return true;
    // Near the edge, kerning decides.
    return QFontMetricsF(m_font, const_cast<QImage *>(&m_device)).horizontalAdvance(text.toString()) <= limit;
}

QString TextFitter::wrapped(QStringView text, int width) const
{
    if (fits(text, width))
        return text.toString();
    const QFontMetricsF metrics(m_font, const_cast<QImage *>(&m_device));
    const double limit = room(width);
    const auto fitsLine = [&](const QString &line) { return metrics.horizontalAdvance(line) <= limit; };
    QStringList lines;
    QString line;
    for (const QStringView word : text.trimmed().split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word.toString() : line + u' ' + word.toString();
        if (fitsLine(candidate)) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word.toString();
        // A word wider than a whole line fills lines character by character.
        while (!fitsLine(line)) {
            qsizetype n = 1;
            while (n + 1 < line.size() && fitsLine(line.left(n + 1)))
                ++n;
            lines << line.left(n);
            line.remove(0, n);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(u'\n');
}

} // namespace rt
