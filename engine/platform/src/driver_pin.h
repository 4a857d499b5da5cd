#pragma once
// For leak-checked builds: keeps the GL driver's libraries loaded until the process ends.
//
// The driver keeps a few allocations for the life of the process, and unloads the libraries that made them
// when the window closes, so the leak checker's reports end in frames without a module name and no
// suppression can name them. Pinned, they keep their names, and the suppression file for the driver
// (tests/reliability/lsan_gl_driver.supp) matches them. Does nothing in other builds.

namespace platform {
// Call once a GL context exists, when the driver is loaded.
void PinGraphicsDriver();
}  // namespace platform
