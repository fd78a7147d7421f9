# The local-notification scheduler: interface, the desktop schedule with its delivery to the
# freedesktop notification service (GIO's D-Bus client), and the test recorder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)

tidefang_module(NAME notify
  SOURCES Notifications.cpp NotificationRecorder.cpp DesktopNotifications.cpp FreedesktopService.cpp
  DEPENDS base core prefs
  LIBS nlohmann_json::nlohmann_json
  PRIVATE_LIBS PkgConfig::GIO)
