#pragma once
// How reading and checking a data window definition stop at the first problem: the field that
// holds it and what is wrong with it, thrown inside the loader and the checker only and turned
// into "<file>: <field>: <problem>" where they return.
#include <QString>

namespace rt::definition_problem {

struct Failure
{
    QString field;
    QString message;
};

[[noreturn]] inline void fail(const QString &field, const QString &message)
{
    throw Failure{field, message};
}

inline QString quoted(const QString &s)
{
    return u'\'' + s + u'\'';
}

inline QString indexed(const QString &path, qsizetype i)
{
    return path + u'[' + QString::number(i) + u']';
}

inline QString message(const QString &file, const QString &field, const QString &text)
{
    const QString separator = QStringLiteral(": ");
    return field.isEmpty() ? file + separator + text : file + separator + field + separator + text;
}

} // namespace rt::definition_problem
