tidefang_test(NAME notifications
  SOURCES notifications/ReportNotificationsTest.cpp
  LINK tidefang_game)
