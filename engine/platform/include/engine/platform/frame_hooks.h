#pragma once
// Plugs the platform services into the engine's frame: input at its start, the store's commit at its end.
// Every way of running the game (window, simulator, tests) installs the same hooks.

class Engine;

namespace platform {
void InstallFrameHooks(Engine& engine);
}
