// The physics world on Bullet.
//
// Static and kinematic colliders are plain collision objects; dynamic ones are rigid bodies. The
// broadphase only keeps pairs that can matter (a trigger or a dynamic body involved, layers that
// meet), so creatures moved by transforms cost an AABB update and nothing more. Trigger entries
// come from the narrowphase manifolds of those pairs, compared with the previous step's set.

#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace tf {

namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
// btScalar is double in a double-precision Bullet build, so the narrowing to float is spelled out.
Vec3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
// btQuaternion's constructor takes x, y, z, w in that order.
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// Quat's constructor takes w first, so the order differs from the function above; passing x first
// would still compile and give a wrong rotation.
Quat FromBt(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }

// False for NaN as well as infinity. Poses are tested with it before they reach Bullet, because
// bounds containing NaN make every overlap comparison on them meaningless.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Characters against triangle meshes --------------------------------------------------------------
// Bullet casts a capsule against each triangle with GJK, which is most of a move's cost on terrain.
// A capsule is a segment grown by a radius, so against a triangle all that is needed is the exact
// segment-triangle distance. Under translation that distance is a convex function of time (it is
// the distance from a moving point to a fixed convex set, the triangle minus the segment), so
// Newton steps from the start never pass the first contact: the sweep stops at or before it.

btVector3 Lower(btVector3 a, const btVector3& b) {
    // `a` is a copy, since setMin writes into its own object. Together with Upper this turns the
    // two ends of a move into the corners of a box around it.
    a.setMin(b);
    return a;
}
btVector3 Upper(btVector3 a, const btVector3& b) {
    a.setMax(b);
    return a;
}

/// Closest point to p on triangle abc (Voronoi regions of the vertices, edges and face).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    // d1 to d6 are the projections of p, seen from a, b and c in turn, onto the edges ab and ac.
    // Their signs and the areas built from them are enough to pick the region p lies in, so no
    // normal or square root is needed.
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, and vb and va below, are proportional to the barycentric weights of c, b and a. A weight
    // that is not positive means p lies beyond the edge opposite that vertex, and the two extra
    // sign tests confirm that p projects between that edge's ends.
    const btScalar vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so the quotient is the fraction along the edge. For a =
    // (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25,-1,0): d1 = 0.25, d3 = -0.75, and the result
    // is a quarter of the way to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = va + vb + vc;
    if (!(std::abs(denom) > btScalar(0))) return a;  // degenerate triangle: any vertex will do
    // Face region: dividing by the sum makes the weights add up to 1. With the same triangle and p
    // = (0.25,0.25,1), va = 0.5 and vb = vc = 0.25, so v = w = 0.25 and the result is
    // (0.25,0.25,0), straight below p.
    const btScalar v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

/// Closest points of segments p1q1 and p2q2.
void ClosestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2, btVector3& c1,
                       btVector3& c2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    const btScalar eps = btScalar(1e-12);
    // s and t are the fractions along the first and second segment. They start at 0, which is also
    // the right value for a segment that has shrunk to a point.
    btScalar s = 0, t = 0;
    if (a <= eps && e <= eps) {
        c1 = p1;
        c2 = p2;
        return;
    }
    // The first segment is a point here, as happens for a capsule whose height is just twice its
    // radius, so the point is projected onto the second segment.
    if (a <= eps) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= eps) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            // denom goes to zero as the segments become parallel. The threshold is scaled by a * e
            // so that it depends on the angle and not on the lengths. Parallel segments have many
            // equally near pairs, so s = 0 is as good a start as another, and t is then solved for
            // it.
            s = denom > eps * a * e ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            // The best t for the chosen s. If it falls off the second segment it is clamped to
            // that end and s is solved again for the end point. For (0,0,0)-(2,0,0) against
            // (1,1,0)-(1,3,0): s = 0.5 gives t = -0.5, so t becomes 0, s is solved again as 0.5,
            // and the pair is (1,0,0) and (1,1,0).
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

/// Closest points of segment pq and triangle tri; returns the squared distance.
btScalar SegmentTriangle(const btVector3& p, const btVector3& q, const btVector3* tri, btVector3& onSegment,
                         btVector3& onTriangle) {
    // Crossing the triangle: distance zero at the crossing.
    const btVector3 n = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
    // Heights of the two ends over the triangle's plane, scaled by the normal's length. The scale
    // cancels in the ratio below, so the normal need not be normalized.
    const btScalar dp = n.dot(p - tri[0]), dq = n.dot(q - tri[0]);
    // Opposite signs, or one zero, mean that the segment meets the plane. The second test rules
    // out a segment parallel to the plane, one of zero length and a triangle without area, where
    // the division would be 0 / 0.
    if (dp * dq <= 0 && dp != dq) {
        // With dp = 3 and dq = -1 the plane is met at 3 / 4 of the way from p to q.
        const btVector3 x = p + (q - p) * (dp / (dp - dq));
        const btVector3 onFace = ClosestOnTriangle(x, tri[0], tri[1], tri[2]);
        // The crossing lies on the triangle when its closest point there is the crossing itself.
        // The limit is on a squared length, so it allows 1e-6 metres of rounding.
        if ((onFace - x).length2() <= btScalar(1e-12)) {
            onSegment = onTriangle = x;
            return 0;
        }
    }
    // Otherwise the nearest pair is an end of the segment and the triangle, or the segment and an edge.
    btScalar best = BT_LARGE_FLOAT;
    // Keeps the nearer pair. Distances stay squared while comparing; the callers take one root at
    // the end.
    const auto consider = [&](const btVector3& a, const btVector3& b) {
        const btScalar d = (a - b).length2();
        if (d < best) {
            best = d;
            onSegment = a;
            onTriangle = b;
        }
    };
    consider(p, ClosestOnTriangle(p, tri[0], tri[1], tri[2]));
    consider(q, ClosestOnTriangle(q, tri[0], tri[1], tri[2]));
    // The modulo closes the loop: the third edge runs from tri[2] back to tri[0].
    for (int i = 0; i < 3; ++i) {
        btVector3 a, b;
        ClosestOnSegments(p, q, tri[i], tri[(i + 1) % 3], a, b);
        consider(a, b);
    }
    return best;
}

/// The direction that pushes a capsule away from a triangle it touches at distance `d`.
btVector3 AwayFrom(const btVector3& onSegment, const btVector3& onTriangle, btScalar d, const btVector3* tri,
                   const btVector3& inside) {
    // `d` is the distance between the two points, so the division yields a unit vector. Below the
    // limit that vector would be mostly rounding noise, and the face normal is used instead.
    if (d > btScalar(1e-6)) return (onSegment - onTriangle) / d;
    // The axis touches the triangle: push off the face, to the side the capsule's centre is on.
    btVector3 n = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
    // A triangle without area has no normal; straight up is an arbitrary but usable unit vector.
    if (n.length2() < btScalar(1e-20)) return btVector3(0, 1, 0);
    n.normalize();
    // Winding plays no part: the normal is flipped to whichever side `inside` is on, so meshes
    // push from both faces.
    return n.dot(inside - tri[0]) < 0 ? -n : n;
}

