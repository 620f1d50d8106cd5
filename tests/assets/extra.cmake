# The asset tests compile the check in and run the generator, so both must be built first.
target_sources(test_assets PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/assetcheck/AssetCheck.cpp
  ${CMAKE_SOURCE_DIR}/tools/assetgen/SourceList.cpp)
add_dependencies(test_assets assets mox_assetgen)
