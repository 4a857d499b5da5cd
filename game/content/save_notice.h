#pragma once
// The "progress is not being saved" notice, on a canvas of its own above every screen of the scene.

namespace content {
void BuildSaveNotice();
}