/// First contact of a capsule (axis ab, radius `radius`) moved by `move` with a triangle, as a
/// fraction of the move in [0, 1). Contacts the move leaves or grazes are not hits (as the
/// character's Bullet sweeps skip them). `normal` points from the triangle toward the capsule.
bool SweepCapsuleTriangle(const btVector3& a, const btVector3& b, const btVector3& move, btScalar radius,
                          const btVector3* tri, btScalar& fraction, btVector3& normal) {
    constexpr btScalar kTolerance = btScalar(1e-4);  // metres of gap accepted as contact
    const btScalar length = move.length();
    // Written as a negation so that a NaN length is turned away along with zero, before the
    // division.
    if (!(length > 0)) return false;
    const btVector3 dir = move / length;
    btScalar t = 0;  // in metres along the move
    for (int iteration = 0; iteration < 24; ++iteration) {
        btVector3 s, q;
        const btVector3 offset = dir * t;
        const btScalar d = std::sqrt(SegmentTriangle(a + offset, b + offset, tri, s, q));
        // `n` is also the gradient of the distance, which is why its dot product with the
        // direction gives the rate of change used below. The centre handed over moves along with
        // the capsule.
        const btVector3 n = AwayFrom(s, q, d, tri, (a + b) * btScalar(0.5) + offset);
        // The distance's rate of change along the move; convexity makes it a lower bound ahead.
        const btScalar rate = n.dot(dir);
        // This test stands before the contact test on purpose: a capsule already touching the
        // triangle but sliding along it or moving off gets no hit, so it cannot be held in place
        // by its own floor.
        if (rate > -btScalar(1e-4)) return false;  // never closer than now
        // A capsule that starts in contact and moves inward ends here in the first iteration, with
        // fraction 0.
        if (d <= radius + kTolerance) {
            fraction = t / length;
            normal = n;
            return true;
        }
        // Newton step: the time to close the remaining gap at the present rate. With d = 2, radius
        // 0.5 and a head-on rate of -1 the step is 1.5 metres, which is exact for a face; at a
        // rate of -0.5 it is 3 metres. The rate can only weaken further on, so the step cannot
        // overshoot.
        t += (d - radius) / -rate;
        // Contact would come at or after the end of the move. Leaving here also keeps `t / length`
        // below 1 in the results.
        if (t >= length) return false;
    }
    // Slow convergence only happens when grazing; every step so far was short of the contact.
    fraction = t / length;
    // `t` has moved since the last distance was taken, so the normal is computed afresh at the
    // place reported.
    btVector3 s, q;
    const btScalar d = std::sqrt(SegmentTriangle(a + dir * t, b + dir * t, tri, s, q));
    normal = AwayFrom(s, q, d, tri, (a + b) * btScalar(0.5) + dir * t);
    return true;
}

}  // namespace

// Holds the Bullet world and the records behind the handles. A collider passes through NewRecord,
// MakeObject and AddToWorld; the user pointer of its Bullet object leads back to the Record, which
// is how filters, queries and trigger collection get from a Bullet callback to its layer, kind and
// trigger flag. The struct lives on the heap behind a unique_ptr, so pointers into it, such as
// filter.impl, stay good when a PhysicsWorld is moved.
struct PhysicsWorld::Impl {
    // The Bullet object points at `shape`, a mesh shape points at `mesh`, and `mesh` points into
    // the two vectors. Bullet owns none of these, so the record has to keep them for as long as
    // the object uses them.
    struct Record {
        ColliderId id;
        std::uint64_t seq = 0;  // creation order, for stable pair ordering
        ColliderShape shapeKind = ColliderShape::Box;
        BodyKind kind = BodyKind::Static;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleIndexVertexArray> mesh;
        // Read in place by Bullet during queries, so these two vectors must not be resized or
        // changed once the shape is built.
        std::vector<btScalar> meshVertices;
        std::vector<int> meshIndices;
        std::unique_ptr<btCollisionObject> object;
        Vec3 center{0};  // already scaled
        // The pose last given or moved to. For a dynamic body the simulation changes only the
        // Bullet object, so its present pose has to be read through Position() and Rotation().
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float mass = 1;
        bool useGravity = true;
        // `enabled` is what the caller asked for, `inWorld` whether Bullet holds the object right
        // now. AddToWorld and RemoveFromWorld keep the second in step, and a disabled record keeps
        // its object for later.
        bool enabled = true;
        bool inWorld = false;
        bool trigger = false;
        int layer = 0;
        void* userData = nullptr;
        // Characters only.
        bool character = false;
        // `height` includes both round ends and is at least twice the radius. `slopeCos` is the
        // least upward part of a unit normal that counts as ground.
        float radius = 0, height = 0, skin = 0, slopeCos = 0.7071f;
        btScalar contactOffset = 0;  // kept between the grown capsule and a surface it stopped at
        bool clear = false;          // the last move ended touching nothing; no teleport since
        std::unique_ptr<btCapsuleShape> sweepShape;  // the capsule grown by the skin
        std::unique_ptr<btCollisionObject> probe;    // carries sweepShape for contact tests
    };

