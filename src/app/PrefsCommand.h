#pragma once
// `tidefang prefs list|get KEY [--data-dir DIR]`: prints the preferences of a data folder.

#include <ostream>
#include <string>
#include <vector>

/// `args` are the words after "prefs". Returns 0, 1 when the key or the store is missing or
/// unreadable, or 2 (with a one-line message on `err`) for bad usage. Never changes the store.
int PrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
