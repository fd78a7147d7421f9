# The sea's two looks and the camera's surface detection (over the render kind's settings and
# cameras; music requests go to the audio manager).
tidefang_game_sources(player
  CameraSurfaceDetection.cpp
  EnvData.cpp
  EnvironmentHandler.cpp)
target_link_libraries(tidefang_game PUBLIC tf_render)
