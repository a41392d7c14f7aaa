#pragma once
// Replaces events of an object with scripts that only note that they were raised, so a test
// sees which commands a key or a button asks for without the commands running.
//
//     rt::testing::recordEvents(sheet, {"ue_update", "ue_button_clicked"}, heard);
//     // a click on the search button: heard == {"ue_button_clicked p_search_s_item_code"}
#include <QStringList>

#include <initializer_list>

class QObject;

namespace rt::testing {

// Each event raised on `target` appends its name to `heard`, followed by a blank and its first
// argument when it was raised with arguments. `heard` must outlive the scripts (the target).
void recordEvents(QObject *target, std::initializer_list<const char *> events, QStringList &heard);

} // namespace rt::testing
