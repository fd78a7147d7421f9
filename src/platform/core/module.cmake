# Object identity and the log stand apart so that every other module can use them.
tidefang_module(NAME base DIR core
  SOURCES Object.cpp Log.cpp
  LIBS Threads::Threads)

tidefang_module(NAME core
  SOURCES Math.cpp
  DEPENDS base
  LIBS glm::glm nlohmann_json::nlohmann_json)
