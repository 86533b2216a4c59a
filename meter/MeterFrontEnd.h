#pragma once

#include <functional>
#include <string>

namespace flowtally::meter {

// What the meter's session asks of its front end (the Qt window, the Win32
// one). Every call comes on the user-interface thread, except
// RunOnUserInterfaceThread, and none may wait for the user: the session
// calls them from inside the front end's own timer and command handlers.
class MeterFrontEnd {
 public:
  // The meter's picture has changed: paint the meter control again, from the
  // event loop (an invalidation, not a paint inside the call).
  virtual void Redraw() = 0;
  // A message box with `text`, `caption`, the error icon and an OK button,
  // shown without a nested event loop: the call returns at once and the
  // timer goes on ticking while it shows. A box of the same caption and
  // text still showing is not shown a second time.
  virtual void ShowFailureBox(const std::string& text, const std::string& caption) = 0;
  // The tray icon's tooltip (lines separated by '\n'); called when it changes.
  virtual void SetToolTip(const std::string& text) = 0;
  // A desktop notification; where the desktop has no service for them, the
  // tray icon's own message (a balloon).
  virtual void Notify(const std::string& summary, const std::string& body) = 0;
  // The session has finished (worker stopped, last save done): remove the
  // tray icon and end the event loop with `status`.
  virtual void EndProgram(int status) = 0;
  // Any thread: runs `task` on the user-interface thread from the event loop
  // soon (a posted message). Tasks still queued when the front end goes are
  // dropped.
  virtual void RunOnUserInterfaceThread(std::function<void()> task) = 0;

 protected:
  ~MeterFrontEnd() = default;
};

}  // namespace flowtally::meter
