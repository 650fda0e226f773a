#pragma once

#include "app/CommandLine.h"

namespace game {

// Brings up what every run of the program shares: the asset folder, the
// player's data folder and the stores, the random seed. Returns false (with
// the reason printed) when the program cannot go on.
bool StartSession(const CommandLine& line);
// Saves the settings store, frees the engine's objects and closes the player
// database.
void EndSession();

}  // namespace game
