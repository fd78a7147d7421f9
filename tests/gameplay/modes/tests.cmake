tidefang_test(NAME gameplay_modes
  SOURCES gameplay/modes/ModesTest.cpp gameplay/modes/OverlapTest.cpp
  LINK tidefang_app)
