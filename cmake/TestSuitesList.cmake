# Run by ctest (see TestSuites.cmake): lists the suites of one test executable, writes one
# add_test per suite into PELOK_SUITES_LIST when the executable is newer, and includes it.
if(NOT EXISTS "${PELOK_SUITES_EXE}")
  add_test(${PELOK_SUITES_EXE}_NOT_BUILT ${PELOK_SUITES_EXE})
  return()
endif()
if(NOT EXISTS "${PELOK_SUITES_LIST}" OR "${PELOK_SUITES_EXE}" IS_NEWER_THAN "${PELOK_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${PELOK_SUITES_LIST}")
  execute_process(
    COMMAND "${PELOK_SUITES_EXE}" --gtest_list_tests "--gtest_filter=${PELOK_SUITES_FILTER}"
    WORKING_DIRECTORY "${PELOK_SUITES_DIR}"
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _result
    TIMEOUT 60)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${PELOK_SUITES_EXE} failed (${_result}):\n${_output}${_errors}")
  endif()
  string(REPLACE "\n" ";" _lines "${_output}")
  set(_content "")
  foreach(_line IN LISTS _lines)
    # A suite's line starts at the left margin and ends with the dot; its tests are indented.
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(_suite "${CMAKE_MATCH_1}")
      string(APPEND _content
        "add_test([==[${_suite}]==] [==[${PELOK_SUITES_EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
        "set_tests_properties([==[${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${PELOK_SUITES_DIR}]==]"
        " ENVIRONMENT [==[${PELOK_SUITES_ENVIRONMENT}]==]")
      foreach(_item IN LISTS PELOK_SUITES_PROPERTIES)
        string(APPEND _content " [==[${_item}]==]")
      endforeach()
      string(APPEND _content ")\n")
    endif()
  endforeach()
  file(WRITE "${PELOK_SUITES_LIST}" "${_content}")
endif()
include("${PELOK_SUITES_LIST}")
