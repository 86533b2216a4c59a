#pragma once

#include <memory>
#include <string>

// Opens a web address or a local file in the user's default program.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // 0 when a program took it; otherwise the open-error code that fits best:
  // 2 (not found), 31 (no program associated) or another code of the table
  // the link control reports.
  virtual int Open(const std::string& url) = 0;
};

// xdg-open / the desktop's URL handler.
std::unique_ptr<UrlOpener> MakeDesktopUrlOpener();
