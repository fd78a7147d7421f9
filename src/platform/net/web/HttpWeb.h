#pragma once
// What the web form of HTTP tells the page's frame loop (src/web/WebMain.cpp).

#include <cstddef>

namespace tf {

/// Requests sent whose response (or failure) has not reached the page yet. A fixed-step run steps
/// no frame while this is above zero, so each request finishes at a frame fixed by the inputs.
std::size_t HttpRequestsAwaitingResponse();

}  // namespace tf
