#pragma once
// What every HttpGet backend keeps to, whatever carries the request.

#include <cstddef>
#include <string>
#include <string_view>

namespace tf {

/// Only http and https addresses are fetched (any case in the scheme).
bool HasWebScheme(std::string_view url);
/// The address without its query or fragment, for the log: those may carry tokens.
std::string Printable(const std::string& url);
/// The failure text of a body over the request's cap.
std::string BodyTooLarge(std::size_t maxBytes);

}  // namespace tf
