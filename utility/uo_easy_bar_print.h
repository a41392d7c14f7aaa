#pragma once
// The button bar with a print picture besides the easy bar's own: p_print -> ue_print.
#include "utility/uo_easy_bar.h"

class uo_easy_bar_print : public uo_easy_bar
{
    Q_OBJECT

public:
    explicit uo_easy_bar_print(const QString &name = QStringLiteral("uo_1"), QWidget *parent = nullptr);

    void uf_hide_save();
    void uf_hide_help();
};
