#pragma once

// Crops per cart load of a vehicle fresh from the garage: a load completes on the next one. The train
// starts with it, its cutter takes the train's, and the level targets are counted in it.
inline constexpr int kCapasityOfNode = 50;
