# Build helpers shared by the project's libraries, the program and their tests.

set(RESONARA_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "The project's CMake helpers")

set(RESONARA_PROJECT_LIBRARIES utilsQZ wxQZ ResonaraModel ResonaraElements ResonaraMath wxgChart
    CACHE INTERNAL "The project's shared libraries")

# Embeds a file into a target as read-only data between the exported symbols
# _binary_<name>[_<type>]_start and _binary_<name>[_<type>]_end, followed by one zero
# byte outside the block, so a text block can be read in place as a C string. The bytes
# are written into the generated assembler source itself, so compiler caches see every
# change.
function(resonara_add_resource target name file)
  set(type "${ARGN}")
  if(type)
    set(sym "_binary_${name}_${type}")
  else()
    set(sym "_binary_${name}")
  endif()
  if(NOT sym MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "resource name '${name}' / type '${type}' must be letters, digits and underscores")
  endif()
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(REGEX REPLACE ",\n" "\n" bytes "${bytes}")
  string(REGEX REPLACE ",$" "" bytes "${bytes}")
  string(REGEX REPLACE "(^|\n)0x" "\\1    .byte 0x" bytes "${bytes}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/resources/${target}_${sym}.S")
  file(CONFIGURE OUTPUT "${out}" CONTENT
"    .section .rodata
    .balign 16
    .global ${sym}_start
    .type ${sym}_start, @object
${sym}_start:
${bytes}
    .global ${sym}_end
    .type ${sym}_end, @object
${sym}_end:
    .byte 0
    .section .note.GNU-stack,\"\",@progbits
" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  target_sources(${target} PRIVATE "${out}")
endfunction()

# Adds a named file (an HTML page, a text, an image) to a target as a resource that
# wxQZ::ResourceLoader finds by name and type without regard to case:
#   resonara_add_named_resource(<target> <name> <type> <file>)
# Types the framework knows by name: HTML and TEXT.
function(resonara_add_named_resource target name type file)
  string(TOUPPER "${name}" upperName)
  string(TOUPPER "${type}" upperType)
  resonara_add_resource(${target} "${upperName}" "${file}" "${upperType}")
endfunction()

# A text as a quoted value of the version block: backslashes, quotes and line ends
# escaped.
function(resonara_ini_quote out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The build time as the version block states it: date, time and the offset from UTC.
# It is the moment the sources were last changed, not the moment of the build, so a
# rebuild without a change relinks nothing: SOURCE_DATE_EPOCH when set (reproducible
# builds, in UTC), else the time of the last commit, else the time of the top CMakeLists.
function(resonara_build_date out)
  get_property(date GLOBAL PROPERTY RESONARA_BUILD_DATE)
  if(date)
    set(${out} "${date}" PARENT_SCOPE)
    return()
  endif()
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP date "%Y-%m-%d %H:%M:%S +0000" UTC)
  else()
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ci
                      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                      OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT date MATCHES "^[0-9]+-[0-9]+-[0-9]+ [0-9]+:[0-9]+:[0-9]+ [+-][0-9][0-9][0-9][0-9]$")
      file(TIMESTAMP "${CMAKE_SOURCE_DIR}/CMakeLists.txt" date "%Y-%m-%d %H:%M:%S +0000" UTC)
    endif()
  endif()
  set_property(GLOBAL PROPERTY RESONARA_BUILD_DATE "${date}")
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

