# Particle systems: fixed pools of billboards simulated in game time.
tidefang_module(NAME fx
  SOURCES ParticleSystem.cpp
  DEPENDS core)

# Particles reach the picture as the renderer's billboards.
if(render IN_LIST TIDEFANG_MODULES)
  tidefang_module(NAME fx_billboards DIR fx
    SOURCES ParticleBillboards.cpp
    DEPENDS fx render)
else()
  tidefang_left_out(tf_fx_billboards)
endif()
