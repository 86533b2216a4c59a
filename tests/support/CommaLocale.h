#pragma once

#include <memory>

#include "support/TempDir.h"

// Sets LC_NUMERIC to a locale whose decimal point is a comma, as many users'
// desktops have, and restores "C" afterwards. On Linux the locale is built
// with localedef into a temporary folder, so no installed locale is needed;
// Windows has German's of its own.
class CommaLocale {
 public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // False when the locale could not be built or set.
  bool active() const { return m_active; }

 private:
#ifndef _WIN32
  TempDir m_folder;
  std::unique_ptr<ScopedEnv> m_localePath;
#endif
  bool m_active = false;
};
