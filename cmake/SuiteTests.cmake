# Run by ctest before it runs anything: asks a test program for its test cases and adds
# one ctest entry per test suite, "<prefix><suite>", which runs every case of that suite in
# one process. A process costs more than most cases (the toolkit's start, the display
# connection, the sanitizers' start and leak scan), so one per case would spend most of
# the suite's time starting. One case: <program> --gtest_filter='<suite>.<case>'.
#
# Expects PROGRAM, PREFIX, LABEL, SERIAL (suite names run alone, ;-separated), SLOW (suite
# names whose cases get more room) and WORKDIR to be set by the including file.

execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listingErrors
  RESULT_VARIABLE listed
  TIMEOUT 120)

if(NOT listed EQUAL 0)
  # A program that cannot list its cases fails visibly instead of vanishing from the run.
  add_test("${PREFIX}listing" "${PROGRAM}" --gtest_list_tests)
  set_tests_properties("${PREFIX}listing" PROPERTIES LABELS "${LABEL}" WORKING_DIRECTORY "${WORKDIR}")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(cases 0)
macro(resonara_add_suite)
  if(suite)
    # Room for every case at the pace of a sanitized build on a busy machine: a case that
    # starts the sanitized program, or runs a view up to the bound, takes a minute there
    # where another takes seconds.
    set(perCase 20)
    list(FIND SLOW "${suite}" slowAt)
    if(slowAt GREATER -1)
      set(perCase 60)
    endif()
    math(EXPR timeout "120 + ${perCase} * ${cases}")
    add_test("${PREFIX}${suite}" "${PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${PREFIX}${suite}" PROPERTIES
      LABELS "${LABEL}" TIMEOUT ${timeout} WORKING_DIRECTORY "${WORKDIR}")
    list(FIND SERIAL "${suite}" serialAt)
    if(serialAt GREATER -1)
      set_tests_properties("${PREFIX}${suite}" PROPERTIES RUN_SERIAL TRUE)
    endif()
  endif()
endmacro()
foreach(line IN LISTS lines)
  # Comments name a parameter or a type: "Suite/0.  # TypeParam = int".
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^ ")
    math(EXPR cases "${cases} + 1")
  elseif(line MATCHES "^(.+)\\.$")
    resonara_add_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(cases 0)
  endif()
endforeach()
resonara_add_suite()
