#pragma once
// The columns a supplier or an item fills on an entry form once its code is picked or typed,
// and the check of a supplier code typed into a document header.
#include "utility/master_rows.h"

#include <optional>

class uo_dw;

namespace pick {

// The header's s_supplier_code, s_supplier_name, s_address_1 and s_address_2.
void writeSupplier(uo_dw &header, int row, const QString &code, const Supplier &found);
// The line's s_item_code, s_item_name and s_unit.
void writeItem(uo_dw &lines, int row, const QString &code, const Item &found);
// The supplier of a code typed into the header; none, after "SYS0000001" (the database failed)
// or "SYS0000007" naming "Supplier Code" (no such supplier), with the header's item change
// refused (i_i_ret_item_changed 2).
std::optional<Supplier> typedSupplier(uo_dw &header, const QString &typed);

} // namespace pick
