#pragma once

class QButtonGroup;

namespace segpick {

// Gives the group's radio buttons one stop in the tab order, on the checked button (the
// first when none is checked), as a native radio group has; the others keep click focus,
// and the arrow keys still move within the group.
void keepTabStopOnChecked(QButtonGroup* group);

} // namespace segpick
