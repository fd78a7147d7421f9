tidefang_test(NAME physics_world
  SOURCES platform/physics/PhysicsWorldTest.cpp
  LINK tf_physics)

tidefang_test(NAME physics_components
  SOURCES platform/physics/PhysicsComponentsTest.cpp
  LINK tf_physics_components)
