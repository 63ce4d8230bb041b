# Fails when a file includes a header of a layer it must not see. The
# layers, lowest first: geom, vexa, io, search, draw, index (plain C++), then run
# (Qt Core), then the two front ends, app and cli, which see everything
# below them and never each other. A header of the tree is included by its
# path from the top ("search/match.h"); the dialog's own headers are
# included by name alone.
# Usage: cmake -DROOT=<source dir> -P CheckLayering.cmake
cmake_minimum_required(VERSION 3.25)
set(layers geom vexa io search draw index run app cli)
set(sees_geom geom)
set(sees_vexa geom vexa)
set(sees_io geom vexa io)
set(sees_search geom vexa io search)
set(sees_draw geom vexa io search draw)
set(sees_index geom vexa io search index)
set(sees_run geom vexa io search draw index run)
set(sees_app geom vexa io search draw index run app)
set(sees_cli geom vexa io search draw index run cli)

file(GLOB app_headers RELATIVE "${ROOT}/app" "${ROOT}/app/*.h")

set(offenders "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      set(folder "")
      if(header MATCHES "^([A-Za-z0-9_]+)/")
        set(folder "${CMAKE_MATCH_1}")
      elseif(NOT layer STREQUAL "app" AND header IN_LIST app_headers)
        set(folder app)
      endif()
      if(folder AND folder IN_LIST layers AND NOT folder IN_LIST sees_${layer})
        list(APPEND offenders "${source}: ${layer}/ includes ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "includes that cross the layering:\n${text}")
endif()
message(STATUS "every include stays within the layers it may see")
