tidefang_test(NAME anim
  SOURCES platform/anim/AnimatorTest.cpp
  LINK tf_anim)
