// Built into every program and test that links the widgets, in builds with
// AddressSanitizer only. LeakSanitizer reads this at start-up, so it holds
// whatever environment the binary runs in.
//
// Memory that a library keeps for the life of the process and never frees.
// Only libraries that never run Flowtally's code from within are named, so
// that a leak of our own is still reported whatever its stack.
extern "C" const char* __lsan_default_suppressions() {
  // The session bus connection behind the tray icon; on Wayland without
  // Xwayland, the compositor connection and the graphics driver Qt loads.
  return "leak:libdbus-1.so\n"
         "leak:libwayland-client.so\n"
         "leak:libEGL_mesa.so\n";
}
