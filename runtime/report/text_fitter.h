#pragma once
// Measures texts in a report's font, in layout units, and breaks one too wide for its box into
// lines that fit: between words where it can, inside a word longer than a whole line. A text
// that fits is left alone.
#include "report/page_model.h"
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringView>
#include <array>

namespace rt {

class TextFitter
{
public:
    explicit TextFitter(const FontSpec &font);

    // Whether `text` prints within `width` layout units.
    bool fits(QStringView text, int width) const;
    // `text` broken into lines of at most `width` units, joined by '\n'; one line when it fits.
    QString wrapped(QStringView text, int width) const;
    // How many lines wrapped() gives.
    static int lineCount(QStringView wrapped) { return int(wrapped.count(u'\n')) + 1; }
    // The height one more line adds, in layout units down the page.
    int lineHeight() const { return m_lineHeight; }
    // Whether any Latin-1 text of at most `length` characters fits `width`.
    bool alwaysFits(int length, int width) const { return length * m_widestLatin1 <= room(width); }

private:
    double width(QStringView text) const;
    // The room a line may fill: a little less than the box, so a text painted on a device whose
    // glyphs come out a hair wider still keeps clear of its neighbour.
    static double room(int width);

    QImage m_device;
    QFont m_font;
    std::array<double, 256> m_latin1{};
    double m_widestLatin1 = 0;
    int m_lineHeight = 0;
};

} // namespace rt
