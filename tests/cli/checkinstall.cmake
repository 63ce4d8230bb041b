# Installs the build tree into a scratch prefix and checks what a user gets:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DWITH_GUI=ON|OFF -DVERSION=...
#         -DBINDIR=... -DMANDIR=... -DDATADIR=... -P checkinstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(expected "${BINDIR}/vxpsearch" "${MANDIR}/man1/vxpsearch.1")
if(WITH_GUI)
  list(APPEND expected
       "${BINDIR}/vxpsearch-gui"
       "${DATADIR}/applications/vxpsearch-gui.desktop"
       "${DATADIR}/icons/hicolor/scalable/apps/vxpsearch.svg")
endif()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The installed program runs and knows its version; so does its man page.
execute_process(COMMAND "${PREFIX}/${BINDIR}/vxpsearch" --version
                OUTPUT_VARIABLE version RESULT_VARIABLE ran)
if(NOT ran EQUAL 0 OR NOT version STREQUAL "vxpsearch ${VERSION}\n")
  message(FATAL_ERROR "installed vxpsearch --version: '${version}' (${ran})")
endif()
file(READ "${PREFIX}/${MANDIR}/man1/vxpsearch.1" man)
if(NOT man MATCHES "\"vxpsearch ${VERSION}\"")
  message(FATAL_ERROR "the man page does not carry version ${VERSION}")
endif()

if(WITH_GUI)
  # The desktop entry starts the installed program by name and names the
  # installed icon.
  file(STRINGS "${PREFIX}/${DATADIR}/applications/vxpsearch-gui.desktop" entry)
  foreach(line "Exec=vxpsearch-gui" "Icon=vxpsearch" "Type=Application")
    if(NOT line IN_LIST entry)
      message(FATAL_ERROR "desktop entry lacks '${line}'")
    endif()
  endforeach()
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}"
                            "${PREFIX}/${DATADIR}/applications/vxpsearch-gui.desktop"
                    RESULT_VARIABLE valid OUTPUT_VARIABLE report ERROR_VARIABLE report)
    if(NOT valid EQUAL 0)
      message(FATAL_ERROR "desktop-file-validate: ${report}")
    endif()
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
