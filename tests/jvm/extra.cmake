# The JVM test: compiles the host's message class with javac into the build tree, links
# the test against the JDK's libjvm and tells it where the classes and the library are.
find_program(MOX_JAVAC_EXE javac HINTS $ENV{JAVA_HOME}/bin REQUIRED)
set(MOX_JVM_CLASSES ${CMAKE_BINARY_DIR}/tests/jvm/classes)
set(MOX_JVM_JAVA ${CMAKE_CURRENT_LIST_DIR}/java/com/Vostrel/Moxelund/AndroidNDKHelper.java)
set(MOX_JVM_CLASS ${MOX_JVM_CLASSES}/com/Vostrel/Moxelund/AndroidNDKHelper.class)
add_custom_command(OUTPUT ${MOX_JVM_CLASS}
  COMMAND ${MOX_JAVAC_EXE} -d ${MOX_JVM_CLASSES} ${MOX_JVM_JAVA}
  DEPENDS ${MOX_JVM_JAVA}
  COMMENT "javac AndroidNDKHelper"
  VERBATIM)
add_custom_target(jvm_host_classes DEPENDS ${MOX_JVM_CLASS})
add_dependencies(test_jvm jvm_host_classes)

get_filename_component(MOX_JVM_LIBDIR ${JAVA_JVM_LIBRARY} DIRECTORY)
target_include_directories(test_jvm PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(test_jvm PRIVATE ${JAVA_JVM_LIBRARY})
set_target_properties(test_jvm PROPERTIES BUILD_RPATH ${MOX_JVM_LIBDIR})
target_compile_definitions(test_jvm PRIVATE MOX_JVM_CLASSES="${MOX_JVM_CLASSES}"
  MOX_GAME_LIBRARY="$<TARGET_FILE:moxelund>")
