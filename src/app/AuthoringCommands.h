#pragma once
// Commands for the people who write scene files: the format as a JSON Schema for editors, and a
// check that loads files the way the game does without running them.

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// `tidefang schema [OUT]`: the scene-file format with every registered component type.
int SchemaCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
/// `tidefang check FILE...`: every error of every file, with file and path; exit 2 if any.
int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// The schema itself (the registry must be filled).
nlohmann::json SceneSchema();
