# vxp_add_library(name [INTERFACE] SOURCES file... [PUBLIC lib...] [PRIVATE lib...])
#
# One library of the layer in the folder of the same name, as target vxp_<name>
# and alias vxp::<name>. Its users include its headers as "<name>/header.h"
# and see no other folder of the tree through it: the include folder it
# exports holds one link, <name>, to this folder only.
function(vxp_add_library name)
  cmake_parse_arguments(L "INTERFACE" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(target vxp_${name})
  set(include_root "${PROJECT_BINARY_DIR}/include/${name}")
  file(MAKE_DIRECTORY "${include_root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${include_root}/${name}" SYMBOLIC)
  if(L_INTERFACE)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${include_root}")
    target_compile_features(${target} INTERFACE cxx_std_20)
    target_link_libraries(${target} INTERFACE ${L_PUBLIC})
  else()
    add_library(${target} STATIC ${L_SOURCES})
    target_include_directories(${target} PUBLIC "${include_root}")
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_link_libraries(${target} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  endif()
  add_library(vxp::${name} ALIAS ${target})
endfunction()
