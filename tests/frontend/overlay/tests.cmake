tidefang_test(NAME frontend_overlay
  SOURCES frontend/overlay/FPSCounterXTest.cpp
  LINK tidefang_game tf_ui)
