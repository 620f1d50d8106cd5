# The PNG decoder tests write their own fixtures of every colour type with zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(test_engine PRIVATE ZLIB::ZLIB)
