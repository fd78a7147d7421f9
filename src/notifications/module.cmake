tidefang_game_sources(notifications
  ReportNotifications.cpp)
target_link_libraries(tidefang_game PUBLIC tf_notify tf_core)
# The folder registers its own components.
tidefang_game_sources(notifications Registration.cpp)
