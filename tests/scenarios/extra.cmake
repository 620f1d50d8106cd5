# Runs of the real game through the headless driver.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(MOX_SCENARIO_RUNS ${CMAKE_BINARY_DIR}/tests/scenario-runs)
file(MAKE_DIRECTORY ${MOX_SCENARIO_RUNS})

add_test(NAME scenario.start
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_start.py
    $<TARGET_FILE:moxelund_desktop> ${MOX_SCENARIO_RUNS}/start-data)
set_tests_properties(scenario.start PROPERTIES LABELS game TIMEOUT 120)

# The shell screens in order, with a screenshot of each in the run's folder.
add_test(NAME scenario.shell_flow
  COMMAND $<TARGET_FILE:moxelund_desktop> --headless --strict
    --script ${CMAKE_CURRENT_LIST_DIR}/shell_flow.txt --trace ${MOX_SCENARIO_RUNS}/shell_flow.jsonl
    --writable ${MOX_SCENARIO_RUNS}/shell-data
  WORKING_DIRECTORY ${MOX_SCENARIO_RUNS})
set_tests_properties(scenario.shell_flow PROPERTIES LABELS game TIMEOUT 120)
