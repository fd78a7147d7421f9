#pragma once
// The state dump: the loaded scenes' objects with their placement and reflected settings.
//
// {"frame", "timeScale", "scenes": [names], "objects": [{"id", "name", "path", "activeSelf",
//  "activeInHierarchy", "position", "rotation", "components": [{"type", "enabled", "fields"}]}]}
// plus one member per extra section that platform kinds add (toasts, ads, ...).

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/scene/Registry.h"

namespace tf {

class Runtime;

Json DumpState(const Runtime& runtime);

/// Adds a top-level member to every dump; returns an id for RemoveDumpSection.
int AddDumpSection(std::string name, std::function<Json()> section);
void RemoveDumpSection(int id);

}  // namespace tf
