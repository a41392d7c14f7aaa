#pragma once
// Typing into a list that takes no editing (a drop-down that allows no edit): the characters
// typed without a pause (longer than the platform's keyboard input interval) make one prefix,
// and it picks the first entry whose shown text starts with it, or else the first whose stored
// code does, letter case aside.
#include <QElapsedTimer>
#include <QString>
#include <functional>

class QKeyEvent;

namespace rt {

class TypedPrefix
{
public:
    TypedPrefix();
    // The prefix `event` extends, or starts after a pause; empty when the key types no
    // character (a command key, one held with Ctrl, Alt or Meta).
    QString add(const QKeyEvent &event);
    // Whether the last character added started a new prefix.
    bool started() const { return m_text.size() == 1; }
    // The prefix as the caller took it: the next character typed without a pause adds to it.
    void continueWith(const QString &prefix) { m_text = prefix; }
    // The prefix typed so far.
    const QString &text() const { return m_text; }

private:
    QString m_text;
    quint64 m_last = 0;
    QElapsedTimer m_clock;
};

// The first of `count` entries (0-based) whose shown text, else whose stored code, starts with
// `prefix`; -1 when none does.
int firstEntryStartingWith(int count, const std::function<QString(int)> &shown, const std::function<QString(int)> &code,
                           const QString &prefix);

} // namespace rt
