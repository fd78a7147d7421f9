# The remote ad configuration parser.
tidefang_fuzz(NAME serverdata
  SOURCES monetization/ServerData.cpp platform/core/JsonText.cpp
  LINK nlohmann_json::nlohmann_json glm::glm)
