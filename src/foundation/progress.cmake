# The encrypted progress store and the best times kept beside it. Safe to include more than once (the tests and benchmarks include
# it too, so that they build before src/foundation/module.cmake does).
get_property(_tf_progress_added GLOBAL PROPERTY TIDEFANG_PROGRESS_ADDED)
if(NOT _tf_progress_added)
  set_property(GLOBAL PROPERTY TIDEFANG_PROGRESS_ADDED ON)
  tidefang_game_sources(foundation
    BestTimes.cpp
    DataEncryption.cpp
    DataVisualizer.cpp
    GameData.cpp)
  target_link_libraries(tidefang_game PUBLIC tf_crypto tf_prefs tf_core)
endif()
