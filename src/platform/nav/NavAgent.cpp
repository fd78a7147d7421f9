// The navigation agent: paths from its position and following them.

#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace tf {

// Any negative setting means all areas. A mask of 5 allows areas 0 and 2.
std::uint32_t NavAgent::AreaMask() const {
    return m_AreaMask < 0 ? kAllAreas : std::uint32_t(m_AreaMask) & kAllAreas;
}

void NavAgent::CheckFits(const NavMeshData& mesh) const {
    if (m_Checked == &mesh) return;
    // Only the address is kept, for comparison, so the check runs again when the agent meets a
    // different mesh.
    m_Checked = &mesh;
    const NavMeshSummary s = mesh.Summary();
    // The mesh keeps its agent's radius from walls and its height under ceilings, not ours.
    if (m_Radius > s.agentRadius + 1e-3f || m_Height > s.agentHeight + 1e-3f) {
        std::ostringstream text;
        text << "nav: agent (radius " << m_Radius << ", height " << m_Height << ") is larger than the mesh was built for (radius "
             << s.agentRadius << ", height " << s.agentHeight << "); its paths may graze walls and ceilings";
        Log::Warning(text.str(), this);
    }
}

bool NavAgent::CalculatePath(const Vec3& target, NavPath& path) const {
    const std::shared_ptr<const NavMeshData>& mesh = NavMesh::Active();
    if (!mesh) {
        path.status = NavPathStatus::Invalid;
        path.corners.clear();
        return false;
    }
    CheckFits(*mesh);
    return mesh->CalculatePath(GetTransform().Position(), target, AreaMask(), path);
}

bool NavAgent::SetDestination(const Vec3& target) {
    NavPath path;
    // A failed request also ends the path followed until now.
    if (!CalculatePath(target, path) || path.corners.empty()) {
        Stop();
        return false;
    }
    m_Path = std::move(path);
    m_NextCorner = 1;  // corner 0 is where the agent stands (snapped to the mesh)
    m_Following = true;
    return true;
}

// m_Path is kept, so Path() still returns the latest path after a stop.
void NavAgent::Stop() {
    m_Following = false;
    m_NextCorner = 0;
}

float NavAgent::RemainingDistance() const {
    if (!m_Following) return 0;
    float left = 0;
    Vec3 from = GetTransform().Position();
    for (std::size_t i = m_NextCorner; i < m_Path.corners.size(); ++i) {
        left += glm::length(m_Path.corners[i] - from);
        from = m_Path.corners[i];
    }
    return left;
}

// Spends this frame's distance along the corners and may pass several. At speed 3.5 and 0.1 s the
// budget is 0.35: a corner 0.2 away uses 0.2, and the other 0.15 goes towards the next.
void NavAgent::OnUpdate() {
    if (!m_Following) return;
    Transform& t = GetTransform();
    Vec3 position = t.Position();
    float budget = m_Speed * Time::DeltaTime();
    while (m_NextCorner < m_Path.corners.size()) {
        const Vec3 corner = m_Path.corners[m_NextCorner];
        const bool last = m_NextCorner + 1 == m_Path.corners.size();
        const float gap = glm::length(corner - position);
        // Only the last corner is approached to within the stopping distance; an agent already
        // closer travels 0 and stays put.
        const float travel = last ? std::max(0.0f, gap - m_StoppingDistance) : gap;
        // With a budget of zero or more, travel is above zero here, and so is gap, which makes the
        // division sound.
        if (budget < travel) {
            t.SetPosition(position + (corner - position) * (budget / gap));
            return;
        }
        budget -= travel;
        if (gap > 0) position += (corner - position) * (travel / gap);
        if (last) break;
        ++m_NextCorner;
    }
    t.SetPosition(position);
    Stop();  // arrived
}

}  // namespace tf
