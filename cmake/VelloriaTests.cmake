# One way to declare a test, so that no test goes without its time-out, its
# labels or its environment.
#
#   velloria_gtests(TARGET LABELS label... TIMEOUT seconds
#                   [ENVIRONMENT NAME=value...] [RESOURCE_LOCK name...]
#                   [FIXTURES_REQUIRED fixture...] [DISCOVERY_TIMEOUT seconds])
#     every GoogleTest case of TARGET as a test of its own
#
#   velloria_test(NAME name COMMAND command... LABELS label... TIMEOUT seconds
#                 [ENVIRONMENT NAME=value...] [RESOURCE_LOCK name...]
#                 [PROPERTIES name value...])
#     one test that runs COMMAND
#
# gtest_discover_tests' own PROPERTIES flatten list values (two labels become
# a label and a stray property name), so the discovered tests get their
# properties from a script of ours that ctest reads after the discovered
# list, with each list kept whole in a bracket argument.
include(GoogleTest)

function(_velloria_bracket out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

function(velloria_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;DISCOVERY_TIMEOUT"
    "LABELS;ENVIRONMENT;RESOURCE_LOCK;FIXTURES_REQUIRED")
  if(NOT arg_LABELS OR NOT arg_TIMEOUT)
    message(FATAL_ERROR "velloria_gtests(${target}): LABELS and TIMEOUT are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velloria_gtests(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 30)
  endif()
  set(list_var velloria_${target}_tests)
  gtest_discover_tests(${target} TEST_LIST ${list_var}
    DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})

  _velloria_bracket(labels "${arg_LABELS}")
  set(properties "LABELS ${labels} TIMEOUT ${arg_TIMEOUT}")
  if(arg_ENVIRONMENT)
    _velloria_bracket(environment "${arg_ENVIRONMENT}")
    string(APPEND properties " ENVIRONMENT ${environment}")
  endif()
  if(arg_RESOURCE_LOCK)
    _velloria_bracket(locks "${arg_RESOURCE_LOCK}")
    string(APPEND properties " RESOURCE_LOCK ${locks}")
  endif()
  if(arg_FIXTURES_REQUIRED)
    _velloria_bracket(fixtures "${arg_FIXTURES_REQUIRED}")
    string(APPEND properties " FIXTURES_REQUIRED ${fixtures}")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${script}
    "if(${list_var})\n"
    "  set_tests_properties(\${${list_var}} PROPERTIES ${properties})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

function(velloria_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT"
    "COMMAND;LABELS;ENVIRONMENT;RESOURCE_LOCK;PROPERTIES")
  if(NOT arg_NAME OR NOT arg_COMMAND OR NOT arg_LABELS OR NOT arg_TIMEOUT)
    message(FATAL_ERROR "velloria_test(${arg_NAME}): NAME, COMMAND, LABELS and TIMEOUT are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velloria_test(${arg_NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_property(TEST ${arg_NAME} PROPERTY LABELS ${arg_LABELS})
  set_property(TEST ${arg_NAME} PROPERTY TIMEOUT ${arg_TIMEOUT})
  if(arg_ENVIRONMENT)
    set_property(TEST ${arg_NAME} PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
  endif()
  if(arg_RESOURCE_LOCK)
    set_property(TEST ${arg_NAME} PROPERTY RESOURCE_LOCK ${arg_RESOURCE_LOCK})
  endif()
  if(arg_PROPERTIES)
    set_tests_properties(${arg_NAME} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
