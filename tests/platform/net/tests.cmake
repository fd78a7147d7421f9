find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

tidefang_test(NAME net
  SOURCES platform/net/HttpGetTest.cpp
  LINK tf_net PkgConfig::HTTPLIB)
