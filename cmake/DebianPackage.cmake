# The Debian package, made with `cpack -G DEB` (make package): everything the
# install rules put under the prefix, with the package's own copyright,
# changelog and maintainer script, and its dependencies from dpkg-shlibdeps.

# Debian wants both files in the package's documentation folder, the
# changelog compressed like the manual page.
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/flowtally)
add_custom_command(
  OUTPUT changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/res/debian/changelog > changelog.gz
  DEPENDS res/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS changelog.gz)
install(FILES res/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${package_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flowtally)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Flowtally developers <developers@flowtally.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop meter of the network traffic")
# CPack puts the summary first, as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Flowtally counts the IPv4 traffic of one network interface and shows the live
download and upload rates in a small translucent window that stays on top, at
the bottom-right corner of the screen, with a tray icon and a menu. It keeps
an account of the bytes of every day, shown by day or by month.
.
Counting goes through a small helper, the only file with the CAP_NET_RAW and
CAP_BPF capabilities. It opens the packet socket, drops both capabilities and
keeps the socket: the meter receives counts only, read-only, from the
kernel's counter or from what the helper reads.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# setcap, which the maintainer script grants the helper's capabilities with,
# beside what dpkg-shlibdeps finds; the Arial-compatible font of the rate
# texts; the Wayland platform for sessions without Xwayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/res/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
