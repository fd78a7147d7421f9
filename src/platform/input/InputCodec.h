#pragma once
// Queued input (QueuedInput) as JSON, and the one set of limits every queued event keeps. The
// input queue holds live sources to these limits, input scripts read their touches, axes, mouse
// motion and focus with these readers, and recordings write and read every event with this codec:
// whatever a run queues, its recording holds and its replay reads back.
//
// An event in a recording line:
//   {"touch": "down"|"move", "id": ID, "x": X, "y": Y}, {"touch": "up"|"cancel", "id": ID},
//   {"axis": NAME, "value": V}, {"back": true}, {"key": NAME, "down": true|false},
//   {"mouse": [DX, DY]}, {"focus": true|false}

#include <climits>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/input/Input.h"

namespace tf {

/// Finger ids run from 0 to this (they are ints).
inline constexpr int kMaxFingerId = INT_MAX;
/// Positions, mouse motions and drag offsets, in pixels: finite and at most this far from 0. No
/// screen comes near it, and sums and squares of such values stay finite in a float.
inline constexpr float kMaxInputPixels = 1e9f;

/// A field of an event that is missing, of the wrong type or out of its limits: `field` is its
/// key inside the event ("id", "x", "mouse"), or empty for the event as a whole.
struct InputFieldError {
    std::string field;
    std::string message;
};

// Readers of single fields, for formats that hold them (input scripts, recordings). Each throws
// InputFieldError.
/// `event["id"]`: a finger id.
int ReadFingerId(const nlohmann::json& event);
/// `event[key]`: a coordinate in pixels.
float ReadPixels(const nlohmann::json& event, const char* key);
/// `event[key]`: [dx, dy] in pixels.
Vec2 ReadPixelPair(const nlohmann::json& event, const char* key);
/// `event["value"]`: an axis value, -1 to 1.
float ReadAxisValue(const nlohmann::json& event);

/// The event as a recording holds it. ReadQueuedInput gives back exactly what this wrote for
/// every event within the limits.
nlohmann::json WriteQueuedInput(const QueuedInput& event);
/// An event as a recording holds it; refuses unknown members. Throws InputFieldError.
QueuedInput ReadQueuedInput(const nlohmann::json& event);

/// Brings an event from a live source within the limits (positions and axis values clamped);
/// false when it cannot be (a negative finger id, a position that is not a number, no such key),
/// and the event is to be dropped.
bool FitInputLimits(QueuedInput& event);

}  // namespace tf