    // Once installed, this callback replaces Bullet's own group and mask test for pairs. It reads
    // kind, trigger and layer when a pair is about to be made, so a change to one of them has no
    // effect on pairs already there until the collider is reinserted.
    struct PairFilter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const auto* a = static_cast<const Record*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
            const auto* b = static_cast<const Record*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
            if (!a || !b) return false;
            const bool matters = a->trigger || b->trigger || a->kind == BodyKind::Dynamic || b->kind == BodyKind::Dynamic;
            if (!matters) return false;
            // Two static objects do not move against each other, so a static trigger is paired
            // with kinematic and dynamic colliders but not with static ones.
            if (a->kind != BodyKind::Dynamic && b->kind != BodyKind::Dynamic && a->kind == BodyKind::Static &&
                b->kind == BodyKind::Static)
                return false;
            // One direction is enough, because SetLayerCollision writes the bit in both rows.
            return (impl->layerRows[a->layer] >> b->layer) & 1u;
        }
    };

    // Ordered by creation number rather than by slot, because slots are reused. Keeping the
    // smaller number in `a` makes the same two colliders compare equal whichever way round Bullet
    // lists them.
    struct Pair {
        std::uint64_t a, b;  // seqs, a < b
        ColliderId ida, idb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four members above it. Their place before it in the struct
    // makes them exist before it is built and outlive it when it is destroyed.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // Bit j of row i says whether layers i and j meet. The matrix is symmetric.
    std::uint32_t layerRows[kLayerCount];
    // Records are held by pointer so that their addresses survive growth of the vector; Bullet's
    // user pointers and `meshesInWorld` hold those addresses. An empty entry is a slot waiting in
    // `freeSlots`.
    std::vector<std::unique_ptr<Record>> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextSeq = 1;
    int count = 0;
    // Touching pairs of the last collection and of the one under way. Both are sorted and free of
    // duplicates when compared.
    std::vector<Pair> previous, current;
    std::vector<TriggerEntry> entries;
    std::vector<const Record*> meshes;         // scratch of the character queries
    std::vector<const Record*> meshesInWorld;  // mesh colliders in the world, for the character queries

    Impl() {
        std::fill(std::begin(layerRows), std::end(layerRows), kAllLayers);
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Only active objects are re-bounded each step; every pose change updates its own bounds.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        // `slots` is declared after `world` and so is destroyed first. Without this loop the
        // world's destructor would walk over collision objects that are already gone.
        for (auto& r : slots)
            if (r && r->inWorld) world.removeCollisionObject(r->object.get());
    }

    Record* Find(ColliderId id) const {
        // Indices in handles are one higher than the slot, so the upper bound is inclusive. The
        // comparison with the stored id then rejects a handle whose slot has since been given to
        // another collider.
        if (!id || id.index > slots.size()) return nullptr;
        Record* r = slots[id.index - 1].get();
        return r && r->id == id ? r : nullptr;
    }

    static Record* Of(const btCollisionObject* o) { return static_cast<Record*>(o->getUserPointer()); }

    // From the collider's pose to that of the Bullet shape, whose origin sits at `center`.
    // Position() does the reverse for dynamic bodies. Characters stay upright whatever their
    // rotation.
    btTransform ShapeTransform(const Record& r) const {
        const Vec3 origin = r.position + r.rotation * r.center;
        if (r.character) return btTransform(btQuaternion::getIdentity(), ToBt(origin));
        return btTransform(ToBt(r.rotation), ToBt(origin));
    }

    // Brings the Bullet object in line with kind and trigger flag. The three flags are cleared
    // first, so it can be called again after a change. Activation is forced because the ordinary
    // setter leaves an object alone once DISABLE_DEACTIVATION is set, and a former trigger would
    // stay awake. Bullet skips the narrowphase when both objects sleep, so one awake trigger is
    // enough to test a sleeping creature.
    void ApplyFlags(Record& r) {
        btCollisionObject& o = *r.object;
        int flags = o.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (r.kind == BodyKind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (r.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        // Triggers and bodies are always awake; others never need the narrowphase on their own.
        if (r.trigger || r.kind == BodyKind::Dynamic)
            o.forceActivationState(DISABLE_DEACTIVATION);
        else
            o.forceActivationState(ISLAND_SLEEPING);
    }

    void AddToWorld(Record& r) {
        if (r.inWorld || !r.enabled) return;
        // Group and mask decide nothing here: PairFilter decides the pairs, and the queries of
        // this file override needsCollision. The group merely mirrors the layer.
        const int group = int(1u << r.layer);
        if (r.kind == BodyKind::Dynamic) {
            auto* body = static_cast<btRigidBody*>(r.object.get());
            world.addRigidBody(body, group, -1);
            // Must follow addRigidBody, which gives the body the world's gravity and would undo a
            // zero set earlier.
            body->setGravity(r.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        } else {
            world.addCollisionObject(r.object.get(), group, -1);
        }
        r.inWorld = true;
        if (r.shapeKind == ColliderShape::Mesh) meshesInWorld.push_back(&r);
        ApplyFlags(r);
    }

    // Does nothing for a collider already out. Dropping the remembered overlaps means a collider
    // that is disabled and enabled inside a trigger is reported as entering again.
    void RemoveFromWorld(Record& r) {
        if (!r.inWorld) return;
        world.removeCollisionObject(r.object.get());
        r.inWorld = false;
        std::erase(meshesInWorld, &r);
        Forget(r.id);
    }

    /// Changes that alter which pairs exist take the collider out and back in.
    void Reinsert(Record& r) {
        const bool was = r.inWorld;
        RemoveFromWorld(r);
        if (was) AddToWorld(r);
    }

    /// Drops remembered overlaps of `id`, so that overlapping again counts as a new entry.
    void Forget(ColliderId id) {
        // Erasing keeps the order of the rest, so `previous` is still sorted for the comparison in
        // CollectTriggers.
        std::erase_if(previous, [&](const Pair& p) { return p.ida == id || p.idb == id; });
    }

    // Builds the Bullet object from the record's present kind, mass, pose and shape, so these must
    // be filled in first. It replaces an older object, which therefore has to be out of the world
    // already.
    void MakeObject(Record& r) {
        const btTransform t = ShapeTransform(r);
        if (r.kind == BodyKind::Dynamic) {
            btVector3 inertia(0, 0, 0);
            // A body made with zero inertia would not turn when struck off centre, so the inertia
            // is derived from shape and mass.
            r.shape->calculateLocalInertia(r.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(r.mass, nullptr, r.shape.get(), inertia);
            info.m_startWorldTransform = t;
            r.object = std::make_unique<btRigidBody>(info);
        } else {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setCollisionShape(r.shape.get());
            r.object->setWorldTransform(t);
        }
        // Bullet callbacks see nothing but collision objects; this pointer is their way back to
        // the record.
        r.object->setUserPointer(&r);
        ApplyFlags(r);
    }

    // Reuses the slot freed last, or adds one. The id is new in either case, so old handles to a
    // reused slot no longer resolve. The caller still has to fill the record and make its object.
    Record& NewRecord() {
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slots.emplace_back();
            slot = std::uint32_t(slots.size() - 1);
        }
        static std::uint32_t generations = 0;  // process-wide, so handles of one world never match another's
        auto rec = std::make_unique<Record>();
        // Slot 0 gets index 1, which leaves index 0 for the empty handle.
        rec->id = ColliderId{slot + 1, ++generations};
        rec->seq = nextSeq++;
        slots[slot] = std::move(rec);
        ++count;
        return *slots[slot];
    }

    void UpdateBounds(Record& r) {
        // An object outside the world has no broadphase entry to update; it gets fresh bounds when
        // it is added.
        if (r.inWorld) world.updateSingleAabb(r.object.get());
    }

    // Adds this world's layer, trigger and ignore rules to a Bullet result callback, for rays and
    // sweeps alike. Arguments of the constructor pass straight to the Bullet base.
    template <class Base>
    struct Filtered : Base {
        template <class... Args>
        explicit Filtered(Args&&... args) : Base(std::forward<Args>(args)...) {}
        const Impl* impl = nullptr;
        std::uint32_t mask = kAllLayers;
        bool triggers = true;
        const btCollisionObject* ignore = nullptr;
        bool skipMeshes = false;  // characters sweep meshes themselves
        bool Accept(const btCollisionObject* o) const {
            const Record* r = Of(o);
            if (!r || o == ignore) return false;
            if (r->trigger && !triggers) return false;
            if (skipMeshes && r->shapeKind == ColliderShape::Mesh) return false;
            return (mask >> r->layer) & 1u;
        }
        // Asked per broadphase candidate, before any exact test, so what is refused here costs
        // almost nothing. It replaces the group and mask test of the base.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    };

    struct SweepCallback : Filtered<btCollisionWorld::ClosestConvexResultCallback> {
        SweepCallback(const btVector3& from, const btVector3& to) : Filtered(from, to) {}
        btVector3 direction{0, 0, 0};
        bool skipReceding = false;  // characters: ignore what the move leaves or grazes
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
            const btVector3 normal = normalInWorldSpace
                                         ? result.m_hitNormalLocal
                                         : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            // The normal faces the moving shape, so a true approach gives a negative product:
            // falling onto a floor gives -1, walking along it 0. Handing back the present closest
            // fraction leaves the search as it was, and an ignored contact cannot hide a real one
            // farther on. `direction` has to be a unit vector for the limit to mean anything.
            if (skipReceding && normal.dot(direction) > -btScalar(1e-4)) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
        }
    };

    struct RayCallback : Filtered<btCollisionWorld::ClosestRayResultCallback> {
        RayCallback(const btVector3& from, const btVector3& to) : Filtered(from, to) {}
    };

    /// Collects how far to push the grown capsule out of what it overlaps, and the pushing normals.
    struct Recovery : btCollisionWorld::ContactResultCallback {
        const Impl* impl = nullptr;
        const btCollisionObject* self = nullptr;
        const btCollisionObject* probe = nullptr;
        std::uint32_t mask = kAllLayers;
        btVector3 push{0, 0, 0};
        btVector3 normals[8];
        int normalCount = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Record* r = Of(o);
            // Triggers do not push. Meshes are left out because RecoverFromMeshes adds their share
            // through Add(), and they would otherwise count twice.
            return r && o != self && !r->trigger && r->shapeKind != ColliderShape::Mesh && ((mask >> r->layer) & 1u);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // The normal points from B to A; turn it so that it points toward the capsule.
            Add(-cp.getDistance(), w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
            return 0;
        }
        /// One contact `depth` deep, `n` pointing toward the capsule.
        void Add(btScalar depth, const btVector3& n) {
            if (depth <= 0) return;  // contact tests also report near misses
            // Resting within the skin is not a collision of this move; being pushed out is.
            if (depth > btScalar(1e-3) && normalCount < 8) normals[normalCount++] = n;
            // Adds what is still lacking along `n` and not the whole depth, so several contacts on
            // one floor do not pile up. Depths of 0.02 and then 0.03 with the same normal give a
            // push of 0.02 + 0.01 = 0.03, not 0.05.
            const btScalar along = push.dot(n);
            if (depth > along) push += n * (depth - along);
        }
    };

    /// Mesh colliders whose bounds meet the box, that a character on `self`'s layer meets.
    void FindMeshes(const Record& self, const btVector3& min, const btVector3& max) {
        struct Collect : btBroadphaseAabbCallback {
            const Impl* impl = nullptr;
            const Record* self = nullptr;
            std::vector<const Record*>* out = nullptr;
            bool process(const btBroadphaseProxy* proxy) override {
                const Record* r = Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                if (r && r != self && r->shapeKind == ColliderShape::Mesh && !r->trigger &&
                    ((impl->layerRows[self->layer] >> r->layer) & 1u))
                    out->push_back(r);
                return true;
            }
        } cb;
        cb.impl = this;
        cb.self = &self;
        cb.out = &meshes;
        meshes.clear();
        // A level has a few meshes (terrain, rocks): their bounds are quicker to check than the tree.
        if (meshesInWorld.size() > 32) {
            broadphase.aabbTest(min, max, cb);
            return;
        }
        for (const Record* m : meshesInWorld) {
            const btBroadphaseProxy* proxy = m->object->getBroadphaseHandle();
            // Both routes end in the same process() call, so the layer and trigger rules cannot
            // differ between them.
            if (proxy && TestAabbAgainstAabb2(min, max, proxy->m_aabbMin, proxy->m_aabbMax)) cb.process(proxy);
        }
    }

    /// The character's capsule axis: half of it, upward.
    static btVector3 HalfAxis(const Record& r) { return btVector3(0, (r.height - 2 * r.radius) / 2, 0); }

    /// Sweeps the character's grown capsule from `center` by `move` against mesh colliders.
    bool SweepMeshes(const Record& r, const btVector3& center, const btVector3& move, btScalar& fraction,
                     btVector3& normal) {
        struct Sweep : btTriangleCallback {
            btVector3 origin, a, b, move;
            btScalar radius = 0, best = 1;
            btVector3 normal{0, 0, 0};
            bool hit = false;
            void processTriangle(btVector3* t, int, int) override {
                // Relative to the capsule, so that far from the origin little precision is lost.
                const btVector3 tri[3] = {t[0] - origin, t[1] - origin, t[2] - origin};
                btScalar f;
                btVector3 n;
                // The full move is swept against every candidate triangle and the earliest contact
                // wins; on a tie the first one found stays.
                if (SweepCapsuleTriangle(a, b, move, radius, tri, f, n) && f < best) {
                    best = f;
                    normal = n;
                    hit = true;
                }
            }
        };
        const btScalar grown = r.radius + r.skin;
        const btVector3 half = HalfAxis(r);
        // The extra millimetre exceeds the 1e-4 metres of gap the sweep accepts as contact, so a
        // triangle it could report is not left out by the box.
        const btVector3 reach = half + btVector3(grown, grown, grown) + btVector3(1e-3f, 1e-3f, 1e-3f);
        FindMeshes(r, Lower(center, center + move) - reach, Upper(center, center + move) + reach);
        bool hit = false;
        for (const Record* m : meshes) {
            const btTransform& pose = m->object->getWorldTransform();
            // For a pure rotation the transpose is the inverse. It is used on directions, while
            // positions go through invXform.
            const btMatrix3x3 toLocal = pose.getBasis().transpose();
            Sweep cb;
            cb.origin = pose.invXform(center);
            const btVector3 axis = toLocal * half;
            cb.a = -axis;
            cb.b = axis;
            cb.move = toLocal * move;
            cb.radius = grown;
            // A tilted axis reaches along x, y and z by the absolute values of its parts, so this
            // is half the size of the capsule's box in mesh space.
            const btVector3 extent = btVector3(std::abs(axis.x()), std::abs(axis.y()), std::abs(axis.z())) +
                                     btVector3(grown, grown, grown) + btVector3(1e-3f, 1e-3f, 1e-3f);
            const btVector3 end = cb.origin + cb.move;
            // The cast holds because CreateCollider gives ColliderShape::Mesh a
            // btBvhTriangleMeshShape, which is a concave shape. The box lets its tree pass over
            // distant triangles.
            static_cast<const btConcaveShape*>(m->shape.get())
                ->processAllTriangles(&cb, Lower(cb.origin, end) - extent, Upper(cb.origin, end) + extent);
            if (cb.hit && (!hit || cb.best < fraction)) {
                hit = true;
                fraction = cb.best;
                // The normal was found in mesh space and has to be turned back before it is
                // compared with anything in the world.
                normal = pose.getBasis() * cb.normal;
            }
        }
        return hit;
    }

    /// Adds to `cb` how far the grown capsule at `center` is inside mesh colliders.
    void RecoverFromMeshes(const Record& r, const btVector3& center, Recovery& cb) {
        struct Overlap : btTriangleCallback {
            btVector3 origin, a, b;
            btScalar radius = 0;
            btMatrix3x3 toWorld;
            Recovery* out = nullptr;
            void processTriangle(btVector3* t, int, int) override {
                // The capsule's centre is the origin here, which is why AwayFrom is given zero as
                // the point to push toward.
                const btVector3 tri[3] = {t[0] - origin, t[1] - origin, t[2] - origin};
                btVector3 s, q;
                const btScalar d = std::sqrt(SegmentTriangle(a, b, tri, s, q));
                if (d >= radius) return;
                out->Add(radius - d, toWorld * AwayFrom(s, q, d, tri, btVector3(0, 0, 0)));
            }
        };
        const btScalar grown = r.radius + r.skin;
        const btVector3 half = HalfAxis(r);
        const btVector3 reach = half + btVector3(grown, grown, grown);
        FindMeshes(r, center - reach, center + reach);
        for (const Record* m : meshes) {
            const btTransform& pose = m->object->getWorldTransform();
            Overlap ov;
            ov.origin = pose.invXform(center);
            const btVector3 axis = pose.getBasis().transpose() * half;
            ov.a = -axis;
            ov.b = axis;
            ov.radius = grown;
            ov.toWorld = pose.getBasis();
            ov.out = &cb;
            const btVector3 extent =
                btVector3(std::abs(axis.x()), std::abs(axis.y()), std::abs(axis.z())) + btVector3(grown, grown, grown);
            static_cast<const btConcaveShape*>(m->shape.get())->processAllTriangles(&ov, ov.origin - extent, ov.origin + extent);
        }
    }

    // Expects a unit normal in world space. With a slope limit of 45 degrees slopeCos is about
    // 0.707: a floor tilted by 30 degrees has y = 0.866 and counts as below, one tilted by 60
    // degrees has y = 0.5 and counts as sides. Ceilings are judged by the same angle.
    unsigned Classify(const Record& r, const btVector3& normal) const {
        if (normal.y() >= r.slopeCos) return CollisionBelow;
        if (normal.y() <= -r.slopeCos) return CollisionAbove;
        return CollisionSides;
    }

    /// Up to a few passes of pushing the grown capsule out of non-trigger geometry.
    unsigned Recover(Record& r, btVector3& center) {
        unsigned flags = 0;
        for (int pass = 0; pass < 4; ++pass) {
            Recovery cb;
            cb.impl = this;
            cb.self = r.object.get();
            cb.probe = r.probe.get();
            cb.mask = layerRows[r.layer];
            // The probe is not part of the world. contactTest needs only its shape and transform,
            // and the character's own object is skipped through `self`.
            r.probe->setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
            world.contactTest(r.probe.get(), cb);
            RecoverFromMeshes(r, center, cb);
            for (int i = 0; i < cb.normalCount; ++i) flags |= Classify(r, cb.normals[i]);
            // Less than 1e-5 metres left to correct counts as free. Flags are gathered before this
            // test, so the last pass still contributes.
            if (cb.push.length2() < btScalar(1e-10)) break;
            center += cb.push;
        }
        return flags;
    }

    // Moves a character and slides it along what it meets. It frees the capsule if needed, then
    // sweeps, stops, and turns the rest of the move along the surface, up to five times, and
    // finally frees it again if it may have ended in something. Returns the union of the sides
    // touched. The centre is worked on locally and written to the record and the Bullet object at
    // the end.
    unsigned Move(Record& r, const Vec3& displacement) {
        btVector3 center = ToBt(r.position + r.center);
        // A character that ended its last move clear of everything starts clear.
        const bool startedClear = r.clear;
        unsigned flags = startedClear ? 0u : Recover(r, center);
        bool hitSomething = false;
        const btVector3 wanted = ToBt(displacement);
        btVector3 remaining = wanted;
        btVector3 firstNormal(0, 0, 0);
        int planes = 0;
        const btQuaternion identity = btQuaternion::getIdentity();
        for (int iteration = 0; iteration < 5; ++iteration) {
            const btScalar length = remaining.length();
            if (length < btScalar(1e-6)) break;
            const btVector3 dir = remaining / length;
            const btVector3 to = center + remaining;
            SweepCallback cb(center, to);
            cb.impl = this;
            cb.mask = layerRows[r.layer];
            cb.triggers = false;
            // The character's own capsule is in the world and surrounds the start of the sweep, so
            // without this it would be the first thing hit.
            cb.ignore = r.object.get();
            cb.direction = dir;
            cb.skipReceding = true;
            // Mesh colliders are swept by SweepMeshes below, and the nearer of the two answers is
            // used.
            cb.skipMeshes = true;
            world.convexSweepTest(r.sweepShape.get(), btTransform(identity, center), btTransform(identity, to), cb);
            btScalar fraction = cb.hasHit() ? cb.m_closestHitFraction : btScalar(1);
            btVector3 normal = cb.m_hitNormalWorld;
            btScalar meshFraction = 1;
            btVector3 meshNormal;
            const bool meshHit = SweepMeshes(r, center, remaining, meshFraction, meshNormal);
            if (!cb.hasHit() && !meshHit) {
                center = to;
                break;
            }
            if (meshHit && meshFraction <= fraction) {
                fraction = meshFraction;
                normal = meshNormal;
            }
            hitSomething = true;
            // Without a usable normal there is no surface to slide along, and normalizing would
            // divide by zero. The move ends where it is.
            if (normal.length2() < btScalar(1e-12)) break;
            normal.normalize();
            // Stop at the hit, then step back off the surface a little: rounding never leaves the
            // grown capsule inside, and the next sweep along the surface starts clear of it (grazing
            // sweeps are what makes the convex cast slow).
            const btScalar travel = fraction * length;
            center += dir * travel + normal * r.contactOffset;
            flags |= Classify(r, normal);
            btVector3 leftover = dir * (length - travel);
            // Takes out the part of the rest that goes into the surface. A rest of (1,-1,0) on a
            // floor with normal (0,1,0) becomes (1,0,0).
            btVector3 slide = leftover - normal * leftover.dot(normal);
            // The slide along the second surface would lead back into the first, so neither plane
            // alone will do. If the slide points away from the first, it is used as it is.
            if (planes == 1 && slide.dot(firstNormal) < 0) {
                // In a crease: follow the line where the two planes meet.
                btVector3 crease = firstNormal.cross(normal);
                // The two normals are parallel, so there is no line to follow.
                if (crease.length2() < btScalar(1e-12)) break;
                crease.normalize();
                // The crease may point either way; multiplying by the projection gives the right
                // sign and keeps just the part of the rest that runs along it.
                slide = crease * leftover.dot(crease);
            } else if (planes >= 2 && (slide.dot(firstNormal) < 0)) {
                // Three surfaces with the slide still leading into the first: a corner, where the
                // character stops.
                break;
            }
            if (planes == 0) firstNormal = normal;
            ++planes;
            // Never turn back against the requested move (that is how corners jitter).
            if (slide.dot(wanted) <= 0) break;
            remaining = slide;
        }
        // Free sweeps from a clear start end clear; after a hit, check (sweeps round off, and
        // stepping back off one surface can approach another).
        if (!startedClear || hitSomething) {
            const btVector3 before = center;
            flags |= Recover(r, center);
            // Clear only if this check moved nothing at all. The next move then skips its opening
            // Recover, the saving that matters for characters walking in the open.
            r.clear = (center - before).length2() == 0;
        }
        r.position = FromBt(center) - r.center;
        // Written directly and not through SetPose, which would reset `clear`.
        r.object->setWorldTransform(btTransform(identity, center));
        UpdateBounds(r);
        return flags;
    }

    // Rebuilds the list of trigger entries from Bullet's contact manifolds. Only beginnings are
    // reported: a pair that has parted simply drops out of `previous`, and counts as new if it
    // meets again.
    void CollectTriggers() {
        current.clear();
        entries.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const Record* a = Of(m->getBody0());
            const Record* b = Of(m->getBody1());
            if (!a || !b || !(a->trigger || b->trigger)) continue;
            bool touching = false;
            // A manifold can exist, and keep points, while the shapes are merely near each other.
            // A distance of zero or less is what counts as touching.
            for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0;
            if (!touching) continue;
            if (a->seq > b->seq) std::swap(a, b);
            current.push_back(Pair{a->seq, b->seq, a->id, b->id});
        }
        std::sort(current.begin(), current.end());
        // One pair can own several manifolds, and the merge below needs it once.
        current.erase(std::unique(current.begin(), current.end()), current.end());
        // New pairs: in current, not in previous (both sorted).
        auto prev = previous.begin();
        // Both lists are walked once side by side. With previous (1,4) and current (1,4), (2,3),
        // the first is found and skipped, and (2,3) becomes an entry.
        for (const Pair& p : current) {
            while (prev != previous.end() && *prev < p) ++prev;
            if (prev != previous.end() && *prev == p) continue;
            const Record* a = Find(p.ida);
            // The trigger is put first. When both are triggers there is a single entry, led by the
            // one created earlier.
            if (a && a->trigger)
                entries.push_back({p.ida, p.idb});
            else
                entries.push_back({p.idb, p.ida});
        }
        std::swap(previous, current);
    }
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : m_Impl(std::make_unique<Impl>()) {
    SetGravity(settings.gravity);
}

// Defined here, as are the moves, because the unique_ptr can only destroy an Impl where that type
// is complete.
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

// Checks everything and builds the shape before a record is taken, so a refused description leaves
// the world unchanged, logs the reason and yields an empty handle. Size checks are written as !(x
// > 0) so that NaN fails them too.
ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& d) {
    auto fail = [](const std::string& why) {
        Log::Error("physics: collider not created: " + why);
        return ColliderId{};
    };
    if (d.layer < 0 || d.layer >= kLayerCount) return fail("layer " + std::to_string(d.layer) + " is outside 0..31");
    if (!Finite(d.position) || !Finite(d.center) || !Finite(d.scale)) return fail("pose is not finite");
    // Boxes, spheres and capsules look the same mirrored, so the sign of the scale is dropped for
    // their sizes. Mesh vertices and the centre use the signed scale, because mirroring does move
    // them.
    const Vec3 scale = glm::abs(d.scale);
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    switch (d.shape) {
        case ColliderShape::Box: {
            const Vec3 h = d.halfExtents * scale;
            if (!(h.x > 0 && h.y > 0 && h.z > 0) || !Finite(h)) return fail("box size must be positive");
            shape = std::make_unique<btBoxShape>(ToBt(h));
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched, so it takes the largest of the three factors and
            // covers the scaled object.
            const float r = d.radius * std::max({scale.x, scale.y, scale.z});
            if (!(r > 0) || !std::isfinite(r)) return fail("sphere radius must be positive");
            shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Capsule: {
            const float r = d.radius * std::max(scale.x, scale.z);
            // The height cannot be less than the two round ends. Radius 0.5 and height 2 scaled by
            // (2,1,1) give r = 1 and h = 2, a capsule whose cylinder has length 0.
            const float h = std::max(d.height * scale.y, 2 * r);
            if (!(r > 0) || !std::isfinite(r) || !std::isfinite(h)) return fail("capsule radius must be positive");
            // btCapsuleShape wants the length of the cylinder alone, without the caps.
            shape = std::make_unique<btCapsuleShape>(r, h - 2 * r);
            break;
        }
        case ColliderShape::Mesh: {
            if (d.kind == BodyKind::Dynamic) return fail("a mesh collider cannot be dynamic");
            if (d.indices.empty() || d.indices.size() % 3 != 0) return fail("mesh indices must be whole triangles");
            // Bullet does not check indices itself; one past the end would make it read outside
            // the vertex array.
            for (std::uint32_t i : d.indices)
                if (i >= d.vertices.size()) return fail("mesh index " + std::to_string(i) + " has no vertex");
            vertices.reserve(d.vertices.size() * 3);
            for (const Vec3& v : d.vertices) {
                if (!Finite(v)) return fail("mesh vertex is not finite");
                const Vec3 s = v * d.scale;
                vertices.insert(vertices.end(), {s.x, s.y, s.z});
            }
            indices.assign(d.indices.begin(), d.indices.end());
            btIndexedMesh part;
            part.m_numTriangles = int(indices.size() / 3);
            // Bullet stores these addresses and copies nothing. They stay valid when the vectors
            // move into the record below, since moving a vector hands over its buffer. After this
            // point nothing may make either vector reallocate.
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = int(d.vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
            part.m_vertexStride = 3 * sizeof(btScalar);
            mesh = std::make_unique<btTriangleIndexVertexArray>();
            mesh->addIndexedMesh(part, PHY_INTEGER);
            shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            break;
        }
    }
    if (d.kind == BodyKind::Dynamic && !(d.mass > 0)) return fail("a dynamic body needs a positive mass");

    Impl::Record& r = m_Impl->NewRecord();
    r.shapeKind = d.shape;
    r.kind = d.kind;
    r.shape = std::move(shape);
    r.mesh = std::move(mesh);
    r.meshVertices = std::move(vertices);
    r.meshIndices = std::move(indices);
    // Scaled once here; the rest of the file uses `center` as it is.
    r.center = d.center * d.scale;
    r.position = d.position;
    r.rotation = glm::normalize(d.rotation);
    r.mass = d.mass;
    r.useGravity = d.useGravity;
    r.trigger = d.isTrigger;
    r.layer = d.layer;
    r.userData = d.userData;
    // Comes after the fields are set, because the object is built from them, and AddToWorld in
    // turn reads layer and gravity.
    m_Impl->MakeObject(r);
    m_Impl->AddToWorld(r);
    return r.id;
}

// Builds a kinematic capsule through CreateCollider, so that triggers and dynamic bodies meet the
// character like any other collider, and then adds what Move needs: slope limit, probe and the
// grown capsule.
ColliderId PhysicsWorld::CreateCharacter(const CharacterDesc& d) {
    if (d.layer < 0 || d.layer >= kLayerCount || !(d.radius > 0) || !std::isfinite(d.radius) || !std::isfinite(d.height) ||
        !(d.skinWidth >= 0) || !Finite(d.position) || !Finite(d.center)) {
        Log::Error("physics: character not created: radius must be positive, skin width not negative, layer in 0..31");
        return {};
    }
    ColliderDesc c;
    c.shape = ColliderShape::Capsule;
    c.kind = BodyKind::Kinematic;
    c.radius = d.radius;
    c.height = std::max(d.height, 2 * d.radius);
    c.center = d.center;
    c.layer = d.layer;
    c.position = d.position;
    c.userData = d.userData;
    const ColliderId id = CreateCollider(c);
    if (!id) return id;
    Impl::Record& r = *m_Impl->Find(id);
    r.character = true;
    r.rotation = Quat(1, 0, 0, 0);
    // Degrees to radians, then the cosine, so that Classify needs a single comparison: 0 degrees
    // gives 1, 45 gives about 0.707.
    r.slopeCos = std::cos(std::clamp(d.slopeLimit, 0.0f, 90.0f) * 3.14159265f / 180.0f);
    r.probe = std::make_unique<btCollisionObject>();
    // Needs `character` and `probe` from above: it returns early without the first and gives the
    // grown shape to the second.
    SetCharacterShape(id, d.radius, d.height, d.center, d.skinWidth);
    return id;
}

// Changes the size while keeping the position. A refused shape leaves the old one in use.
void PhysicsWorld::SetCharacterShape(ColliderId id, float radius, float height, const Vec3& center, float skinWidth) {
    Impl::Record* r = m_Impl->Find(id);
    if (!r || !r->character) return;
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(height) || !(skinWidth >= 0) || !Finite(center)) {
        Log::Warning("physics: character shape refused (radius must be positive, skin width not negative)");
        return;
    }
    height = std::max(height, 2 * radius);
    r->radius = radius;
    r->height = height;
    r->skin = skinWidth;
    // A centimetre for ordinary sizes, less for tiny ones: radius 0.5 with skin 0.08 would allow
    // 0.145 and gets 0.01, radius 0.02 without skin gets 0.005.
    r->contactOffset = std::min(btScalar(0.01), btScalar(0.25) * (radius + skinWidth));
    // The new size may reach into something, so the next move has to begin with a recovery.
    r->clear = false;
    r->center = center;
    auto shape = std::make_unique<btCapsuleShape>(radius, height - 2 * radius);
    auto sweep = std::make_unique<btCapsuleShape>(radius + skinWidth, height - 2 * radius);
    // The objects are pointed at the new shapes before the old ones are freed by the assignments
    // below; the other order would leave them with dangling pointers for a moment.
    r->object->setCollisionShape(shape.get());
    r->probe->setCollisionShape(sweep.get());
    r->shape = std::move(shape);
    r->sweepShape = std::move(sweep);
    r->object->setWorldTransform(m_Impl->ShapeTransform(*r));
    // Gives the broadphase new bounds and discards the pairs made with the old shape.
    m_Impl->Reinsert(*r);
}

// The object leaves the world before its record is freed, because Bullet holds a plain pointer to
// it. The slot can be reused at once; the fresh id of its next owner keeps `id` invalid. An
// unknown handle is ignored.
void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl::Record* r = m_Impl->Find(id);
    if (!r) return;
    m_Impl->RemoveFromWorld(*r);
    m_Impl->Forget(id);
    const std::uint32_t slot = id.index - 1;
    m_Impl->slots[slot].reset();
    m_Impl->freeSlots.push_back(slot);
    --m_Impl->count;
}

bool PhysicsWorld::IsValid(ColliderId id) const { return m_Impl->Find(id) != nullptr; }
int PhysicsWorld::ColliderCount() const { return m_Impl->count; }

void PhysicsWorld::SetPose(ColliderId id, const Vec3& position, const Quat& rotation) {
    Impl::Record* r = m_Impl->Find(id);
    if (!r) return;
    if (!Finite(position)) {
        Log::Warning("physics: a collider's pose is not finite; kept where it was");
        return;
    }
    r->position = position;
    // A teleport may end inside something, so the next character move starts with a recovery.
    r->clear = false;
    if (!r->character) r->rotation = glm::normalize(rotation);
    const btTransform t = m_Impl->ShapeTransform(*r);
    r->object->setWorldTransform(t);
    if (r->kind == BodyKind::Dynamic) {
        // Beyond the transform itself, setCenterOfMassTransform brings the body's world-space
        // inertia in line with the new rotation. The interpolation transform is set too, so no
        // trace of the old place remains. Velocity is kept.
        auto* body = static_cast<btRigidBody*>(r->object.get());
        body->setInterpolationWorldTransform(t);
        body->setCenterOfMassTransform(t);
    }
    m_Impl->UpdateBounds(*r);
}

Vec3 PhysicsWorld::Position(ColliderId id) const {
    const Impl::Record* r = m_Impl->Find(id);
    if (!r) return Vec3(0);
    if (r->kind != BodyKind::Dynamic) return r->position;
    const btTransform& t = r->object->getWorldTransform();
    // Undoes ShapeTransform: Bullet tracks the middle of the shape, callers want the object's
    // origin. With centre (0,1,0) and no rotation, a body at height 3 belongs to an object at
    // height 2.
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * r->center;
}

Quat PhysicsWorld::Rotation(ColliderId id) const {
    const Impl::Record* r = m_Impl->Find(id);
    if (!r) return Quat(1, 0, 0, 0);
    if (r->kind != BodyKind::Dynamic) return r->rotation;
    return glm::normalize(FromBt(r->object->getWorldTransform().getRotation()));
}

// Keeps the record and its Bullet object, so enabling again is cheap and the handle stays valid.
// Settings changed in the meantime are stored and take effect on return.
void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Impl::Record* r = m_Impl->Find(id);
    if (!r || r->enabled == enabled) return;
    r->enabled = enabled;
    r->clear = false;
    if (enabled) {
        // The pose may have changed while the collider was out of the world.
        r->object->setWorldTransform(m_Impl->ShapeTransform(*r));
        m_Impl->AddToWorld(*r);
    } else {
        m_Impl->RemoveFromWorld(*r);
    }
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Impl::Record* r = m_Impl->Find(id);
    return r && r->enabled;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
    Impl::Record* r = m_Impl->Find(id);
    if (!r || r->trigger == trigger || r->character) return;
    r->trigger = trigger;
    // Needed on its own, because Reinsert does nothing for a collider that is out of the world.
    // For one that is in, reinsertion lets PairFilter judge it by the new flag.
    m_Impl->ApplyFlags(*r);
    m_Impl->Reinsert(*r);
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Impl::Record* r = m_Impl->Find(id);
    return r && r->trigger;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    Impl::Record* r = m_Impl->Find(id);
    if (!r || r->layer == layer) return;
    // The layer serves as an index into layerRows and as a shift count, so a value outside 0..31
    // must not be stored.
    if (layer < 0 || layer >= kLayerCount) {
        Log::Warning("physics: layer " + std::to_string(layer) + " is outside 0..31; kept " + std::to_string(r->layer));
        return;
    }
    r->layer = layer;
    m_Impl->Reinsert(*r);
}

int PhysicsWorld::Layer(ColliderId id) const {
    const Impl::Record* r = m_Impl->Find(id);
    return r ? r->layer : 0;
}

void PhysicsWorld::SetUserData(ColliderId id, void* userData) {
    if (Impl::Record* r = m_Impl->Find(id)) r->userData = userData;
}

void* PhysicsWorld::UserData(ColliderId id) const {
    const Impl::Record* r = m_Impl->Find(id);
    return r ? r->userData : nullptr;
}

// Bullet uses different classes for bodies and plain objects, so a change of kind means a new
// object around the same shape. The handle, layer and user data carry over; a new dynamic body
// starts at rest. Asking for the present kind does nothing, except that a different mass rebuilds
// a dynamic body.
void PhysicsWorld::SetBodyKind(ColliderId id, BodyKind kind, float mass) {
    Impl::Record* r = m_Impl->Find(id);
    if (!r || r->character) return;
    if (kind == BodyKind::Dynamic && (r->shapeKind == ColliderShape::Mesh || !(mass > 0))) {
        Log::Warning("physics: a dynamic body needs a positive mass and a shape other than a mesh");
        return;
    }
    if (r->kind == kind && (kind != BodyKind::Dynamic || r->mass == mass)) return;
    // Keep where the body is now, not where it was last placed.
    r->position = Position(id);
    r->rotation = Rotation(id);
    const bool enabled = r->enabled;
    // MakeObject destroys the old object, which must not still be in the world at that point.
    m_Impl->RemoveFromWorld(*r);
    r->kind = kind;
    r->mass = mass;
    m_Impl->MakeObject(*r);
    r->enabled = enabled;
    m_Impl->AddToWorld(*r);
}

BodyKind PhysicsWorld::Kind(ColliderId id) const {
    const Impl::Record* r = m_Impl->Find(id);
    return r ? r->kind : BodyKind::Static;
}

Vec3 PhysicsWorld::LinearVelocity(ColliderId id) const {
    const Impl::Record* r = m_Impl->Find(id);
    if (!r || r->kind != BodyKind::Dynamic) return Vec3(0);
    return FromBt(static_cast<const btRigidBody*>(r->object.get())->getLinearVelocity());
}

void PhysicsWorld::SetLinearVelocity(ColliderId id, const Vec3& velocity) {
    Impl::Record* r = m_Impl->Find(id);
    // Other kinds have no velocity, and the cast to a rigid body would be wrong for them.
    if (!r || r->kind != BodyKind::Dynamic || !Finite(velocity)) return;
    static_cast<btRigidBody*>(r->object.get())->setLinearVelocity(ToBt(velocity));
}

void PhysicsWorld::SetUseGravity(ColliderId id, bool useGravity) {
    Impl::Record* r = m_Impl->Find(id);
    if (!r) return;
    // Stored even when it cannot be applied yet; AddToWorld reads it for a body that joins later
    // or turns dynamic.
    r->useGravity = useGravity;
    if (r->kind == BodyKind::Dynamic && r->inWorld)
        static_cast<btRigidBody*>(r->object.get())
            ->setGravity(useGravity ? m_Impl->world.getGravity() : btVector3(0, 0, 0));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        Log::Warning("physics: layer collision refused: layers are 0..31");
        return;
    }
    // Written for (a, b) and (b, a) to keep the matrix symmetric, which lets readers look at one
    // row alone.
    auto set = [&](int row, int column) {
        if (collide)
            m_Impl->layerRows[row] |= 1u << column;
        else
            m_Impl->layerRows[row] &= ~(1u << column);
    };
    set(a, b);
    set(b, a);
    // Existing pairs were admitted under the old matrix.
    for (auto& r : m_Impl->slots)
        if (r && r->inWorld && (r->layer == a || r->layer == b)) m_Impl->Reinsert(*r);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (m_Impl->layerRows[a] >> b) & 1u;
}

