# Physics on Bullet: the world (no scene objects) and the collider components that mirror
# transforms into it.
find_package(Bullet REQUIRED)

tidefang_module(NAME physics
  SOURCES PhysicsWorld.cpp
  DEPENDS base
  LIBS glm::glm
  PRIVATE_LIBS ${BULLET_LIBRARIES})
target_include_directories(tf_physics SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})

# The components: colliders, character controller and rigid body on scene objects, the world as a
# runtime subsystem, and the static queries.
tidefang_module(NAME physics_components DIR physics
  SOURCES Colliders.cpp Physics.cpp
  DEPENDS physics core)
