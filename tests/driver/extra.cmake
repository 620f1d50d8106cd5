# The driver's parser and node paths live in the desktop host; the unit tests compile them in.
target_sources(test_driver PRIVATE
  ${CMAKE_SOURCE_DIR}/hosts/desktop/Script.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/NodePath.cpp
  ${CMAKE_SOURCE_DIR}/hosts/desktop/DesktopOptions.cpp)
