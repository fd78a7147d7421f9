include(${CMAKE_SOURCE_DIR}/src/foundation/progress.cmake)  # include-once

tidefang_bench(NAME prefs
  SOURCES prefs_bench.cpp
  LINK tidefang_game)
