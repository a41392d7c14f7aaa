/*
 * Draws the text of labels and grid cells, narrowing a figure wider than its room. Both paths get
 * their factor from figureScale: at 1 or more Qt's own drawing does the whole work, below 1 the
 * frame or cell is drawn without its text and drawFittedText adds that in its place. The scale and
 * the painting must reckon with the same margins, or a figure judged to fit would not.
 */
#include "ui/figure_text.h"

#include "dw/display_format.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace rt {

namespace {

// The style's text margin on each side of a grid cell.
int cellMargin(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
}

} // namespace

qreal FigureLabel::inset() const
{
    // An indent set on the label wins. With none set (negative), a framed label keeps half an x
    // and a frameless one nothing.
    return indent() >= 0 ? indent() : (frameWidth() > 0 ? QFontMetricsF(font()).horizontalAdvance(u'x') / 2 : 0);
}

qreal FigureLabel::shownScale() const
{
    // The room QLabel lays its text in: inside the frame and margin, less the inset.
    return figureScale(text(), QFontMetricsF(font()), contentsRect().width() - 2 * margin() - inset());
}

void FigureLabel::paintEvent(QPaintEvent *event)
{
    if (shownScale() >= 1) {
        QLabel::paintEvent(event);
        return;
    }
    // The frame alone: QLabel's own painting would also put the text there at full width.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    QRectF room = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
    if (alignment() & Qt::AlignRight)
        room.setRight(room.right() - inset());
    else if (alignment() & Qt::AlignLeft)
        room.setLeft(room.left() + inset());
    drawFittedText(painter, room, int(alignment()), text());
}

qreal cellScale(const QStyleOptionViewItem &option)
{
    // With no text to show or no width to show it in, 1 sends the cell down the style's plain
    // path.
    if (!option.features.testFlag(QStyleOptionViewItem::HasDisplay) || option.rect.width() <= 0)
        return 1;
    return figureScale(option.text, QFontMetricsF(option.font), option.rect.width() - 2 * cellMargin(option));
}

void paintFigureCell(QPainter *painter, const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    if (cellScale(option) >= 1) {
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
        return;
    }
    // The cell as the style draws it without its text, then the text narrowed into its place.
    QStyleOptionViewItem bare = option;
    bare.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, option.widget);
    const int margin = cellMargin(option);
    // Asked with the full option rather than the bare one, so the place is the one the style gives
    // the cell with its text.
    const QRect room =
        style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).adjusted(margin, 0, -margin, 0);
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    // The caller may go on to other cells with this painter, so the font and pen set here are
    // undone afterwards.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
    drawFittedText(*painter, room, int(option.displayAlignment), option.text);
    painter->restore();
}

void FigureCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    // Fills in the text, font and features for this index, which cellScale reads; the option
    // passed in does not have them yet.
    initStyleOption(&cell, index);
    paintFigureCell(painter, cell);
}

} // namespace rt
