find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

tidefang_test(NAME ads_monetization
  SOURCES monetization/ads/FacadeTest.cpp monetization/ads/WaterfallTest.cpp monetization/ads/RemoteConfigTest.cpp
          monetization/ads/DiagnosticsTest.cpp monetization/ads/SecondaryNetworkTest.cpp
  LINK tidefang_game PkgConfig::HTTPLIB)
