# Registers the tests of a GoogleTest executable with CTest one suite to a test: each suite
# runs in one process, so the start of a process (the Qt application, the fonts, the
# connection to the test server) is paid once a suite instead of once a test. The suites
# are listed when ctest runs, from the executable as built (like gtest_discover_tests'
# PRE_TEST mode), and listed again only when the executable is newer than the list.
#   pelok_add_test_suites(TARGET FILTER ENVIRONMENT [PROPERTY VALUE...])
# FILTER is a --gtest_filter for the listing (whole suites only), ENVIRONMENT the test's
# environment, the rest more test properties.
set(PELOK_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(pelok_add_test_suites target filter environment)
  string(MAKE_C_IDENTIFIER "${target}_${filter}" _tag)
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${_tag}_suites_include.cmake")
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${_tag}_suites.cmake")
  set(_properties "")
  foreach(_item IN LISTS ARGN)
    string(APPEND _properties " [==[${_item}]==]")
  endforeach()
  file(GENERATE OUTPUT "${_include}" CONTENT
"set(PELOK_SUITES_EXE [==[$<TARGET_FILE:${target}>]==])
set(PELOK_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(PELOK_SUITES_FILTER [==[${filter}]==])
set(PELOK_SUITES_ENVIRONMENT [==[${environment}]==])
set(PELOK_SUITES_PROPERTIES ${_properties})
set(PELOK_SUITES_LIST [==[${_list}]==])
include([==[${PELOK_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()
