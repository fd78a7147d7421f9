tidefang_test(NAME prefs
  SOURCES platform/prefs/PrefsTest.cpp platform/prefs/PrefsProcessTest.cpp
          platform/prefs/PrefsCommandTest.cpp ../src/app/PrefsCommand.cpp ../src/app/ToolArgs.cpp
  LINK tf_prefs nlohmann_json::nlohmann_json SQLite::SQLite3)
