/*
 * Looks up a typed supplier code and writes found rows into a form as separate steps, so
 * typedSupplier leaves the supplier columns alone even when the code is found.
 */
#include "utility/master_fill.h"

#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"

using namespace Qt::StringLiterals;

namespace pick {

void writeSupplier(uo_dw &header, int row, const QString &code, const Supplier &found)
{
    header.SetItem(row, u"s_supplier_code"_s, code);
    header.SetItem(row, u"s_supplier_name"_s, found.name);
    header.SetItem(row, u"s_address_1"_s, found.address1);
    header.SetItem(row, u"s_address_2"_s, found.address2);
}

// The code written is the argument, not found.code; a caller that wants the stored spelling passes
// that.
void writeItem(uo_dw &lines, int row, const QString &code, const Item &found)
{
    lines.SetItem(row, u"s_item_code"_s, code);
    lines.SetItem(row, u"s_item_name"_s, found.name);
    lines.SetItem(row, u"s_unit"_s, found.unit);
}

std::optional<Supplier> typedSupplier(uo_dw &header, const QString &typed)
{
    const Supplier found = findSupplier(typed);
    if (found.sqlCode == 0)
        return found;
    // Set before either box is shown. Any sqlCode besides 0 and -1 is told as an unknown code.
    header.i_i_ret_item_changed = 2;
    if (found.sqlCode == -1)
        gnv_misc->msgbox(u"SYS0000001"_s);
    else
        gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Supplier Code"_s);
    return std::nullopt;
}

} // namespace pick
