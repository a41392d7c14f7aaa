#include "window/base/number_lock.h"

#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/window.h"

#include <QPointer>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Holder
{
    QPointer<rt::Window> sheet;
    QString formCode;
};

// The open sheets that proposed a number, with the code they proposed it under.
std::vector<Holder> &holders()
{
    static std::vector<Holder> list;
    return list;
}

} // namespace

namespace window {

QString proposeLockedNumber(rt::Window &sheet, const QString &formCode)
{
    if (!gnv_misc)
        return {};
    std::vector<Holder> &list = holders();
    std::erase_if(list, [&sheet](const Holder &h) { return !h.sheet || h.sheet == &sheet; });
    list.push_back({&sheet, formCode.trimmed()});
    return gnv_misc->get_next_tran_no(formCode, true, false);
}

void freeNumberLock(rt::Window &sheet)
{
    std::vector<Holder> &list = holders();
    const auto own = std::find_if(list.begin(), list.end(), [&sheet](const Holder &h) { return h.sheet == &sheet; });
    if (own == list.end())
        return;
    const QString code = own->formCode;
    std::erase_if(list, [&sheet](const Holder &h) { return !h.sheet || h.sheet == &sheet || h.sheet->isClosing(); });
    // Another open sheet of this program still numbers on the code under the same user.
    const bool stillHeld = std::any_of(list.begin(), list.end(), [&code](const Holder &h) {
        return h.formCode.compare(code, Qt::CaseInsensitive) == 0;
    });
    if (stillHeld || !gnv_misc)
        return;
    // Only the signed-in user's own lock; another user's stays theirs.
    if (gnv_misc->release_own_lock(code) == -1)
        gnv_misc->msgbox(u"SYS0000001"_s);
}

} // namespace window
