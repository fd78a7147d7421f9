# The two ad networks' SDK interfaces and their desktop simulators.
tidefang_module(NAME ads
  SOURCES AdArea.cpp AdsSystem.cpp AdSimConfig.cpp PrimaryAdSimulator.cpp SecondaryAdSimulator.cpp
  DEPENDS base core
  LIBS Threads::Threads)

# What the simulators show, drawn over the UI (a window's desktop game and its captures).
if(ui IN_LIST TIDEFANG_MODULES)
  tidefang_module(NAME ads_overlay DIR ads
    SOURCES AdOverlay.cpp
    DEPENDS ads ui)
else()
  tidefang_left_out(tf_ads_overlay)
endif()
