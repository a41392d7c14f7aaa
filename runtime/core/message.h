#pragma once
// The message object: how OpenWithParm hands a parameter to the window it opens and how
// CloseWithReturn hands a result back to the opener. There is one, shared by all windows.
#include <QString>
#include <QVariant>

namespace rt {

struct Message
{
    QString StringParm;
    double numberParm = 0.0;
    QVariant objectParm; // a structure (QVariant::fromValue) or an object pointer

    // Each setter stores its parameter and empties the other two, so the receiver never reads
    // a value left over from an earlier call.
    void setParm(const QString &s);
    void setParm(double d);
    void setParm(const QVariant &object);
    void clear();
};

Message &message();

} // namespace rt
