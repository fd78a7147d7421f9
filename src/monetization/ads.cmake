# The ad façade, both networks, the remote configuration and the diagnostics.
tidefang_game_sources(monetization
  AdComponents.cpp
  AdmobLogs.cpp
  AdmobMonetization.cpp
  EcpmBasedAdmob.cpp
  FetchJsonData.cpp
  MonetizationManager.cpp
  ServerData.cpp
  ServerDataAsset.cpp
  TestAdNetworks.cpp
  ZevraMonetization.cpp)
target_link_libraries(tidefang_game PUBLIC tf_ads tf_net)
