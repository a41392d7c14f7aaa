#pragma once
// The parameter record of the report preview: which report definition to show (s_dw) and the
// values it is retrieved with (a document number in s_param1, or a period and a selection).
#include <QDateTime>
#include <QMetaType>
#include <QString>

struct str_pass_rpt
{
    QString s_param1;
    QDateTime dt_from;
    QDateTime dt_to;
    QString s_dw;
};

Q_DECLARE_METATYPE(str_pass_rpt)
