tidefang_test(NAME monetization_constants
  SOURCES monetization/MonetizationConstantsTest.cpp
  LINK tidefang_game)

tidefang_test(NAME device_check
  SOURCES monetization/CheckForAPITest.cpp
  LINK tidefang_game)
