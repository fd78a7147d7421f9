tidefang_game_sources(notifications
  ReportNotifications.cpp)
target_link_libraries(tidefang_game PUBLIC tf_notify tf_core)
