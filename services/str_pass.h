#pragma once
// The general parameter record a window is opened with (OpenWithParm), found by the opened
// window in the message object's objectParm. A null text or an invalid datetime means
// "not given".
#include <QDateTime>
#include <QMetaType>
#include <QString>

struct str_pass
{
    QString s_param1;
    QString s_param2;
    QString s_param3;
    QDateTime dt_param1;
};

Q_DECLARE_METATYPE(str_pass)
