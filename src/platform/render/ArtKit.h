#pragma once
// The procedural art kit's builders (internal to the render kind): one function per catalogue mesh.

#include <span>

#include "platform/render/Mesh.h"

namespace tf::artkit {

struct Entry {
    const char* name;
    Mesh (*build)();
};

std::span<const Entry> Entries();

}  // namespace tf::artkit
