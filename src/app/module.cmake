# The app's pieces live in a library so that tests can drive the runner and the commands.
add_library(tidefang_app STATIC
  src/app/Autoplay.cpp
  src/app/AuthoringCommands.cpp
  src/app/CommandLine.cpp
  src/app/GameRun.cpp
  src/app/HeadlessRun.cpp
  src/app/NavCommand.cpp
  src/app/PrefsCommand.cpp
  src/app/ProgressCommand.cpp
  src/app/Recording.cpp
  src/app/RemindersCommand.cpp
  src/app/RunPlan.cpp
  src/app/StateDigest.cpp
  src/app/Runner.cpp
  src/app/ToolArgs.cpp
  src/app/WindowState.cpp
  src/app/GameRegistration.cpp)
target_link_libraries(tidefang_app PUBLIC tidefang_game)
tidefang_app_includes(tidefang_app)
tidefang_warnings(tidefang_app)

add_executable(tidefang src/app/main.cpp)
target_link_libraries(tidefang PRIVATE tidefang_app)
tidefang_warnings(tidefang)
