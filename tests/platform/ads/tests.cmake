tidefang_test(NAME ads_sim
  SOURCES platform/ads/AdSimulatorTest.cpp
  LINK tf_ads)

tidefang_test(NAME ads_overlay
  SOURCES platform/ads/AdOverlayTest.cpp
  LINK tf_ads_overlay)