// The row has the form of a layer mask, so it can be handed to the queries to hit what the given
// layer meets. Outside the range it is 0, which hits nothing.
std::uint32_t PhysicsWorld::LayerMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? m_Impl->layerRows[layer] : 0u;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    m_Impl->world.setGravity(ToBt(gravity));
    for (auto& r : m_Impl->slots)
        if (r && r->inWorld && r->kind == BodyKind::Dynamic && r->useGravity)
            static_cast<btRigidBody*>(r->object.get())->setGravity(ToBt(gravity));
}

void PhysicsWorld::Step(float seconds) {
    // With a maximum of 0 substeps Bullet advances once by just `seconds`, without its own
    // accumulator of leftover time. Choosing a steady step is therefore up to the caller.
    if (seconds > 0 && std::isfinite(seconds)) m_Impl->world.stepSimulation(seconds, 0, seconds);
    // Runs even if no time passed, so entries of the step before are cleared and not delivered
    // twice.
    m_Impl->CollectTriggers();
}

// A view of a vector that the next Step clears and refills, so it should be copied by whoever
// needs it for longer.
std::span<const TriggerEntry> PhysicsWorld::TriggerEntries() const { return m_Impl->entries; }

namespace {

void FillHit(const btCollisionObject* o, const btVector3& point, const btVector3& normal, float distance,
             PhysicsHit& hit) {
    const auto* r = static_cast<const PhysicsWorld::Impl::Record*>(o->getUserPointer());
    hit.collider = r->id;
    hit.point = FromBt(point);
    // Normalizing a zero vector would give NaN, so a hit without a direction reports a zero
    // normal.
    hit.normal = glm::length(FromBt(normal)) > 0 ? glm::normalize(FromBt(normal)) : Vec3(0);
    hit.distance = distance;
    hit.isTrigger = r->trigger;
    hit.userData = r->userData;
}

}  // namespace

