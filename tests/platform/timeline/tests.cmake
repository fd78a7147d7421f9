tidefang_test(NAME timeline
  SOURCES platform/timeline/CutscenePlayerTest.cpp
  LINK tf_timeline)
