tidefang_test(NAME runner
  SOURCES app/RunnerTest.cpp
  LINK tidefang_app)