// `direction` may have any length but zero. `hit` is written only when the result is true, and its
// distance is how far the centre of the sphere travelled, while its point lies on the surface met.
// A distance of 0 is accepted here, unlike in Raycast.
bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, PhysicsHit& hit,
                              std::uint32_t layerMask, QueryTriggers triggers, ColliderId ignore) const {
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance >= 0) || !(radius > 0) || !Finite(origin) || !std::isfinite(maxDistance) ||
        !std::isfinite(radius))
        return false;
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    Impl::SweepCallback cb(from, to);
    cb.impl = m_Impl.get();
    cb.mask = layerMask;
    cb.triggers = triggers == QueryTriggers::Include;
    // An empty or outdated handle finds no record, and nothing is ignored.
    if (const Impl::Record* r = m_Impl->Find(ignore)) cb.ignore = r->object.get();
    const btSphereShape sphere(radius);
    const btQuaternion identity = btQuaternion::getIdentity();
    m_Impl->world.convexSweepTest(&sphere, btTransform(identity, from), btTransform(identity, to), cb);
    if (!cb.hasHit()) return false;
    // The fraction is turned into a length: 0.25 of a maximum of 20 is 5.
    FillHit(cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
            float(cb.m_closestHitFraction) * maxDistance, hit);
    return true;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, PhysicsHit& hit,
                           std::uint32_t layerMask, QueryTriggers triggers, ColliderId ignore) const {
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0) || !Finite(origin) || !std::isfinite(maxDistance)) return false;
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin);
    // Built from the normalized direction, so that the segment is as long as maxDistance and a
    // fraction of it is a fraction of that distance.
    const btVector3 to = ToBt(origin + dir * maxDistance);
    Impl::RayCallback cb(from, to);
    cb.impl = m_Impl.get();
    cb.mask = layerMask;
    cb.triggers = triggers == QueryTriggers::Include;
    if (const Impl::Record* r = m_Impl->Find(ignore)) cb.ignore = r->object.get();
    m_Impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    FillHit(cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
            float(cb.m_closestHitFraction) * maxDistance, hit);
    return true;
}

