/*
 * Adds the print command after the standard ones, which the base constructor has already created;
 * the hide methods rely on those pictures being there.
 */
#include "utility/uo_easy_bar_print.h"

#include "ui/picture.h"

uo_easy_bar_print::uo_easy_bar_print(const QString &name, QWidget *parent) : uo_easy_bar(name, parent)
{
    addCommand(QStringLiteral("p_print"), QStringLiteral("Print!"), "ue_print");
}

void uo_easy_bar_print::uf_hide_save()
{
    picture(QStringLiteral("p_save"))->hide();
}

void uo_easy_bar_print::uf_hide_help()
{
    picture(QStringLiteral("p_help"))->hide();
}
