tidefang_test(NAME runner
  SOURCES app/RunnerTest.cpp
  LINK tidefang_app)

tidefang_test(NAME every_component
  SOURCES app/EveryComponentTest.cpp
  LINK tidefang_app)

tidefang_gl_test_env(runner)
tidefang_gl_test_env(every_component)
