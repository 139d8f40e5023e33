# Runs last in an install: lists the files it put in place, this list among
# them, beside them in $(PREFIX)/share/qelm, where `make uninstall` finds it
# with or without a build tree. The paths leave DESTDIR out, as CMake's own
# manifest does: a staged install is meant to be copied into place. Only `make
# install` names the component; building the package installs into a staging
# directory without naming it and writes no list (dpkg keeps its own).
if(CMAKE_INSTALL_COMPONENT STREQUAL "qelm")
  set(manifest "${CMAKE_INSTALL_PREFIX}/${installed_list}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${manifest}")
  list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" installed)
  file(WRITE "$ENV{DESTDIR}${manifest}" "${installed}\n")
endif()
