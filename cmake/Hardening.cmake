# The hardening Debian builds its packages with, for both programs and every
# library they link: fortified C calls, stack protector, position-independent
# executables, and the relocations made read-only at start (-z relro -z now).
# Sanitizer and fuzzing builds go without fortification, which they replace.
if(WIN32)
  return()
endif()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
add_compile_options(-fstack-protector-strong -fstack-clash-protection)
add_link_options(-Wl,-z,relro -Wl,-z,now)
if(NOT FLOWTALLY_SANITIZE AND NOT FLOWTALLY_FUZZ)
  # Fortification needs the optimizer; Debug builds have none.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
