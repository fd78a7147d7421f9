set(nav_command_sources app/nav/NavCommandTest.cpp)
if(TARGET tidefang_app)
  get_target_property(app_sources tidefang_app SOURCES)
  list(FILTER app_sources INCLUDE REGEX "NavCommand\\.cpp$")
  if(NOT app_sources)
    # Until the app library carries the command, the test compiles it itself.
    list(APPEND nav_command_sources ../src/app/NavCommand.cpp)
  endif()
endif()
tidefang_test(NAME nav_command
  SOURCES ${nav_command_sources}
  LINK tidefang_app)
