tidefang_test(NAME replay
  SOURCES app/replay/ReplayTest.cpp
  LINK tidefang_app)
