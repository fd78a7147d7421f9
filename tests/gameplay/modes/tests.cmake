tidefang_test(NAME gameplay_modes
  SOURCES gameplay/modes/ModesTest.cpp
  LINK tidefang_app)
