#pragma once
// `tidefang navmesh bake SCENE_FILE OUT_FILE`: loads a scene headless, builds the navigation mesh of
// its NavMeshSurface from the walkable colliders (ignoring any baked asset it names) and writes the
// mesh. `tidefang navmesh info FILE`: prints a baked mesh's polygon count, bounds and agent.

#include <ostream>
#include <string>
#include <vector>

/// `args` are the words after "navmesh". Returns 0; 1 when the mesh cannot be written; 2 (with one
/// line on `err`) for bad usage or input: a bad scene, no surface, nothing walkable, a damaged mesh.
/// Starts a runtime of its own for bake, so no other runtime may be running.
int NavCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
