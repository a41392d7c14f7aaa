#pragma once
// The figures that follow an item of a data window control: what the program wrote while it
// took in the item's last change (dw/write_trail.h), on the item's row and on other controls'
// stores (a line's amount, the document's total). While a text typed over the item stands
// refused, they are not known (dw/unknown_items.h), nor is the item for the computed fields
// that read it: they show blank until it is corrected, never the figures of the value held.
// Columns are 1-based.
#include "dw/write_trail.h"

#include <functional>
#include <vector>

namespace rt {

class DataWindow;

class FollowingFigures
{
public:
    // The change of the item was taken in: what `written` holds follows it now.
    static void taken(DataWindow &dw, int row, int column, std::vector<WrittenItem> written);
    // Runs `work`, the work that follows the change last taken in (a form's
    // ue_after_item_changed), keeping what it writes as following that item too.
    static void followLastChange(DataWindow &dw, const std::function<void()> &work);
    // A text typed over the item stands refused: it, and what follows it, are not known.
    static void markUnknown(DataWindow &dw, int row, int column);
    // Known again: the refusal is over (corrected, dropped, its line or editor gone).
    static void clearUnknown(DataWindow &dw);
    // The control shows another definition or store: what followed its items is forgotten.
    static void forget(DataWindow &dw);
};

} // namespace rt
