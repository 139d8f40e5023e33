# Removes what an install put in place, as the list it left beside the
# installed files names it (the list included), and the program's own
# directories once empty; directories shared with other programs stay. Run as
# `cmake -D MANIFEST=<list> [-D DESTDIR=<root>] -P uninstall.cmake`, where
# MANIFEST includes DESTDIR and the paths in the list do not.
if(NOT EXISTS "${MANIFEST}")
  message(STATUS "qelm is not installed here: there is no ${MANIFEST}")
  return()
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  set(file "${DESTDIR}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(directory "${file}" DIRECTORY)
  get_filename_component(directory_name "${directory}" NAME)
  if(directory_name STREQUAL "qelm")
    file(GLOB left "${directory}/*" "${directory}/.*")
    if(IS_DIRECTORY "${directory}" AND NOT left)
      message(STATUS "Removing ${directory}")
      file(REMOVE_RECURSE "${directory}")
    endif()
  endif()
endforeach()
