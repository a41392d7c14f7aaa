#include "roads/desk_probe.h"

#include "core/events.h"
#include "ui/data_window.h"
#include "ui/mdi_frame.h"
#include "ui/window.h"

#include <QApplication>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

namespace roads {

namespace {

template <typename T>
T *enclosing(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

rt::MdiFrame *visibleFrame()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<rt::MdiFrame *>(w); frame && frame->isVisible())
            return frame;
    return nullptr;
}

QString field(const char *key, const QString &value)
{
    QString clean = value;
    clean.replace(u'\t', u' ').replace(u'\n', u' ');
    return QString::fromLatin1(key) + u'=' + clean;
}

} // namespace

DeskProbe::DeskProbe(const QString &path, const QString &openSheet, QObject *parent)
    : QObject(parent), m_path(path), m_openSheet(openSheet), m_timer(new QTimer(this))
{
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &DeskProbe::tick);
    m_timer->start();
}

QString DeskProbe::describe()
{
    QStringList fields;
    QWidget *active = QApplication::activeWindow();
    fields << field("active", active ? active->windowTitle() : QString());
    QWidget *modal = QApplication::activeModalWidget();
    fields << field("modal", modal ? modal->windowTitle() : QString());
    rt::MdiFrame *frame = visibleFrame();
    rt::Window *sheet = frame ? frame->GetActiveSheet() : nullptr;
    fields << field("sheet", sheet ? sheet->className() : QString());
    QWidget *focus = QApplication::focusWidget();
    fields << field("focus", focus ? QString::fromLatin1(focus->metaObject()->className()) + u':'
                                         + focus->objectName()
                                   : QString());
    rt::Window *window = enclosing<rt::Window>(focus);
    fields << field("window", window ? window->className() : QString());
    rt::DataWindow *dw = enclosing<rt::DataWindow>(focus);
    fields << field("dw", dw ? dw->objectName() : QString());
    fields << field("row", dw ? QString::number(dw->GetRow()) : QString());
    fields << field("column", dw ? dw->GetColumnName() : QString());
    fields << field("text", dw ? dw->GetText() : QString());
    return fields.join(u'\t');
}

void DeskProbe::tick()
{
    if (!m_openSheet.isEmpty()) {
        if (rt::MdiFrame *frame = visibleFrame()) {
            const QString name = std::exchange(m_openSheet, QString());
            rt::triggerEvent(frame, "uf_open_window", name);
        }
    }
    const QString now = describe();
    if (now == m_last)
        return;
    m_last = now;
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(now.toUtf8() + '\n');
        file.commit();
    }
}

} // namespace roads
