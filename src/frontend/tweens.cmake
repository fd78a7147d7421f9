# The screen fader and the UI tween components (over the tween runner and the UI kind).
tidefang_game_sources(frontend
  CameraFadeX.cpp
  TweenComponents.cpp
  TweenImage.cpp
  TweenPosition.cpp
  TweenRotation.cpp
  TweenScale.cpp)
target_link_libraries(tidefang_game PUBLIC tf_tween tf_ui)
