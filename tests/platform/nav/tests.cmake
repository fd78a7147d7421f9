tidefang_test(NAME nav
  SOURCES platform/nav/NavMeshTest.cpp platform/nav/DebugDrawTest.cpp
  LINK tf_nav)

tidefang_test(NAME nav_components
  SOURCES platform/nav/NavComponentsTest.cpp
  LINK tf_nav_components)
