tidefang_test(NAME monetization_constants
  SOURCES monetization/MonetizationConstantsTest.cpp
  LINK tidefang_game)
