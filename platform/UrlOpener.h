#pragma once

#include <functional>
#include <memory>
#include <string>

namespace flowtally::platform {

// Opens a web address or a local file in the user's default program.
class UrlOpener {
 public:
  // 0 when a program took the address; otherwise the open-error code that
  // fits best: 2 (not found), 31 (no program associated) or another code of
  // the table the link control reports.
  using Result = std::function<void(int openError)>;

  virtual ~UrlOpener() = default;
  // Starts the opening and returns at once; `done` hears the result later,
  // from the event loop of the calling thread.
  virtual void Open(const std::string& url, Result done) = 0;
};

// xdg-open / the desktop's URL handler.
std::unique_ptr<UrlOpener> MakeDesktopUrlOpener();

}  // namespace flowtally::platform