// Appends to `out` without clearing it, and skips ids that are already there, so several calls can
// gather into one list. The result counts what this call added, not the size of the list.
int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<ColliderId>& out, std::uint32_t layerMask,
                                QueryTriggers triggers) const {
    if (!(radius > 0) || !Finite(center) || !std::isfinite(radius)) return 0;
    struct Collect : btCollisionWorld::ContactResultCallback {
        std::uint32_t mask = kAllLayers;
        bool triggers = false;
        std::vector<ColliderId>* out = nullptr;
        // One collider can report many contacts in a row; remembering the last one saves searching
        // the list for each of them.
        const btCollisionObject* last = nullptr;
        int added = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* r = Impl::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return r && (triggers || !r->trigger) && ((mask >> r->layer) & 1u);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() >= 0) return 0;  // near, not overlapping
            // The probe sphere has no user pointer, so the side that leads to a record is the
            // collider, whichever order Bullet reports them in.
            const btCollisionObject* o = Impl::Of(w0->getCollisionObject()) ? w0->getCollisionObject() : w1->getCollisionObject();
            if (o == last) return 0;
            const auto id = Impl::Of(o)->id;
            if (std::find(out->begin(), out->end(), id) == out->end()) {
                out->push_back(id);
                ++added;
            }
            last = o;
            return 0;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = triggers == QueryTriggers::Include;
    cb.out = &out;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    m_Impl->world.contactTest(&probe, cb);
    return cb.added;
}

// Returns the sides touched, or CollisionNone for a handle that is not a character and for a move
// that is not finite; in both cases nothing moves.
unsigned PhysicsWorld::MoveCharacter(ColliderId character, const Vec3& displacement) {
    Impl::Record* r = m_Impl->Find(character);
    if (!r || !r->character) return CollisionNone;
    if (!Finite(displacement)) {
        Log::Warning("physics: a character move is not finite; ignored");
        return CollisionNone;
    }
    return m_Impl->Move(*r, displacement);
}

Vec3 PhysicsWorld::CharacterPosition(ColliderId character) const {
    const Impl::Record* r = m_Impl->Find(character);
    return r ? r->position : Vec3(0);
}

void PhysicsWorld::SetCharacterPosition(ColliderId character, const Vec3& position) {
    // SetPose leaves a character's rotation alone, so the identity is a mere filler. It also
    // resets `clear`, and the next move first pushes the capsule out of whatever it was placed in.
    SetPose(character, position, Quat(1, 0, 0, 0));
}

}  // namespace tf
