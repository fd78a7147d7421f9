tidefang_test(NAME platform_tween
  SOURCES
    platform/tween/AnimationCurveTest.cpp
    platform/tween/TweenTest.cpp
  LINK tf_tween tidefang_alloc_count)
