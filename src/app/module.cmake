add_executable(tidefang
  src/app/main.cpp)
target_link_libraries(tidefang PRIVATE tidefang_game)
tidefang_warnings(tidefang)
