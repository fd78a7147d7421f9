tidefang_test(NAME ads_sim
  SOURCES platform/ads/AdSimulatorTest.cpp
  LINK tf_ads)
