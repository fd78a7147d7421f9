tidefang_test(NAME autoplay
  SOURCES app/autoplay/AutoplayTest.cpp
  LINK tidefang_app)
if(TARGET test_autoplay AND TARGET tidefang)
  # The determinism check runs the game binary itself, twice.
  target_compile_definitions(test_autoplay PRIVATE TIDEFANG_EXE="$<TARGET_FILE:tidefang>")
  add_dependencies(test_autoplay tidefang)
endif()
