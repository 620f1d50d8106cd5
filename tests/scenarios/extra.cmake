# Runs of the real game through the headless driver.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(MOX_SCENARIO_RUNS ${CMAKE_BINARY_DIR}/tests/scenario-runs)
file(MAKE_DIRECTORY ${MOX_SCENARIO_RUNS})

add_test(NAME scenario.start
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_start.py
    $<TARGET_FILE:moxelund_desktop> ${MOX_SCENARIO_RUNS}/start-data)
set_tests_properties(scenario.start PROPERTIES LABELS game TIMEOUT 120)
