/*
 * Turns laid-out pages into drawing calls. paintAll() opens one painter on a printer or PDF writer
 * and, for each page, calls paint(), which scales boxes, lines, fonts and pictures from layout
 * units to device units. writePdf() wraps paintAll() around a file that is committed only after
 * the painter and the writer have both finished. Failures travel back as false with a message, and
 * each outer function puts its own words around the inner one's message.
 */
#include "report/page_painter.h"

#include "core/file_save.h"
#include "core/program_folder.h"
#include "dw/display_format.h"

#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace rt {

namespace {

// A resource (":/...") or an absolute path is used as it stands. Any other name, such as
// "find.png", is looked for as pics/find.png and then falls back to find.png in the program folder
// itself. The fallback is not checked for existence; a file that cannot be loaded gives a null
// image, which paint() skips.
QString picturePath(const QString &file)
{
    if (file.startsWith(QLatin1Char(':')) || QFileInfo(file).isAbsolute())
        return file;
    const QString inPics = ProgramFolder::resolve(QStringLiteral("pics/") + file);
    return QFileInfo::exists(inPics) ? inPics : ProgramFolder::resolve(file);
}

// Gives back false so that callers can set the message and return in one statement; a null `error`
// just drops the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

void PagePainter::paint(QPainter &painter, const PageModel &model, int index, double dotsPerInchX, double dotsPerInchY)
{
    if (index < 0 || index >= int(model.pages.size()))
        return;
    paint(painter, model, model.pages[size_t(index)], dotsPerInchX, dotsPerInchY);
}

void PagePainter::paint(QPainter &painter, const PageModel &model, const Page &page, double dotsPerInchX,
                        double dotsPerInchY)
{
    // The page's own scale shrinks or enlarges positions and, below, font sizes alike. At 50 dots
    // per inch and scale 1, an item one inch wide becomes 50 device units.
    const double sx = dotsPerInchX / unitsPerInchX() * page.scale;
    const double sy = dotsPerInchY / unitsPerInchY() * page.scale;
    const auto rect = [&](const QRect &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    // Point sizes are turned into device units by the painter's device; the caller's resolution
    // may differ from it (a preview drawn at a zoom), so sizes are corrected by the ratio.
    const double deviceDpi = painter.device() && painter.device()->logicalDpiY() > 0
                                 ? double(painter.device()->logicalDpiY())
                                 : dotsPerInchY;
    std::vector<QFont> fonts;
    for (const FontSpec &spec : model.fonts) {
        QFont font(spec.family);
        // An 8 point font drawn at 48 dots per inch on a device of 96 is set to 4 points. The
        // floor of 0.1 is there because Qt refuses a point size of zero or less.
        font.setPointSizeF(std::max(0.1, spec.pointSize * page.scale * dotsPerInchY / deviceDpi));
        font.setBold(spec.bold);
        fonts.push_back(font);
    }
    // Font 0 is the fallback for an index out of range, so the list must hold at least one entry.
    if (fonts.empty())
        fonts.emplace_back();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A line is 1/96 inch thick but at least one device unit: 6.25 units at 600 dots per inch, 1
    // at 50.
    painter.setPen(QPen(Qt::black, std::max(1.0, dotsPerInchY / 96.0)));
    // Kept for this call only. A picture repeated on the page is loaded once, and a missing one is
    // remembered as a null image instead of being looked for again.
    QHash<QString, QImage> images;
    int currentFont = -1;
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItemKind::Text:
            if (item.font != currentFont) {
                currentFont = item.font >= 0 && item.font < int(fonts.size()) ? item.font : 0;
                painter.setFont(fonts[size_t(currentFont)]);
            }
            // A figure too wide for its box prints whole, narrowed, never with its leading digits cut.
            drawFittedText(painter, rect(item.box), int(item.alignment), page.text(item).toString());
            break;
        case PageItemKind::Line: {
            const QLine line = item.line();
            painter.drawLine(QLineF(line.x1() * sx, line.y1() * sy, line.x2() * sx, line.y2() * sy));
            break;
        }
        case PageItemKind::Picture: {
            const QString file = page.text(item).toString();
            auto it = images.find(file);
            if (it == images.end())
                it = images.insert(file, QImage(picturePath(file)));
            if (!it->isNull())
                painter.drawImage(rect(item.box), *it);
            break;
        }
        }
    }
    painter.restore();
}

bool PagePainter::paintAll(const PageModel &model, QPagedPaintDevice &device, QString *error, const Progress &progress)
{
    if (model.pages.empty())
        return fail(error, QStringLiteral("the report has no pages"));
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);
    // Set before begin(), so that the first page already has the model's paper size and
    // orientation.
    device.setPageLayout(QPageLayout(model.pageSize, model.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return fail(error, QStringLiteral("the output cannot be opened for painting"));
    for (int i = 0; i < int(model.pages.size()); ++i) {
        // begin() has already opened the first page; asking for a new one there would leave a
        // blank sheet in front.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return fail(error, QStringLiteral("page %1 could not be started").arg(i + 1));
        }
        // The device's own resolution is passed, so the font correction in paint() comes to a
        // ratio of 1 here.
        paint(painter, model, i, device.logicalDpiX(), device.logicalDpiY());
        // The answer counts after the last page too: false there still makes the whole call fail.
        if (progress && !progress(i + 1)) {
            if (auto *printer = dynamic_cast<QPrinter *>(&device))
                printer->abort();
            painter.end();
            return fail(error, QStringLiteral("stopped after page %1").arg(i + 1));
        }
    }
    if (!painter.end())
        return fail(error, QStringLiteral("the output could not be finished"));
    return true;
}

bool writePdf(const PageModel &model, const QString &path, QString *error, const PagePainter::Progress &progress)
{
    if (model.pages.empty())
        return fail(error, QStringLiteral("The file %1 was not written: the report has no pages").arg(path));
    FileSave file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("The file %1 could not be written: %2").arg(path, file.errorString()));
    {
        // The writer lives in its own block because it must be finished with the file before
        // commit() runs.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Ludmox"));
        writer.setResolution(600);
        QString problem;
        if (!PagePainter::paintAll(model, writer, &problem, progress)) {
            file.cancelWriting();
            // Both values go in through one arg() call, so a "%2" inside the path is not mistaken
            // for a place to fill.
            return fail(error, QStringLiteral("The file %1 could not be written: %2").arg(path, problem));
        }
    }
    if (!file.commit())
        return fail(error, QStringLiteral("The file %1 could not be written: %2").arg(path, file.errorString()));
    return true;
}

} // namespace rt
