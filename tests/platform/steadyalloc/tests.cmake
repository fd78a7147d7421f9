# Its own program: it counts every allocation, which would disturb the other tests' programs.
tidefang_test(NAME platform_steady_alloc
  SOURCES platform/steadyalloc/SteadyAllocTest.cpp
  LINK tf_physics_components tidefang_alloc_count)
