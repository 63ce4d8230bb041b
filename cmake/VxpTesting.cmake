# vxp_add_test(NAME name COMMAND cmd... [ENVIRONMENT VAR=value...])
# Every test runs with the sanitizer settings of the test builds (address and
# undefined behaviour, or thread), so that any report or leak fails the test.
set(VXP_LSAN_SUPPRESSIONS "${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
set(VXP_TSAN_SUPPRESSIONS "${CMAKE_CURRENT_LIST_DIR}/tsan.supp")
set(VXP_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${VXP_TSAN_SUPPRESSIONS}"
  "LSAN_OPTIONS=suppressions=${VXP_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "QT_QPA_PLATFORM=offscreen")

function(vxp_add_test)
  cmake_parse_arguments(T "" "NAME;WORKING_DIRECTORY" "COMMAND;ENVIRONMENT" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  # Searches keep an index in the user's cache folder: each test gets a
  # cache folder of its own, never the real one.
  set(cache "XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache/${T_NAME}")
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${VXP_SANITIZER_ENV};${cache};${T_ENVIRONMENT}")
endfunction()

# vxp_add_gtest(name source... LIBS lib...): one GoogleTest executable, one CTest entry.
function(vxp_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  string(REPLACE "." "_" exe "test_${name}")
  add_executable(${exe} ${T_SOURCES})
  target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  vxp_add_test(NAME ${name} COMMAND ${exe})
endfunction()

# vxp_tests_on_threads(name...): the tests whose code runs on several threads
# get the label "threads", and the target vxp_threaded_tests builds their
# programs, so that a ThreadSanitizer build builds and runs only those
# (scripts/test-all).
add_custom_target(vxp_threaded_tests)
function(vxp_tests_on_threads)
  foreach(name IN LISTS ARGN)
    set_property(TEST ${name} APPEND PROPERTY LABELS threads)
    string(REPLACE "." "_" exe "test_${name}")
    add_dependencies(vxp_threaded_tests ${exe})
  endforeach()
endfunction()
