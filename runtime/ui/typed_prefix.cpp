#include "ui/typed_prefix.h"

#include <QApplication>
#include <QKeyEvent>

namespace rt {

TypedPrefix::TypedPrefix()
{
    m_clock.start();
}

QString TypedPrefix::add(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return {};
    // The key's own time where the window system gives one: a busy program that reads the
    // keys late must not take one quick burst for several.
    const quint64 now = event.timestamp() != 0 ? event.timestamp() : quint64(m_clock.elapsed());
    const quint64 pause = quint64(std::max(0, QApplication::keyboardInputInterval()));
    if (m_text.isEmpty() || now < m_last || now - m_last > pause)
        m_text.clear();
    m_last = now;
    m_text += text;
    return m_text;
}

int firstEntryStartingWith(int count, const std::function<QString(int)> &shown, const std::function<QString(int)> &code,
                           const QString &prefix)
{
    for (const auto &text : {shown, code}) {
        for (int i = 0; i < count; ++i) {
            if (text(i).startsWith(prefix, Qt::CaseInsensitive))
                return i;
        }
    }
    return -1;
}

} // namespace rt
