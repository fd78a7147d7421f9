#pragma once
// `tidefang progress show|override FILE [--data-dir DIR]`: the decrypted progress record of a
// data folder.

#include <ostream>
#include <string>
#include <vector>

/// `args` are the words after "progress". `show` loads the record as the game does (a first call
/// creates and saves a new one) and prints its JSON; `override FILE` validates the record in FILE
/// and then replaces the stored one (a bad file changes nothing). Returns 0, 1 when the record or
/// the store cannot be read or written, or 2 (with a one-line message on `err`) for bad usage.
int ProgressCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
