/*
 * Numbers objects from an atomic counter and ties each to a shared life block that its destructor
 * clears.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace tf {

namespace {
std::atomic<std::int64_t> g_NextInstanceId{1};
}

Object::Object() : m_InstanceId(g_NextInstanceId++), m_Life(std::make_shared<detail::Life>()) {
    m_Life->target = this;
}

Object::~Object() { m_Life->target = nullptr; }

std::string Object::LogId() const { return "#" + std::to_string(m_InstanceId); }

}  // namespace tf
