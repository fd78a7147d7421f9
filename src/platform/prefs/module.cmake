find_package(SQLite3 REQUIRED)

tidefang_module(NAME prefs
  SOURCES Prefs.cpp
  DEPENDS base
  PRIVATE_LIBS SQLite::SQLite3)
