#pragma once
// Opens a web address for a menu button. Where nothing could open it (no browser or opener on
// this desktop), a long toast shows the address instead, so that a press is never silent.

#include <string>

/// The platform's open-URL call; on failure, the toast "Open in a browser: " and the address.
void OpenLink(const std::string& url);
