#include "support/CommaLocale.h"

#include <clocale>
#include <cstring>

CommaLocale::CommaLocale() {
  m_active = std::setlocale(LC_NUMERIC, "German_Germany.1252") != nullptr &&
             std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

CommaLocale::~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
