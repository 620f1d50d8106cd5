# The engineer's pages against the code: every path, command and name they give exists,
# and docs/layers.svg is what tools/docs/layers_picture.py draws from the code now.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME docs.drift
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/docs/check_docs.py --root ${CMAKE_SOURCE_DIR})
add_test(NAME docs.drift_check_catches
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_check_docs.py)
set_tests_properties(docs.drift docs.drift_check_catches PROPERTIES LABELS docs TIMEOUT 60)
