tidefang_test(NAME hud
  SOURCES platform/hud/HudMarkerTest.cpp
  LINK tf_hud)
