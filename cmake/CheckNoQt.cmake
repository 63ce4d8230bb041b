# Fails when a file of the plain C++ layers includes a Qt header, so that the
# optics model, the reader and the search stay usable without Qt.
# Usage: cmake -DROOT=<source dir> -P CheckNoQt.cmake
set(offenders "")
foreach(layer geom vexa io search draw index)
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
    if(hits)
      list(APPEND offenders "${source}: ${hits}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "Qt headers in a plain C++ layer:\n${text}")
endif()
message(STATUS "no Qt header in the plain C++ layers")
