#pragma once

// How the desktop names and pictures the program as a whole, set once the application object
// exists and before any window or tray icon.
namespace DesktopIdentity {

void apply();

}  // namespace DesktopIdentity