# The version block that every module carries, read back by wxQZ::FileVersionInfo:
# the translation list (language and code page) first, then one section per
# translation with the version strings.
#   resonara_add_version_block(<target> <description> <long description>)
function(resonara_add_version_block target description long_description)
  resonara_build_date(date)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(fname "${target}")
  else()
    set(fname "lib${target}.so")
  endif()
  set(lines "# Version block of ${fname}\nTranslation=0x0409 1200\n[040904B0]\n")
  foreach(pair IN ITEMS
      "CompanyName=${RESONARA_COMPANY_NAME}"
      "ShortCompanyName=${RESONARA_SHORT_COMPANY_NAME}"
      "Author=${RESONARA_AUTHOR}"
      "Developer=${RESONARA_AUTHOR}"
      "LegalCopyright=${RESONARA_COPYRIGHT}"
      "Webpage=${RESONARA_WEBPAGE}"
      "Email=${RESONARA_EMAIL}"
      "Contact=${RESONARA_EMAIL}"
      "ProductName=${RESONARA_PRODUCT_NAME}"
      "ProductVersion=${PROJECT_VERSION}"
      "FileVersion=${PROJECT_VERSION}"
      "ProductDate=${date}"
      "InternalName=${target}"
      "OriginalFilename=${fname}"
      "FileDescription=${description}"
      "LongDescription=${long_description}")
    string(FIND "${pair}" "=" eq)
    string(SUBSTRING "${pair}" 0 ${eq} key)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${pair}" ${from} -1 value)
    resonara_ini_quote(quoted "${value}")
    string(APPEND lines "${key}=${quoted}\n")
  endforeach()
  set(ini "${CMAKE_CURRENT_BINARY_DIR}/${target}.fileVersionInfo.ini")
  # Copied only when changed, so an unchanged block rebuilds nothing.
  file(WRITE "${ini}.new" "${lines}")
  configure_file("${ini}.new" "${ini}" COPYONLY)
  set_property(TARGET ${target} PROPERTY RESONARA_VERSION_BLOCK "${ini}")
  resonara_add_resource(${target} fileVersionInfo "${ini}")
endfunction()

