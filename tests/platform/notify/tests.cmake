tidefang_test(NAME notify
  SOURCES platform/notify/DesktopNotificationsTest.cpp platform/notify/RemindersCommandTest.cpp
          ../src/app/RemindersCommand.cpp ../src/app/ToolArgs.cpp
  LINK tf_notify tf_core)

# Delivery over a private session bus (skipped where dbus-daemon is missing).
tidefang_test(NAME notify_bus
  SOURCES platform/notify/FreedesktopServiceTest.cpp
  LINK tf_notify PkgConfig::GIO)
