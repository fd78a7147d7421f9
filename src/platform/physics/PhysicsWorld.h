#pragma once
// The physics world: colliders named by checked handles, kinematic poses, dynamic bodies, trigger
// entries, sweeps and rays, and capsule character moves. It knows nothing of scene objects; the
// collider components (Collider.h) mirror transforms into it.
//
// Colliders are static, kinematic (moved only by SetPose) or dynamic (moved by the simulation).
// Each sits on one of 32 layers; a layer matrix says which layers meet, and every query takes a
// mask of the layers it sees. Triggers never push anything; the world reports when a collider
// begins to overlap a trigger. Everything here is main-thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

/// A collider's handle. Stays invalid (never reused) once its collider is destroyed.
struct ColliderId {
    std::uint32_t index = 0;       ///< slot + 1; 0 is the null handle
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(const ColliderId&, const ColliderId&) = default;
    std::uint64_t Key() const { return (std::uint64_t(generation) << 32) | index; }
};

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };
enum class BodyKind { Static, Kinematic, Dynamic };
enum class QueryTriggers { Ignore, Include };

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    BodyKind kind = BodyKind::Static;
    /// Box: half the size along each local axis, in metres.
    Vec3 halfExtents{0.5f};
    /// Sphere and capsule radius, in metres.
    float radius = 0.5f;
    /// Capsule: full height along local y, caps included (at least 2 × radius).
    float height = 2.0f;
    /// Offset of the shape from the pose, in the pose's local axes (scaled).
    Vec3 center{0};
    /// Scale of the shape and of `center`; mesh vertices are scaled once when the collider is made.
    Vec3 scale{1};
    /// Mesh: triangle soup in local space; only static or kinematic mesh colliders are allowed.
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    bool isTrigger = false;
    int layer = 0;  ///< 0..31
    /// Dynamic bodies: mass in kilograms (> 0).
    float mass = 1.0f;
    bool useGravity = true;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    void* userData = nullptr;
};

struct PhysicsHit {
    ColliderId collider;
    Vec3 point{0};
    Vec3 normal{0};
    /// Along the query's direction, from its origin, in metres.
    float distance = 0;
    bool isTrigger = false;
    void* userData = nullptr;
};

/// A collider began to overlap a trigger. If both are triggers, `trigger` is the older one.
struct TriggerEntry {
    ColliderId trigger;
    ColliderId other;
};

/// Sides, above and below of a character move, as bits.
enum CollisionFlags : unsigned {
    CollisionNone = 0,
    CollisionSides = 1u << 0,
    CollisionAbove = 1u << 1,
    CollisionBelow = 1u << 2,
};

/// An upright capsule that moves by sweeps and slides along what it touches.
struct CharacterDesc {
    float radius = 0.5f;
    /// Full height, caps included; raised to 2 × radius when smaller.
    float height = 2.0f;
    /// Capsule centre relative to the character's position, in world axes (the capsule never tilts).
    Vec3 center{0};
    /// Gap kept between the capsule and what it touches, in metres.
    float skinWidth = 0.08f;
    /// Contacts whose normal is within this angle of up count as below (and of down as above).
    float slopeLimit = 45.0f;
    int layer = 0;
    Vec3 position{0};
    void* userData = nullptr;
};

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;

    /// Makes an enabled collider at the desc's pose. Returns the null handle (and logs) for an
    /// impossible desc: bad sizes, a layer outside 0..31, a dynamic mesh, bad mesh indices.
    ColliderId CreateCollider(const ColliderDesc& desc);
    /// Makes a character: a kinematic capsule collider that MoveCharacter moves.
    ColliderId CreateCharacter(const CharacterDesc& desc);
    /// Removes the collider; its handle (and every copy) becomes invalid. Unknown handles are ignored.
    void DestroyCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    int ColliderCount() const;

    /// Places the collider (pose of its owner; the centre offset is applied here). Queries see the
    /// new place at once. On a dynamic body it teleports the body.
    void SetPose(ColliderId id, const Vec3& position, const Quat& rotation);
    Vec3 Position(ColliderId id) const;
    Quat Rotation(ColliderId id) const;
    /// A disabled collider takes no part in steps, queries or trigger entries; enabling it again
    /// makes overlaps it is already in report as new entries at the next step.
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    void SetTrigger(ColliderId id, bool trigger);
    bool IsTrigger(ColliderId id) const;
    void SetLayer(ColliderId id, int layer);
    int Layer(ColliderId id) const;
    void SetUserData(ColliderId id, void* userData);
    void* UserData(ColliderId id) const;
    /// Switches between static, kinematic and dynamic (mass in kg for dynamic), keeping the pose.
    void SetBodyKind(ColliderId id, BodyKind kind, float mass = 1.0f);
    BodyKind Kind(ColliderId id) const;
    /// Dynamic bodies only (others read zero and ignore writes); metres per second.
    Vec3 LinearVelocity(ColliderId id) const;
    void SetLinearVelocity(ColliderId id, const Vec3& velocity);
    void SetUseGravity(ColliderId id, bool useGravity);

    /// Whether colliders on layers a and b meet (in steps and triggers). All pairs meet by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    /// The layers a collider on `layer` meets, as a mask.
    std::uint32_t LayerMask(int layer) const;
    void SetGravity(const Vec3& gravity);

    /// Simulates `seconds`, then collects the trigger entries of this step.
    void Step(float seconds);
    /// Entries found by the latest Step; valid until the next Step.
    std::span<const TriggerEntry> TriggerEntries() const;

    /// The first collider hit by a sphere of `radius` moved from `origin` along `direction` for at
    /// most `maxDistance` metres. Colliders the sphere already overlaps at `origin` are hit at
    /// distance 0 with the normal against the direction.
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, PhysicsHit& hit,
                    std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Include,
                    ColliderId ignore = {}) const;
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, PhysicsHit& hit,
                 std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Include,
                 ColliderId ignore = {}) const;
    /// Colliders (not triggers unless asked) that overlap a sphere; appends to `out`.
    int OverlapSphere(const Vec3& center, float radius, std::vector<ColliderId>& out,
                      std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore) const;

    /// Moves a character by `displacement` (metres): sweeps its capsule, slides along non-trigger
    /// colliders of the layers its layer meets, first pushes it out of anything it starts inside.
    /// Returns the CollisionFlags of this move.
    unsigned MoveCharacter(ColliderId character, const Vec3& displacement);
    /// The character's position (the capsule's centre minus its `center`).
    Vec3 CharacterPosition(ColliderId character) const;
    /// Teleports the character without sweeping.
    void SetCharacterPosition(ColliderId character, const Vec3& position);
    /// Changes the capsule; a null handle or a non-character is ignored.
    void SetCharacterShape(ColliderId character, float radius, float height, const Vec3& center, float skinWidth);

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace tf
