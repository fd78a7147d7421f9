# Navigation on Recast/Detour (no CMake config upstream: found by header and library), and the
# debug-line list (timed by the runtime's game clock).
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)

tidefang_module(NAME nav
  SOURCES NavMesh.cpp DebugDraw.cpp
  DEPENDS core
  LIBS glm::glm
  PRIVATE_LIBS ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
target_include_directories(tf_nav SYSTEM PRIVATE ${RECAST_INCLUDE_DIR})

# The components (surface and agent) read walkable colliders, so they need the physics components.
if(physics IN_LIST TIDEFANG_MODULES)
  tidefang_module(NAME nav_components DIR nav
    SOURCES NavMeshSurface.cpp NavAgent.cpp
    DEPENDS nav physics_components core)
else()
  tidefang_left_out(tf_nav_components)
endif()

# The debug lines reach the picture as the renderer's lines.
if(render IN_LIST TIDEFANG_MODULES)
  tidefang_module(NAME nav_lines DIR nav
    SOURCES DebugLines.cpp
    DEPENDS nav render)
else()
  tidefang_left_out(tf_nav_lines)
endif()
