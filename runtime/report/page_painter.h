#pragma once
// Paints the pages of a PageModel onto any painter: the preview, a printer, a PDF file. Layout
// units become device units through the device's resolution, so one model prints the same size
// everywhere. Pictures are files of the program folder (or its pics/ folder) or resources.
#include "report/page_model.h"
#include <QString>
#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace rt {

class PagePainter
{
public:
    // Paints page `index` with the paper's top-left corner at the painter's origin,
    // `dotsPerInchX/Y` device units to the inch.
    static void paint(QPainter &painter, const PageModel &model, int index, double dotsPerInchX, double dotsPerInchY);
    // The same for a page of the model's report that the model does not hold yet.
    static void paint(QPainter &painter, const PageModel &model, const Page &page, double dotsPerInchX,
                      double dotsPerInchY);

    // Told after each page painted how many are; false stops the painting.
    using Progress = std::function<bool(int painted)>;

    // Every page onto a printer or PDF writer, one sheet each, in the model's paper size and
    // orientation, without the device's margins. False and a message when nothing could be
    // painted (no pages, the device does not open).
    // A printer stopped by `progress` is asked to throw away what it was given; most cannot (a
    // PDF file or the print system keeps the pages painted) and only one that did is left in
    // the Aborted state. `error` says it stopped.
    static bool paintAll(const PageModel &model, QPagedPaintDevice &device, QString *error = nullptr,
                         const Progress &progress = {});
};

// Writes the model as a PDF file with its fonts embedded. The file is replaced only when the
// whole document was written; on failure it is left as it was and `error` says why.
bool writePdf(const PageModel &model, const QString &path, QString *error = nullptr,
              const PagePainter::Progress &progress = {});

} // namespace rt
