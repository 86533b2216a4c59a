#include "support/CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

CommaLocale::CommaLocale() {
  const auto source = m_folder.path() / "comma.def";
  WriteWholeFile(source,
                 "LC_NUMERIC\n"
                 "decimal_point \"<U002C>\"\n"
                 "thousands_sep \"<U002E>\"\n"
                 "grouping 3;3\n"
                 "END LC_NUMERIC\n");
  // localedef warns about the categories left out and says so in its status.
  const std::string command = "localedef -c -i '" + source.string() + "' -f UTF-8 '" +
                              (m_folder.path() / "comma.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) == -1) return;
  m_localePath = std::make_unique<ScopedEnv>("LOCPATH", m_folder.path().c_str());
  m_active = std::setlocale(LC_NUMERIC, "comma.UTF-8") != nullptr &&
             std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

CommaLocale::~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
