include(${CMAKE_SOURCE_DIR}/src/foundation/progress.cmake)  # include-once; see the file

tidefang_test(NAME progress
  SOURCES foundation/ProgressStoreTest.cpp foundation/GameDataTest.cpp foundation/ProgressCommandTest.cpp foundation/DataVisualizerTest.cpp
          ../src/app/ProgressCommand.cpp ../src/app/ToolArgs.cpp
  LINK tidefang_game)
