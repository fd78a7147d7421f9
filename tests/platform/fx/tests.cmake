tidefang_test(NAME fx
  SOURCES platform/fx/ParticleSystemTest.cpp
  LINK tf_fx tidefang_alloc_count)
