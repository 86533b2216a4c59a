#pragma once

#include <functional>
#include <string>

enum class BoxIcon { None, Error, Information, Exclamation };

// Shows a modal message box with an OK button and waits until it is closed.
// Every message of the program goes through here, so that tests can record
// them instead of blocking on a box.
void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon);

using MessageBoxHandler =
    std::function<void(const std::string& text, const std::string& caption, BoxIcon icon)>;

// Replaces the box with `handler` (an empty one restores the real box).
// Returns the handler that was in place.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The program's name as message box captions show it: the executable's file name.
std::string ApplicationName();
