#pragma once

#include <functional>
#include <string>

namespace flowtally::platform {

enum class BoxIcon { None, Error, Information, Exclamation };

// Shows a message box with an OK button and returns at once: no nested event
// loop, so the meter's timer goes on ticking, sampling and saving while it
// shows. A box of the same caption and text still showing is not shown a
// second time. Shown while a modal dialog runs, the box is modal too, so that
// it can be answered. Every message of the program goes through here, so that
// tests can record them instead.
void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon);

using MessageBoxHandler =
    std::function<void(const std::string& text, const std::string& caption, BoxIcon icon)>;

// Replaces the box with `handler` (an empty one restores the real box).
// Returns the handler that was in place.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The program's name as message box captions show it: the executable's file name.
std::string ApplicationName();

}  // namespace flowtally::platform
