tidefang_test(NAME window_state
  SOURCES app/window/WindowStateTest.cpp
  LINK tidefang_app)
