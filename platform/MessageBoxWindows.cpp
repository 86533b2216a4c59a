#include "platform/MessageBox.h"

#include <windows.h>

#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/RunningExecutable.h"
#include "util/WideText.h"

namespace flowtally::platform {

namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

// The boxes showing now, by caption and text. Kept for the whole process:
// a box's thread may still end while the program exits.
struct ShowingBoxes {
  std::mutex mutex;
  std::set<std::pair<std::string, std::string>> boxes;
};

ShowingBoxes& Showing() {
  static auto* const showing = new ShowingBoxes;
  return *showing;
}

UINT IconFlag(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None: return 0;
    case BoxIcon::Error: return MB_ICONERROR;
    case BoxIcon::Information: return MB_ICONINFORMATION;
    case BoxIcon::Exclamation: return MB_ICONEXCLAMATION;
  }
  return 0;
}

}  // namespace

void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon) {
  if (Handler()) {
    Handler()(text, caption, icon);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(Showing().mutex);
    if (!Showing().boxes.insert({caption, text}).second) return;
  }
  // Each box on a thread of its own: the caller goes on at once (the meter
  // keeps ticking), and the box, owned by no window, can be answered while
  // any dialog of the meter is open.
  std::thread([text, caption, icon] {
    ::MessageBoxW(nullptr, util::WideFromUtf8(text).c_str(), util::WideFromUtf8(caption).c_str(),
                  MB_OK | MB_SETFOREGROUND | IconFlag(icon));
    const std::lock_guard<std::mutex> lock(Showing().mutex);
    Showing().boxes.erase({caption, text});
  }).detach();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  MessageBoxHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

std::string ApplicationName() {
  std::error_code error;
  const std::filesystem::path executable = RunningExecutable(error);
  return error ? "flowtally" : util::Utf8FromWide(executable.stem().wstring());
}

}  // namespace flowtally::platform
