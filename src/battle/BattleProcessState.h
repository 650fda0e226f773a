#pragma once

namespace game {

// Back to a fresh process for the battle code: the hub's handlers and
// databases, the static events of paths and placement, the drag flag, the
// resources carried between levels, and every manager's instance handle (the
// handles outlive the world, and must not find a new object in an old slot).
// The engine itself is left as it is; reset it first when the world goes too.
void ResetBattleProcessState();

}  // namespace game
