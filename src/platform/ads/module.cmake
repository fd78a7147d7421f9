# The two ad networks' SDK interfaces and their desktop simulators.
tidefang_module(NAME ads
  SOURCES AdsSystem.cpp AdSimConfig.cpp PrimaryAdSimulator.cpp SecondaryAdSimulator.cpp
  DEPENDS base core
  LIBS Threads::Threads)
