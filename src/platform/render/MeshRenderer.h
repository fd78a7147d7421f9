#pragma once
// MeshRenderer: draws a catalogue mesh at its object's transform with a material.
//
// Scene settings: "mesh" ("mesh:Name"), "material" {color, texture ("" or a procedural texture:
// "Sand", "Caustics", "Scales"), lit, transparent (blended with color.a, drawn after opaque
// surfaces), doubleSided, waves (height in metres of the animated water swell; 0 for solid
// things), uvScroll (texture units per second)}, and the idle motion "swaySpeed" (Hz, 0 = still)
// with "swayAmount" (0..2), which sways the mesh's tail and kelp fronds while no pose is given.
//
// Renderers with the same mesh and material are drawn together in one instanced call.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Registry.h"

namespace tf {

/// Meshes in scene files: "mesh:Name", a name of the MeshCatalogue.
template <>
struct Codec<MeshPtr> {
    static std::string Kind() { return "mesh"; }
    static void Read(const Json& j, MeshPtr& mesh, const ReadContext&);
    static void Write(const MeshPtr& mesh, Json& out);
};

struct Material {
    Color color{1, 1, 1, 1};
    std::string texture;
    bool lit = true;
    bool transparent = false;
    bool doubleSided = false;
    float waves = 0;
    Vec2 uvScroll{0};

    friend bool operator==(const Material&, const Material&) = default;
    static void Reflect(RecordBuilder<Material>& t);
};

/// A creature's procedural pose: each channel scales the matching mesh weights (MeshVertex::deform).
struct MeshPose {
    float tailSway = 0;  ///< -1..1, side to side
    float jawOpen = 0;   ///< 0..1
    float armKick = 0;   ///< -1..1, limbs forward / back
};

class MeshRenderer : public Component {
    TF_COMPONENT(MeshRenderer)
public:
    MeshPtr mesh;
    Material material;
    float swaySpeed = 0;
    float swayAmount = 1;

    /// Sets the pose for the frames to come; it replaces the idle motion until ClearPose.
    void SetPose(const MeshPose& pose);
    /// Sets one channel by name ("tailSway", "jawOpen", "armKick"); false for an unknown name.
    bool SetPoseChannel(std::string_view channel, float value);
    void ClearPose();
    /// The pose to draw at game time `time`: the one set, else the pose of an Animator on the same
    /// object, else the idle motion.
    MeshPose PoseAt(double time) const;

    /// Enabled renderers, in no particular order; main thread only.
    static const std::vector<MeshRenderer*>& AllEnabled();

    static void Reflect(TypeBuilder<MeshRenderer>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MeshPose m_Pose;
    bool m_HasPose = false;
    float m_Phase = -1;  // idle motion phase, so a school of fish does not sway in step
    size_t m_ListIndex = 0;
};

}  // namespace tf
