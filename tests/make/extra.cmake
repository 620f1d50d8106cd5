# The Makefile's rules, checked with make -n on a scratch build folder.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME make.configure_only_when_needed
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_configure.py ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/tests/make-runs)
set_tests_properties(make.configure_only_when_needed PROPERTIES LABELS build TIMEOUT 60)
