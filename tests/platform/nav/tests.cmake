tidefang_test(NAME nav
  SOURCES platform/nav/NavMeshTest.cpp platform/nav/DebugDrawTest.cpp
  LINK tf_nav)
