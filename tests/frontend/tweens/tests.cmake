tidefang_test(NAME frontend_tweens
  SOURCES
    frontend/tweens/CameraFadeXTest.cpp
    frontend/tweens/TweenComponentsTest.cpp
  LINK tidefang_game tf_tween tf_ui)
