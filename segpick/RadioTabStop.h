#pragma once

class QButtonGroup;

namespace segpick {

// Gives the group's radio buttons one stop in the tab order, on the checked button (the
// first when none is checked), so Tab enters and leaves the group in one step; the others keep
// click focus, and the arrow keys still move within the group.
void KeepTabStopOnChecked(QButtonGroup* group);

} // namespace segpick
