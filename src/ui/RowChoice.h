#pragma once

#include <functional>

class QAbstractItemView;

// A list of records outside the record grid (a list or tree widget) whose click chooses a
// record: `chosen` runs as well after a key press that made another row current, and after a
// press and a release on different rows (a drag, which is no click) or another button that left
// another row current, so that what a window shows of the list and acts on follows the row
// highlighted, as the grid's rowChosen does. Rows made current by code, or by the view as it
// takes the focus, are not reported, and neither is a click on the blank area under the rows.
void chooseRowsByGestures(QAbstractItemView *list, std::function<void()> chosen);
