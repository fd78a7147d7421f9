tidefang_test(NAME notify
  SOURCES platform/notify/DesktopNotificationsTest.cpp platform/notify/RemindersCommandTest.cpp
          ../src/app/RemindersCommand.cpp ../src/app/ToolArgs.cpp
  LINK tf_notify tf_core)
