#pragma once
// Display formats of data window columns and of string(x, format), independent of the locale
// ('.' decimal point, ',' grouping, English month and day names).
//
// A format has up to four sections "positive;negative;zero;null"; a value takes the first that
// applies (the negative section shows the value without its sign). Keywords and letters are
// read without case; blanks around the format are ignored; colour keywords such as [red] are
// ignored. Text in double quotes and a character after \ are shown as written.
//
// Numbers: '0' always shows a digit, '#' (and '9') a digit only where the number has one, so
// 0.5 under "##,###,###.00" is ".50" and 0 under "#####" is ""; ',' among the integer places
// groups by thousands; '.' starts the decimal places, rounded half away from zero; '%' shows
// the value times 100. Other characters are shown as written.
// Dates and times: yyyy yy, mmmm mmm mm m (minutes when after an hour or before seconds),
// dddd ddd dd d, hh h, ss s, fff (fractions of a second), am/pm or a/p (12-hour clock, in the
// case written), [shortdate] = mm/dd/yyyy, [date] = [shortdate], [longdate] = dddd, mmmm d,
// yyyy, [time] = hh:mm:ss.
// "" and [general]: numbers plainly ("1234.5"), dates mm/dd/yyyy, datetimes mm/dd/yyyy
// hh:mm:ss, times hh:mm:ss, booleans true/false, text as is.
//
// A null value shows the null section, or "". Text that reads as a number (or a date) is
// shown under a number (date) format; any other text is shown unchanged.
#include "core/value.h"
#include <QString>

class QFontMetricsF;
class QPainter;
class QRectF;

namespace rt {

QString formatValue(const Value &value, const QString &format);
// Appends formatValue(value, format) to `out`: where many texts go into one block (a report's
// page), without a string of their own.
void appendFormatted(QString &out, const Value &value, const QString &format);
QString formatGeneral(const Value &value); // formatValue(value, "[general]"); null gives ""

// Text a number format or a plain number gives: digits, perhaps grouped, a point, a sign or
// parentheses, a currency or percent sign.
bool looksLikeFigure(QStringView text);

// How much narrower a shown figure (digits with grouping, point, sign, parentheses, "$" or "%")
// is drawn to fit `width` of `metrics`'s font: 1 when it fits, and for any other text; else the
// share of its width that fits. A figure too wide for its field is drawn whole, its characters
// narrowed, never with its leading digits cut off (",999,999.98" reads as a smaller amount) nor
// hidden behind "####": the largest amount the books hold reads whole in any amount's room.
qreal figureScale(const QString &text, const QFontMetricsF &metrics, qreal width);
// Draws `text` in `box` with `flags` as QPainter::drawText does; a figure is narrowed across by
// figureScale for the box's width, in the painter's font.
void drawFittedText(QPainter &painter, const QRectF &box, int flags, const QString &text);

} // namespace rt
