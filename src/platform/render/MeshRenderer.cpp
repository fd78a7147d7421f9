/*
 * Loads and saves mesh references and materials, tracks the enabled renderers, and works out the
 * pose each one is drawn with. The list is shared by the process, and each renderer remembers its
 * own index so that leaving it is cheap. PoseAt picks one source and never blends: a pose that was
 * set, then an active Animator with a controller, then the idle sway.
 */
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace tf {

void Codec<MeshPtr>::Read(const Json& j, MeshPtr& mesh, const ReadContext&) {
    const auto name = ReadAssetName(j, "mesh", "a mesh");
    if (!name) {
        mesh.reset();
        return;
    }
    MeshPtr found = MeshCatalogue::Find(*name);
    // Thrown before the assignment below, so a bad name leaves the previous mesh in place.
    if (!found) throw FieldError{"", "unknown mesh \"" + *name + "\""};
    mesh = std::move(found);
}

void Codec<MeshPtr>::Write(const MeshPtr& mesh, Json& out) { out = mesh ? Json("mesh:" + mesh->name) : Json(nullptr); }

void Material::Reflect(RecordBuilder<Material>& t) {
    t.Field("color", &Material::color);
    t.Field("texture", &Material::texture);
    t.Field("lit", &Material::lit);
    t.Field("transparent", &Material::transparent);
    t.Field("doubleSided", &Material::doubleSided);
    t.Field("waves", &Material::waves).Range(0, 10);
    t.Field("uvScroll", &Material::uvScroll).Range(-100, 100);
}

namespace {
std::vector<MeshRenderer*>& EnabledList() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() { return EnabledList(); }

void MeshRenderer::OnEnable() {
    m_ListIndex = EnabledList().size();
    EnabledList().push_back(this);
    // The phase starts at -1 and is computed once, so disabling and enabling again does not make
    // the idle motion jump.
    if (m_Phase < 0) {
        // A stable per-object phase from the object's id, so a school of fish does not sway in
        // step and runs repeat exactly (FNV-1a: the same on every platform).
        std::uint32_t h = 2166136261u;
        for (const char ch : GetSceneObject().Id()) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        // Maps the hash to one of 1000 steps in 0 up to 2 pi: a remainder of 250 gives a quarter
        // turn.
        m_Phase = static_cast<float>(h % 1000u) / 1000.0f * 2 * Math::Pi;
    }
}

void MeshRenderer::OnDisable() {
    auto& list = EnabledList();
    if (m_ListIndex < list.size() && list[m_ListIndex] == this) {
        // Removal moves the last renderer into the gap and corrects its index, which avoids
        // shifting the list but changes its order. Leaving slot 1 of 4 puts the renderer from slot
        // 3 there. For the last entry this is a harmless self-assignment before the pop.
        list[m_ListIndex] = list.back();
        list[m_ListIndex]->m_ListIndex = m_ListIndex;
        list.pop_back();
    } else {
        std::erase(list, this);
    }
}

void MeshRenderer::SetPose(const MeshPose& pose) {
    m_Pose = pose;
    m_HasPose = true;
}

bool MeshRenderer::SetPoseChannel(std::string_view channel, float value) {
    if (!m_HasPose) m_Pose = {};
    if (channel == "tailSway")
        m_Pose.tailSway = value;
    else if (channel == "jawOpen")
        m_Pose.jawOpen = value;
    else if (channel == "armKick")
        m_Pose.armKick = value;
    else
        return false;
    // One channel is enough to override the Animator and the idle motion; channels not set yet
    // stay at 0.
    m_HasPose = true;
    return true;
}

void MeshRenderer::ClearPose() {
    m_Pose = {};
    m_HasPose = false;
}

MeshPose MeshRenderer::PoseAt(double time) const {
    if (m_HasPose) return m_Pose;
    if (const Animator* animator = GetComponent<Animator>(); animator && animator->Controller() && animator->IsActiveAndEnabled()) {
        // Animator channels: tailSway in degrees (about 25 for a full stroke), jawOpen 0..1, and
        // armKick or legKick -1..1 for the limbs.
        const AnimPose& pose = animator->Pose();
        MeshPose p;
        // Degrees become the -1..1 range of MeshPose, so 25 gives 1 and -12.5 gives -0.5.
        p.tailSway = pose.Get("tailSway") / 25.0f;
        p.jawOpen = pose.Get("jawOpen");
        p.armKick = pose.Has("armKick") ? pose.Get("armKick") : pose.Get("legKick");
        return p;
    }
    MeshPose idle;
    if (swaySpeed > 0) {
        const double angle = time * swaySpeed * 2 * Math::Pi + std::max(m_Phase, 0.0f);
        idle.tailSway = static_cast<float>(std::sin(angle)) * swayAmount;
        // Limbs swing at half the tail's rate, one cycle for every two tail sways.
        idle.armKick = static_cast<float>(std::sin(angle * 0.5)) * swayAmount;
    }
    return idle;
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::material);
    t.Field("swaySpeed", &MeshRenderer::swaySpeed).Range(0, 20);
    t.Field("swayAmount", &MeshRenderer::swayAmount).Range(0, 2);
}

}  // namespace tf