# A shared library of the project.
#   resonara_add_library(<name> [WX] [PCH] [LINKS <project libs>...] [DEPS <other targets>...]
#                        [TOOLKIT <toolkit libraries>...] DESCRIPTION <text>)
# WX links the toolkit; PCH precompiles <wx/wx.h> for it, which pays only where most
# sources use the toolkit's windows. TOOLKIT names the toolkit libraries (base, core, xml,
# net, adv, html, aui) the finished library may need; the link checks hold it to them.
function(resonara_add_library name)
  cmake_parse_arguments(ARG "WX;PCH" "DESCRIPTION" "LINKS;DEPS;TOOLKIT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/src/*.c")
  add_library(${name} SHARED ${sources})
  string(TOUPPER "${name}" upper)
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "${upper}_BUILDING" LINKER_LANGUAGE CXX)
  target_include_directories(${name}
    PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
    PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_DEPS} Threads::Threads ${CMAKE_DL_LIBS})
  if(ARG_WX)
    target_link_libraries(${name} PUBLIC resonara_wx)
  endif()
  # clang reads a precompiled header lazily, only the declarations a file uses, so there
  # it pays for every library of the toolkit.
  if(RESONARA_PCH AND (ARG_PCH OR (ARG_WX AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")))
    target_precompile_headers(${name} PRIVATE <wx/wx.h>)
  endif()
  resonara_add_version_block(${name} "${ARG_DESCRIPTION}" "${ARG_DESCRIPTION}")
  set(projectLinks "")
  foreach(l IN LISTS ARG_LINKS)
    if(l IN_LIST RESONARA_PROJECT_LIBRARIES)
      list(APPEND projectLinks ${l})
    endif()
  endforeach()
  string(REPLACE ";" "," projectLinks "${projectLinks}")
  string(REPLACE ";" "," toolkit "${ARG_TOOLKIT}")
  set_property(GLOBAL APPEND PROPERTY RESONARA_LINK_RULES "${name}=${projectLinks}=${toolkit}")
endfunction()

# The ctest entries of a test program: one per test suite (see SuiteTests.cmake), named
# "<prefix><suite>" and labelled `label`; the suites named in SERIAL run alone; those
# named in SLOW, whose cases start the program itself or run a view up to the bound on
# one evaluation, get more room per case.
#   resonara_add_suite_tests(<program> <prefix> <label> [SERIAL <suite>...] [SLOW <suite>...])
function(resonara_add_suite_tests exe prefix label)
  cmake_parse_arguments(ARG "" "" "SERIAL;SLOW" ${ARGN})
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake")
  file(GENERATE OUTPUT "${include}" CONTENT
"set(PROGRAM \"$<TARGET_FILE:${exe}>\")
set(PREFIX \"${prefix}\")
set(LABEL \"${label}\")
set(SERIAL \"${ARG_SERIAL}\")
set(SLOW \"${ARG_SLOW}\")
set(WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${RESONARA_CMAKE_DIR}/SuiteTests.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# One test program: its sources, the test support it starts with, and its ctest entries,
# labelled with the library and the kind of program (LABELS: display or headless); the
# suites named in SERIAL run alone.
function(resonara_add_test_program lib exe support)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS;SERIAL" ${ARGN})
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${support} ${lib} ${ARG_LINKS} GTest::gtest GTest::gmock)
  target_include_directories(${exe} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  # Test code is compiled for speed of building, not of running: the libraries under
  # test keep their optimisation. A precompiled header of the toolkit plus the test
  # framework halves clang's time per file; gcc loads the whole of it for every file,
  # which costs more than it saves.
  target_compile_options(${exe} PRIVATE -O0 -g1)
  if(RESONARA_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    if(support STREQUAL "rtest_core")
      target_precompile_headers(${exe} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    else()
      target_precompile_headers(${exe} PRIVATE <wx/wx.h> <gtest/gtest.h> <gmock/gmock.h>)
    endif()
  endif()
  target_compile_definitions(${exe} PRIVATE
    RESONARA_DATA_DIR="${RESONARA_BIN_DIR}"
    RESONARA_LIB_DIR="${RESONARA_LIB_DIR}"
    RESONARA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  add_dependencies(${exe} resonara_data)
  # One label, "<lib>:<kind>": ctest -L takes a pattern, so -L display and -L <lib> both
  # find it.
  set(label "${lib}")
  if(ARG_LABELS)
    set(label "${lib}:${ARG_LABELS}")
  endif()
  resonara_add_suite_tests(${exe} "${lib}." "${label}" SERIAL ${ARG_SERIAL})
endfunction()

# The test programs of a library. tests/*.cpp make <lib>_tests, which runs without a
# display: plain, or with TOOLKIT the toolkit's non-window part started; it carries the
# label "headless" and belongs to the target resonara_headless_tests. tests/gui/*.cpp,
# the few tests that need a display or the toolkit's pictures, make <lib>_gui_tests under
# the toolkit and a display. GUI puts every test of the library under the display. The
# suites named in SERIAL run alone: those that read back what the screen shows, which a
# window of a test running beside them can cover.
#   resonara_add_tests(<lib> [GUI | TOOLKIT] [LINKS <targets>...] [SERIAL <suite>...])
function(resonara_add_tests lib)
  cmake_parse_arguments(ARG "GUI;TOOLKIT" "" "LINKS;SERIAL" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  file(GLOB guiSources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/gui/*.cpp")
  if(ARG_GUI)
    list(APPEND sources ${guiSources})
    set(guiSources "")
    set(support rtest_wx)
    set(labels display)
  elseif(ARG_TOOLKIT)
    set(support rtest_console)
    set(labels "")
  else()
    set(support rtest_core)
    set(labels "")
  endif()
  if(NOT labels)
    set(labels headless)
  endif()
  if(sources)
    resonara_add_test_program(${lib} ${lib}_tests ${support} SOURCES ${sources} LINKS ${ARG_LINKS} LABELS ${labels}
      SERIAL ${ARG_SERIAL})
    if(NOT ARG_GUI)
      add_dependencies(resonara_headless_tests ${lib}_tests)
    endif()
  endif()
  if(guiSources)
    resonara_add_test_program(${lib} ${lib}_gui_tests rtest_wx SOURCES ${guiSources} LINKS ${ARG_LINKS} LABELS display
      SERIAL ${ARG_SERIAL})
  endif()
endfunction()

# One test per library that reads its NEEDED entries and fails on a project library
# that the library may not link, or on a toolkit library it was not declared to need.
function(resonara_add_link_checks)
  get_property(rules GLOBAL PROPERTY RESONARA_LINK_RULES)
  string(REPLACE ";" "," all "${RESONARA_PROJECT_LIBRARIES}")
  foreach(rule IN LISTS rules)
    string(REPLACE "=" ";" parts "${rule}")
    list(GET parts 0 name)
    list(GET parts 1 allowed)
    list(GET parts 2 toolkit)
    add_test(NAME ${name}.needed
      COMMAND "${CMAKE_COMMAND}" "-DFILE=$<TARGET_FILE:${name}>" "-DALLOWED=${allowed}"
              "-DPROJECT_LIBS=${all}" "-DTOOLKIT=${toolkit}" -P "${CMAKE_SOURCE_DIR}/cmake/CheckNeeded.cmake")
    set_tests_properties(${name}.needed PROPERTIES LABELS "${name}:headless")
  endforeach()
endfunction()
