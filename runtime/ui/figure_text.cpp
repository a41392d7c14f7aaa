#include "ui/figure_text.h"

#include "dw/display_format.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace rt {

QString FigureLabel::shownText() const
{
    const QFontMetricsF metrics(font());
    // The room QLabel lays its text in: inside the frame and margin, less the indent a framed
    // label keeps on its aligned side.
    const qreal inset = indent() >= 0 ? indent() : (frameWidth() > 0 ? metrics.horizontalAdvance(u'x') / 2 : 0);
    return fitFigure(text(), metrics, contentsRect().width() - 2 * margin() - inset);
}

void FigureLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

void fitFigureCell(QStyleOptionViewItem &option)
{
    if (!option.features.testFlag(QStyleOptionViewItem::HasDisplay) || option.rect.width() <= 0)
        return;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // The item view style's text margin on each side of a cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    option.text = fitFigure(option.text, QFontMetricsF(option.font), option.rect.width() - 2 * margin);
}

void FigureCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    fitFigureCell(*option);
}

} // namespace rt
