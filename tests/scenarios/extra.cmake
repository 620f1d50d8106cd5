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

# mox_level_scenario(NAME SCRIPT CHECK_ARGS...): plays a level to its popup and checks the
# trace with check_level.py (--level CLASS --number N --next CLASS ...).
function(mox_level_scenario name script)
  add_test(NAME scenario.${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_level.py
      $<TARGET_FILE:moxelund_desktop> ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script} ${MOX_SCENARIO_RUNS}/${name}
      ${ARGN})
  set_tests_properties(scenario.${name} PROPERTIES LABELS game TIMEOUT 300)
endfunction()

# Level 1: the popup 5.15 s after the stamp line, and next opens level 2.
mox_level_scenario(level1 level1.txt --level GamePlaySceneSecond --number 1 --next GamePlaySceneFirst
  --popup-after sounds/girl-awake-up/stamp-apply.mp3 5.15)

# Level 2: the popup 4.25 s after the third item goes into the bag, and next opens level 3.
mox_level_scenario(office office.txt --level GamePlaySceneFirst --number 2 --next GamePlaySceneThird
  --popup-after "sounds/girl-office-scene/speaking/enter-items-in-bag (2).mp3" 4.25)

# Level 3: all boxes are full when box 1's check runs, 9.16 s after its fourth item (the
# script's order); next opens level 4.
mox_level_scenario(finding finding.txt --level GamePlaySceneThird --number 3 --next GamePlaySceneSixth
  --popup-after "sounds/items-picking/speaking/randonmly-apply-on-picking-items (4).mp3" 9.16)

# Level 4: the popup 12 s after the second slice is touched, and next opens level 5.
mox_level_scenario(spa spa.txt --level GamePlaySceneSixth --number 4 --next GamePlaySceneSeventh
  --popup-after sounds/spa-scene/cocumber-apply.mp3 12)

# Level 8: the popup 5.83 s after the fifth item goes into the tool box, and next opens level 9.
mox_level_scenario(car car.txt --level GamePlaySceneEight --number 8 --next GamePlaySceneNinth
  --popup-after sounds/car-outside/positioning-arrange.mp3 5.83)

# Level 9: the popup 5.66 s after the sixth bite, and next opens level 10.
mox_level_scenario(restaurant restaurant.txt --level GamePlaySceneNinth --number 9 --next GamePlaySceneTenth
  --popup-after "sounds/restaurant-scene/speaking/while-eating (1).mp3" 5.66)

# The free-play levels 6 and 7 (no popup).
include(${CMAKE_CURRENT_LIST_DIR}/freeplay.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/exit.cmake)

# Level 10: the beach to the end of the story, its photo scene, replay and home.
add_test(NAME scenario.beach
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_beach.py
    $<TARGET_FILE:moxelund_desktop> ${CMAKE_CURRENT_LIST_DIR}/beach.txt ${MOX_SCENARIO_RUNS}/beach)
set_tests_properties(scenario.beach PROPERTIES LABELS game TIMEOUT 300)

# Level 5: the popup 7.16 s after the rotator starts (its dryer sound), and next opens level 6.
mox_level_scenario(hair hair.txt --level GamePlaySceneSeventh --number 5 --next GamePlaySceneMakeUp
  --popup-after sounds/hair-style/dryer.mp3 7.16)

# The whole story in one run: levels 1 to 10 in order from one launch, sharing the steps of
# the per-level scenarios (steps/), then the photo scene and home.
add_test(NAME scenario.story
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_story.py
    $<TARGET_FILE:moxelund_desktop> ${CMAKE_CURRENT_LIST_DIR}/story.txt ${MOX_SCENARIO_RUNS}/story)
set_tests_properties(scenario.story PROPERTIES LABELS game TIMEOUT 300)

# --strict fails on a missing image, not on a content server's overlong rules file.
add_test(NAME scenario.strict
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_strict.py
    $<TARGET_FILE:moxelund_desktop> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/assets ${MOX_SCENARIO_RUNS}/strict)
set_tests_properties(scenario.strict PROPERTIES LABELS "game;net" TIMEOUT 120)
