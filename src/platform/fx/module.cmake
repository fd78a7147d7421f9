# Particle systems: fixed pools of billboards simulated in game time.
tidefang_module(NAME fx
  SOURCES ParticleSystem.cpp
  DEPENDS core)
