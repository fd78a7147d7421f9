tidefang_bench(NAME physics
  SOURCES physics_bench.cpp
  LINK tf_physics)
