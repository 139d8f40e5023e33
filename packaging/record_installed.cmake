# Runs last in an install: lists the files it put in place, DESTDIR included,
# for `make uninstall`. Only `make install` names the component; building the
# package installs into a staging directory without naming it and must not
# replace the list of a real install. (CMake's own manifest leaves DESTDIR out,
# and every package build rewrites it.)
if(CMAKE_INSTALL_COMPONENT STREQUAL "qelm")
  list(TRANSFORM CMAKE_INSTALL_MANIFEST_FILES PREPEND "$ENV{DESTDIR}" OUTPUT_VARIABLE installed)
  list(JOIN installed "\n" installed)
  file(WRITE "${installed_list}" "${installed}\n")
endif()
