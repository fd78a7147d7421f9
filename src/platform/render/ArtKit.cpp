// The procedural art kit: every mesh of the game built in code, low-poly and flat-shaded.
//
// Sections: builder and noise helpers; sea life (shark, fish, boss, turtle); people and boats;
// scenery (rocks, kelp, coral, buoy, sea floor); water planes and primitives; the catalogue.
//
// Meshes face +z (forward) with +y up; creatures are about their real size in metres. Colours
// are a small, muted palette (sand, slate, teal, coral) so that fog blends them into one sea.

#include "platform/render/ArtKit.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace tf::artkit {

namespace {

// Builder ------------------------------------------------------------------------------------------

Vec3 Rgb(int r, int g, int b) { return Vec3(r, g, b) / 255.0f; }

// Collects a mesh as plain triangles: each accepted face appends three vertices of its own, with
// no sharing between faces, which gives the flat-shaded look. weights and uvScale are modes that
// apply to vertices added while they are set, so set them before the shape they belong to and
// reset them afterwards.
struct Builder {
    Mesh mesh;
    /// Pose weights of the vertices added while it is set, as a function of their position.
    std::function<Vec3(const Vec3&)> weights;
    // Distance in metres over which the texture coordinates advance by one. It must not be zero,
    // and must be set before the first face, since Vertex divides by it at once.
    float uvScale = 1;

    void Vertex(const Vec3& p, const Vec3& color) {
        MeshVertex v;
        v.position = p;
        // The clamp lets callers scale colours freely, for instance through Jitter, which can push
        // a light colour above 1.
        v.color = glm::clamp(color, Vec3(0), Vec3(1));
        // An empty weights function means a rigid vertex, which is why the builders below write
        // weights = nullptr after a moving part.
        v.deform = weights ? weights(p) : Vec3(0);
        // Height is added to both coordinates so that the texture also changes going up a wall.
        // From x and z alone, a vertical edge would have one texture coordinate along its whole
        // length.
        v.uv = Vec2(p.x, p.z) / uvScale + Vec2(p.y * 0.37f / uvScale);
        mesh.vertices.push_back(v);
    }
    /// One face; its normal is turned to point along `outward` (the winding decides culling).
    void Face(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& color, const Vec3& outward) {
        // The cross product is left unnormalised: its length is twice the triangle's area, which
        // serves the size test, and the direction test needs its sign alone.
        const Vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, n) < 1e-14f) return;  // collapsed (a hull's keel, a cone's tip): nothing to draw
        Vertex(a, color);
        // Swapping b and c reverses the winding, so callers may list corners in either order. When
        // outward is exactly perpendicular to the normal, the given order is kept.
        if (glm::dot(n, outward) >= 0) {
            Vertex(b, color);
            Vertex(c, color);
        } else {
            Vertex(c, color);
            Vertex(b, color);
        }
    }
    /// A face whose outside is away from `center`.
    void FaceOut(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& color, const Vec3& center) {
        // Outside is taken as the direction from center to the face's centroid. This holds for
        // shapes that bulge around center; a face of a hollow or dented shape could be turned
        // inward.
        Face(a, b, c, color, (a + b + c) / 3.0f - center);
    }
    // The corners must follow the outline (a, b, c, d), because the quad is split along a-c.
    // Clockwise or anticlockwise does not matter, as each half is oriented separately.
    void QuadOut(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& color, const Vec3& center) {
        FaceOut(a, b, c, color, center);
        FaceOut(a, c, d, color, center);
    }
    /// A thin surface seen from both sides (fins, leaves, sails).
    void TwoSided(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& color) {
        // Adds the triangle twice in the same place, once for n and once for -n, so six vertices
        // go in. The second call takes the swapped branch in Face.
        const Vec3 n = glm::cross(b - a, c - a);
        Face(a, b, c, color, n);
        Face(a, b, c, color, -n);
    }
    void TwoSidedQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& color) {
        TwoSided(a, b, c, color);
        TwoSided(a, c, d, color);
    }

    // half holds half sizes, so Vec3(0.5) gives a one metre cube. The rotation turns the box about
    // its own center, and the default quaternion (w first) is the identity.
    void Box(const Vec3& center, const Vec3& half, const Vec3& color, const Quat& rot = Quat(1, 0, 0, 0)) {
        std::array<Vec3, 8> p;
        // The bits of i choose the corner's signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
        // is binary 101, so +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            p[static_cast<size_t>(i)] =
                center + rot * Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        // Each row walks round one side in outline order, as QuadOut needs: 0, 1, 3, 2 are the
        // four corners with bit 2 clear, the -z side. Numeric order 0, 1, 2, 3 would cross over
        // itself.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            QuadOut(p[static_cast<size_t>(f[0])], p[static_cast<size_t>(f[1])], p[static_cast<size_t>(f[2])],
                    p[static_cast<size_t>(f[3])], color, center);
    }
    void Octa(const Vec3& c, float r, const Vec3& color) {
        // The points come in opposite pairs. Taking one from each pair, x from 0-1, y from 2-3 and
        // z from 4-5, gives the 2 * 2 * 2 = 8 faces.
        const Vec3 axes[6] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
        for (int x = 0; x < 2; ++x)
            for (int y = 2; y < 4; ++y)
                for (int z = 4; z < 6; ++z) FaceOut(c + axes[x], c + axes[y], c + axes[z], color, c);
    }
    /// A cylinder (or a cone with rTop 0) along +y from `base`.
    void Cylinder(const Vec3& base, float height, float rBottom, float rTop, int segments,
                  const std::function<Vec3(int, float)>& color, bool caps = true) {
        // The middle of the axis is the inside point for the caps: the bottom cap's centroid lies
        // below it and the top cap's above, so they face down and up.
        const Vec3 mid = base + Vec3(0, height * 0.5f, 0);
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2 * Math::Pi * i / segments, a1 = 2 * Math::Pi * (i + 1) / segments;
            const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            const Vec3 b0 = base + d0 * rBottom, b1 = base + d1 * rBottom;
            const Vec3 t0 = base + Vec3(0, height, 0) + d0 * rTop, t1 = base + Vec3(0, height, 0) + d1 * rTop;
            // The callback gets the segment index and a height: 0 for the bottom cap, 0.5 for the
            // whole side and 1 for the top cap. No other heights are passed, so a gradient along
            // the side is not possible here.
            const Vec3 col = color(i, 0.5f);
            const Vec3 axisPoint = base + Vec3(0, height * 0.5f, 0);
            FaceOut(b0, b1, t1, col, axisPoint);
            // With rTop 0 the points t0 and t1 are both the tip, so one triangle per segment
            // closes the side and no top cap is needed.
            if (rTop > 0) FaceOut(b0, t1, t0, col, axisPoint);
            if (caps) {
                FaceOut(base, b0, b1, color(i, 0), mid);
                if (rTop > 0) FaceOut(base + Vec3(0, height, 0), t0, t1, color(i, 1), mid);
            }
        }
    }

    /// A body of revolution along z: rings of `segments` points, closed by a point at each end.
    struct Ring {
        // rx and ry are the half width and half height of the ring, and y lifts its centre, which
        // lets a body's axis curve up or down along z.
        float z, rx, ry, y = 0;
    };
    // Rings run from tail to nose in rising z, and at least one is needed because the ends use
    // front() and back(). The color callback gets a face's centroid and side, its height above the
    // axis relative to the ring: about -1 at the belly, 0 on the flank and 1 on the back.
    void Lathe(const std::vector<Ring>& rings, int segments, Vec3 tail, Vec3 nose,
               const std::function<Vec3(const Vec3& centroid, float side)>& color, float twist = 0) {
        auto point = [&](const Ring& r, int j, int ringIndex) {
            // Odd rings are turned by twist times half a segment. With 12 segments and twist 1
            // that is 15 degrees, so the corners of neighbouring rings are staggered instead of
            // lined up in rows.
            const float a = 2 * Math::Pi * j / segments + twist * static_cast<float>(ringIndex % 2) * Math::Pi / segments;
            return Vec3(r.rx * std::cos(a), r.y + r.ry * std::sin(a), r.z);
        };
        for (size_t i = 0; i + 1 < rings.size(); ++i)
            for (int j = 0; j < segments; ++j) {
                const Vec3 a = point(rings[i], j, static_cast<int>(i)), b = point(rings[i], j + 1, static_cast<int>(i));
                const Vec3 c = point(rings[i + 1], j + 1, static_cast<int>(i + 1)),
                           d = point(rings[i + 1], j, static_cast<int>(i + 1));
                // The inside point sits on the body's axis, halfway between the two rings in z, so
                // that a face is judged mainly by which way it looks across the body.
                const Vec3 axis(0, (rings[i].y + rings[i + 1].y) * 0.5f, (a.z + c.z) * 0.5f);
                const Vec3 centroid = (a + b + c + d) * 0.25f;
                // side is measured against the rear ring's ry, so it can pass 1 where the body
                // widens toward the front. The lower bound keeps a ring of zero height from
                // dividing by zero.
                const Vec3 col = color(centroid, (centroid.y - axis.y) / std::max(rings[i].ry, 1e-3f));
                FaceOut(a, b, c, col, axis);
                FaceOut(a, c, d, col, axis);
            }
        const Ring& first = rings.front();
        const Ring& last = rings.back();
        for (int j = 0; j < segments; ++j) {
            const Vec3 a = point(first, j, 0), b = point(first, j + 1, 0);
            const Vec3 ca = (a + b + tail) / 3.0f;
            // The inside point lies 1 cm into the body from the ring. Even an end point level with
            // its ring would then give a cap that faces outward.
            FaceOut(a, b, tail, color(ca, (ca.y - first.y) / std::max(first.ry, 1e-3f)), Vec3(0, first.y, first.z + 0.01f));
            // The index is passed on for its parity: the cap must apply the same twist as the last
            // band did, or its corners would miss the ring.
            const int li = static_cast<int>(rings.size()) - 1;
            const Vec3 c = point(last, j, li), d = point(last, j + 1, li);
            const Vec3 cn = (c + d + nose) / 3.0f;
            FaceOut(c, d, nose, color(cn, (cn.y - last.y) / std::max(last.ry, 1e-3f)), Vec3(0, last.y, last.z - 0.01f));
        }
    }

    /// A sphere from a subdivided octahedron, each point moved by `radius(direction)`.
    void Blob(const Vec3& center, int subdivisions, const std::function<float(const Vec3&)>& radius,
              const std::function<Vec3(const Vec3& dir)>& color, const Vec3& squash = Vec3(1)) {
        // The start is the eight faces of an octahedron, held as unit directions from the centre.
        // Position, radius and squash are applied at the end, so subdivision works on a plain unit
        // sphere.
        std::vector<std::array<Vec3, 3>> tris = {
            {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},  {Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1)},
            {Vec3(-1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, 1)}, {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
            {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1)}, {Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, -1)},
            {Vec3(-1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, -1)}, {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)}};
        // Each pass splits a triangle into four, so the counts are 8, 32 and 128 for 0, 1 and 2
        // subdivisions.
        for (int s = 0; s < subdivisions; ++s) {
            std::vector<std::array<Vec3, 3>> next;
            for (const auto& t : tris) {
                // Normalising pushes the edge midpoints out to the unit sphere. Without it, the
                // new points would stay in the flat faces and more subdivisions would not make the
                // shape rounder.
                const Vec3 ab = glm::normalize(t[0] + t[1]), bc = glm::normalize(t[1] + t[2]), ca = glm::normalize(t[2] + t[0]);
                next.push_back({t[0], ab, ca});
                next.push_back({ab, t[1], bc});
                next.push_back({ca, bc, t[2]});
                next.push_back({ab, bc, ca});
            }
            tris = std::move(next);
        }
        // Faces that share a corner call radius with the same direction, so a radius that depends
        // on nothing but its argument leaves no cracks. squash is applied per axis: with radius 1
        // its components are the half axes of an ellipsoid.
        auto place = [&](const Vec3& d) { return center + d * radius(d) * squash; };
        for (const auto& t : tris) {
            // The colour is chosen from the face's direction on the unit sphere, before radius and
            // squash, so thresholds on dir mean the same for flat and tall shapes.
            const Vec3 dir = glm::normalize(t[0] + t[1] + t[2]);
            FaceOut(place(t[0]), place(t[1]), place(t[2]), color(dir), center);
        }
    }

    // Moves the vertices out, so call it last and do not add to the builder afterwards.
    Mesh Take() { return std::move(mesh); }
};

// Noise --------------------------------------------------------------------------------------------

float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps on overflow, where signed would be undefined, and negative
    // coordinates convert to valid values too. Equal inputs give equal results, so meshes come out
    // the same each time they are built.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2147483647u;
    // The shifts carry high bits down into the low ones, which matters because the result is taken
    // from the low 24 bits.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly. The result runs from 0 to 1 with both ends possible.
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth value noise between 0 and 1: hashed values at the four surrounding whole-number points
// are blended, first along x and then along y.
float Noise(float x, float y, int seed) {
    // floor is needed for negative input: x = -0.3 gives cell -1 and fraction 0.7, whereas a bare
    // cast would give cell 0 and fraction -0.3, outside the blend range.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    // The curve is flat at 0 and 1, so the slope does not jump where cells meet. A fraction of
    // 0.25 becomes 0.0625 * 2.5 = 0.156.
    const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed), c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return Math::LerpUnclamped(Math::LerpUnclamped(a, b, u), Math::LerpUnclamped(c, d, u), v);
}

// Scales brightness by up to half of amount either way: 0.06 gives factors from 0.97 to 1.03. The
// hue is kept because all channels get the same factor.
Vec3 Jitter(const Vec3& color, const Vec3& p, float amount, int seed) {
    // The position is sorted into cells, about 14 cm wide in x, and faces whose centroids share a
    // cell get the same shade. Height is folded into the second coordinate so that faces above one
    // another can differ.
    const float n = Hash(static_cast<int>(std::floor(p.x * 7.1f)), static_cast<int>(std::floor(p.z * 5.3f + p.y * 3.7f)), seed);
    return color * (1.0f + (n - 0.5f) * amount);
}

// Sea life -----------------------------------------------------------------------------------------

// Countershaded: a dark slate back and fins over a belly that is white only underneath, so that
// the shark reads against the bright surface from below and tail-on at water level.
const Vec3 kSharkTop = Rgb(56, 68, 84), kSharkFin = Rgb(46, 58, 72), kSharkBelly = Rgb(228, 228, 220);

// In this mesh the x part of the deform weight is the tail's sway and the y part is the jaw's
// drop. Parts built while weights is empty stay fixed to the body.
Mesh Shark() {
    Builder b;
    // The tail half sways; the sway grows toward the tail tip.
    b.weights = [](const Vec3& p) {
        // t is 0 from z 0.35 forward and reaches 1 at z -1.55, the tail point. Halfway, at z -0.6,
        // the weight is 0.55 * 0.25 = 0.14. The clamp gives the fin tips behind the tail point the
        // same 0.55, so they move with it.
        const float t = Math::Clamp01((0.35f - p.z) / 1.9f);
        return Vec3(0.55f * t * t, 0, 0);
    };
    const std::vector<Builder::Ring> body = {
        {-1.45f, 0.04f, 0.07f, 0.02f}, {-1.15f, 0.09f, 0.14f, 0.02f}, {-0.7f, 0.19f, 0.26f, 0.01f},
        {-0.2f, 0.29f, 0.36f, 0.0f},   {0.3f, 0.31f, 0.36f, 0.01f},   {0.75f, 0.26f, 0.27f, 0.05f},
        {1.05f, 0.19f, 0.19f, 0.08f},  {1.3f, 0.11f, 0.11f, 0.08f}};
    b.Lathe(body, 10, Vec3(0, 0.02f, -1.55f), Vec3(0, 0.06f, 1.52f), [](const Vec3& c, float side) {
        // Belly below a third of the way down the flank, back above (SmoothStep eases from, to, t).
        const float t = Math::SmoothStep(0, 1, (side + 0.75f) / 0.45f);
        return Jitter(glm::mix(kSharkBelly, kSharkTop, t), c, 0.06f, 3);
    });
    // Caudal fin: a tall upper lobe and a shorter lower one.
    const Vec3 root(0, 0.02f, -1.4f);
    b.TwoSided(root, Vec3(0, 0.72f, -2.0f), Vec3(0, 0.1f, -1.62f), kSharkFin);
    b.TwoSided(root, Vec3(0, 0.1f, -1.62f), Vec3(0, -0.42f, -1.85f), kSharkFin);
    b.TwoSided(Vec3(0, 0.1f, -1.62f), Vec3(0, 0.72f, -2.0f), Vec3(0, 0.3f, -1.78f), kSharkFin * 0.92f);
    b.weights = nullptr;
    // Dorsal fin, second dorsal, pectorals and pelvics.
    b.TwoSided(Vec3(0, 0.33f, 0.3f), Vec3(0, 0.36f, -0.25f), Vec3(0, 0.95f, -0.35f), kSharkFin);
    // This is the same curve as the body's. The small rear fins must keep to it, or they would
    // part from the flank as the tail sways.
    b.weights = [](const Vec3& p) { return Vec3(0.55f * std::pow(Math::Clamp01((0.35f - p.z) / 1.9f), 2.0f), 0, 0); };
    b.TwoSided(Vec3(0, 0.14f, -0.95f), Vec3(0, 0.12f, -1.15f), Vec3(0, 0.3f, -1.2f), kSharkFin);
    b.TwoSided(Vec3(0.08f, -0.12f, -0.75f), Vec3(0.06f, -0.1f, -0.95f), Vec3(0.2f, -0.3f, -1.0f), kSharkFin);
    b.TwoSided(Vec3(-0.08f, -0.12f, -0.75f), Vec3(-0.06f, -0.1f, -0.95f), Vec3(-0.2f, -0.3f, -1.0f), kSharkFin);
    b.weights = nullptr;
    // s mirrors the parts to both sides. Mirroring reverses the winding, which Face corrects, so
    // the same corner order serves left and right.
    for (float s : {1.0f, -1.0f}) {
        b.TwoSided(Vec3(0.24f * s, -0.18f, 0.55f), Vec3(0.22f * s, -0.2f, 0.15f), Vec3(0.85f * s, -0.42f, -0.05f), kSharkFin);
        // Eyes and gill slits.
        b.Octa(Vec3(0.165f * s, 0.14f, 1.08f), 0.035f, Rgb(18, 20, 24));
        for (int g = 0; g < 3; ++g) {
            const float z = 0.62f - 0.08f * static_cast<float>(g);
            b.TwoSided(Vec3(0.285f * s, 0.08f, z), Vec3(0.3f * s, -0.1f, z - 0.02f), Vec3(0.3f * s, -0.1f, z - 0.04f),
                       kSharkTop * 0.7f);
        }
    }
    // Mouth: the inside shows when the lower jaw drops.
    const Vec3 gum = Rgb(140, 52, 62), tooth = Rgb(246, 244, 236);
    // The roof of the mouth and the upper teeth are added with no weights, so they hold still
    // while the lower jaw moves away from them.
    b.TwoSidedQuad(Vec3(-0.2f, -0.1f, 0.78f), Vec3(0.2f, -0.1f, 0.78f), Vec3(0.08f, -0.02f, 1.36f),
                   Vec3(-0.08f, -0.02f, 1.36f), gum);
    for (int i = 0; i < 7; ++i) {
        // t runs from 0 at the back to 1 at the front. The row narrows from x 0.19 to 0.08 while z
        // goes from 0.82 to 1.32, following the snout.
        const float t = static_cast<float>(i) / 6.0f;
        for (float s : {1.0f, -1.0f}) {
            const float x = (0.19f - 0.11f * t) * s, z = 0.82f + 0.5f * t;
            b.TwoSided(Vec3(x, -0.08f + 0.05f * t, z - 0.03f), Vec3(x, -0.08f + 0.05f * t, z + 0.03f),
                       Vec3(x * 0.95f, -0.15f + 0.05f * t, z), tooth);
        }
    }
    // Lower jaw: hinged at the back of the mouth, it drops most at the front.
    b.weights = [](const Vec3& p) { return Vec3(0, 0.42f * Math::Clamp01((p.z - 0.72f) / 0.62f), 0); };
    // The jaw's weight is 0 up to z 0.72, just ahead of its rear point at 0.7, and reaches 0.42 at
    // its tip, z 1.34. Halfway, at z 1.03, it is 0.21. Lengthening the jaw means changing that
    // range as well.
    const std::vector<Builder::Ring> jaw = {{0.74f, 0.22f, 0.07f, -0.17f}, {1.0f, 0.16f, 0.05f, -0.12f}, {1.25f, 0.07f, 0.03f, -0.07f}};
    b.Lathe(jaw, 8, Vec3(0, -0.17f, 0.7f), Vec3(0, -0.06f, 1.34f), [](const Vec3& c, float) { return Jitter(kSharkBelly, c, 0.04f, 5); });
    // The lower teeth are added under the jaw's weight and so drop with it. They start 2 cm ahead
    // of the upper row, which keeps the two rows from meeting tip to tip.
    for (int i = 0; i < 6; ++i) {
        const float t = static_cast<float>(i) / 5.0f;
        for (float s : {1.0f, -1.0f}) {
            const float x = (0.17f - 0.1f * t) * s, z = 0.84f + 0.42f * t, y = -0.12f + 0.04f * t;
            b.TwoSided(Vec3(x, y, z - 0.025f), Vec3(x, y, z + 0.025f), Vec3(x * 0.95f, y + 0.06f, z), tooth);
        }
    }
    Mesh mesh = b.Take();
    // rim belongs to the mesh as a whole, not to its vertices. The other builders here leave it at
    // the default.
    mesh.rim = 0.55f;
    return mesh;
}

struct FishLook {
    float length, height, width;
    Vec3 top, belly, fin;
    Vec3 stripe;  // zero: no stripes
    int stripes;
};

Mesh Fish(const FishLook& look) {
    Builder b;
    const float L = look.length;
    b.weights = [L](const Vec3& p) {
        // The range scales with the fish: no sway from 0.15 L forward, full sway from -0.5 L back.
        // For L = 0.32 the largest weight is 0.22 * 0.32 = 0.07.
        const float t = Math::Clamp01((0.15f * L - p.z) / (0.65f * L));
        return Vec3(0.22f * L * t * t, 0, 0);
    };
    const float h = look.height, w = look.width;
    const std::vector<Builder::Ring> rings = {{-0.42f * L, 0.12f * w, 0.16f * h, 0},
                                              {-0.25f * L, 0.55f * w, 0.62f * h, 0},
                                              {0.0f, w, h, 0.02f * h},
                                              {0.22f * L, 0.8f * w, 0.8f * h, 0.03f * h},
                                              {0.38f * L, 0.4f * w, 0.42f * h, 0.02f * h}};
    b.Lathe(rings, 8, Vec3(0, 0, -0.45f * L), Vec3(0, 0, 0.5f * L), [&](const Vec3& c, float side) {
        Vec3 col = glm::mix(look.belly, look.top, Math::SmoothStep(-0.5f, 0.3f, side));
        if (look.stripes > 0) {
            // band counts stripe periods from the tail end, and the first 0.28 of a period is
            // striped. With 3 stripes, a face centred at -0.125 L gives 0.375 * 3 = 1.125,
            // fraction 0.125, striped; one at 0.3 L gives 2.4 and keeps its colour. The test is
            // per face, so stripe edges follow the rings.
            const float band = (c.z / L + 0.5f) * static_cast<float>(look.stripes);
            if (std::fmod(band, 1.0f) < 0.28f && c.z > -0.3f * L) col = look.stripe;
        }
        return col;
    });
    // Tail fin, dorsal and belly fins.
    b.TwoSided(Vec3(0, 0, -0.4f * L), Vec3(0, 0.55f * h, -0.62f * L), Vec3(0, 0, -0.52f * L), look.fin);
    b.TwoSided(Vec3(0, 0, -0.4f * L), Vec3(0, 0, -0.52f * L), Vec3(0, -0.55f * h, -0.62f * L), look.fin);
    b.TwoSided(Vec3(0, 0.9f * h, 0.1f * L), Vec3(0, 0.6f * h, -0.28f * L), Vec3(0, 1.45f * h, -0.15f * L), look.fin);
    b.TwoSided(Vec3(0, -0.85f * h, 0.0f), Vec3(0, -0.5f * h, -0.25f * L), Vec3(0, -1.2f * h, -0.2f * L), look.fin);
    b.weights = nullptr;
    for (float s : {1.0f, -1.0f}) {
        // The constant 4 mm keeps eyes visible on small fish: a height of 0.09 gives a radius of
        // 12 mm instead of 8.
        b.Octa(Vec3(0.58f * w * s, 0.2f * h, 0.3f * L), 0.09f * h + 0.004f, Rgb(20, 20, 26));
        b.TwoSided(Vec3(0.7f * w * s, -0.2f * h, 0.12f * L), Vec3(0.7f * w * s, -0.35f * h, 0.02f * L),
                   Vec3(1.8f * w * s, -0.5f * h, -0.06f * L), look.fin);
    }
    return b.Take();
}

Mesh FishReef() {
    return Fish({0.32f, 0.09f, 0.04f, Rgb(240, 128, 40), Rgb(250, 170, 80), Rgb(236, 110, 30), Rgb(250, 248, 240), 3});
}
Mesh FishTang() {
    return Fish({0.3f, 0.11f, 0.03f, Rgb(36, 80, 190), Rgb(70, 120, 210), Rgb(246, 204, 50), Vec3(0), 0});
}
Mesh FishTuna() {
    return Fish({0.9f, 0.14f, 0.11f, Rgb(40, 62, 96), Rgb(206, 214, 220), Rgb(226, 190, 60), Vec3(0), 0});
}

Mesh Boss() {
    // A giant squid: a long mantle with fins, a head with glowing eyes and writhing arms forward.
    Builder b;
    const Vec3 skin = Rgb(122, 30, 44), pale = Rgb(190, 96, 96), dark = Rgb(70, 18, 34);
    // The mantle's sway is 0 from z -1 forward and grows evenly to 0.35 at z -5. The front of the
    // mantle therefore stays joined to the head, which has no weights.
    b.weights = [](const Vec3& p) { return Vec3(0.35f * Math::Clamp01((-1.0f - p.z) / 4.0f), 0, 0); };
    const std::vector<Builder::Ring> mantle = {{-5.0f, 0.15f, 0.15f, 0}, {-4.2f, 0.7f, 0.7f, 0}, {-2.8f, 1.15f, 1.1f, 0},
                                               {-1.2f, 1.3f, 1.25f, 0},  {0.0f, 1.2f, 1.15f, 0},  {0.6f, 0.95f, 0.9f, 0}};
    b.Lathe(mantle, 12, Vec3(0, 0, -5.4f), Vec3(0, 0, 0.8f), [&](const Vec3& c, float side) {
        return Jitter(glm::mix(pale, skin, Math::SmoothStep(-0.6f, 0.4f, side)), c, 0.16f, 11);
    }, 1.0f);
    for (float s : {1.0f, -1.0f}) {
        b.TwoSided(Vec3(0.5f * s, 0, -3.9f), Vec3(0.3f * s, 0, -5.3f), Vec3(2.4f * s, 0.1f, -5.0f), dark);
        b.TwoSided(Vec3(0.5f * s, 0, -3.9f), Vec3(2.4f * s, 0.1f, -5.0f), Vec3(1.2f * s, 0.05f, -3.6f), skin);
    }
    b.weights = nullptr;
    // Head and eyes.
    b.Blob(Vec3(0, 0, 1.3f), 1, [](const Vec3&) { return 1.0f; }, [&](const Vec3& d) { return d.y > -0.2f ? skin : pale; },
           Vec3(1.0f, 0.85f, 0.9f));
    for (float s : {1.0f, -1.0f}) {
        b.Blob(Vec3(0.82f * s, 0.25f, 1.45f), 1, [](const Vec3&) { return 0.34f; },
               [](const Vec3&) { return Rgb(255, 214, 70); });
        // The pupil is centred just inside the eyeball's surface, at x 1.1 against 0.82 + 0.34 =
        // 1.16, and its outer point at 1.23 sticks out far enough to be seen.
        b.Octa(Vec3(1.1f * s, 0.25f, 1.5f), 0.13f, Rgb(14, 10, 12));
    }
    // Eight arms and two long tentacles: tapering boxes chained forward, writhing more at the tips.
    for (int arm = 0; arm < 10; ++arm) {
        const bool tentacle = arm >= 8;
        // The eight arms are spread 45 degrees apart around the z axis. The two tentacles lie 0.3
        // rad above the horizontal, mirrored left and right.
        const float angle = tentacle ? (arm == 8 ? 0.3f : Math::Pi - 0.3f) : 2 * Math::Pi * static_cast<float>(arm) / 8.0f;
        const Vec3 dir(std::cos(angle), std::sin(angle), 0);
        const int segs = tentacle ? 9 : 6;
        const float segLen = tentacle ? 1.0f : 0.8f;
        const float sign = (arm % 2) ? 1.0f : -1.0f;
        // The function refers to this pass's local tentacle, so it is usable only within the loop
        // body. Anything added after the loop needs new weights first. sign makes neighbouring
        // arms move opposite ways along z.
        b.weights = [&, sign](const Vec3& p) {
            // The divisor is close to the limb's length, so t reaches 1 near its tip: arms end
            // around z 6.7 with t full at 6.8, tentacles at 10.9 with t full at 10.8.
            const float t = Math::Clamp01((p.z - 1.8f) / (tentacle ? 9.0f : 5.0f));
            return Vec3(1.2f * t * t, 0, 0.9f * t * sign);
        };
        Vec3 at = Vec3(0, 0, 1.9f) + dir * 0.55f;
        float r = tentacle ? 0.16f : 0.26f;
        for (int s = 0; s < segs; ++s) {
            const float spread = tentacle ? 0.08f : 0.22f;
            // The drop grows with each segment, which bends the limb downward in a curve: an arm's
            // six steps add up to 0.06 * 15 = 0.9 m, a tentacle's nine to 2.16 m.
            const Vec3 next = at + Vec3(0, 0, segLen) + dir * spread + Vec3(0, -0.06f * static_cast<float>(s), 0);
            const Vec3 mid = (at + next) * 0.5f;
            const Quat rot = Math::LookRotation(next - at, Math::Up);
            // The half length is 0.55 of segLen instead of 0.5, so each box is a tenth longer than
            // the forward step and helps cover the joints where the limb bends.
            b.Box(mid, Vec3(r, r, segLen * 0.55f), s % 2 ? skin : Jitter(skin, mid, 0.3f, arm), rot);
            // The sucker sits on the segment's own underside, because the offset is turned by the
            // same rotation as the box. Tentacles carry them on the last two segments alone.
            if (!tentacle || s >= segs - 2) b.Octa(mid + Quat(rot) * Vec3(0, -r, 0), r * 0.45f, pale);
            at = next;
            // An arm shrinks by 0.82 per segment, from 0.26 to about 0.096 at its last box. A
            // tentacle shrinks by 0.95 until its last two segments and so stays slender but nearly
            // even.
            r *= tentacle && s < segs - 2 ? 0.95f : 0.82f;
        }
        // at is now the end of the chain. The club is added inside the loop so that it takes this
        // tentacle's weights and swings with its tip.
        if (tentacle) b.Blob(at, 0, [](const Vec3&) { return 0.45f; }, [&](const Vec3&) { return dark; }, Vec3(0.6f, 0.5f, 1.4f));
    }
    return b.Take();
}

Mesh Turtle() {
    Builder b;
    const Vec3 shellA = Rgb(110, 92, 52), shellB = Rgb(78, 98, 56), skin = Rgb(132, 148, 96), belly = Rgb(210, 196, 140);
    // The smaller radius below makes the underside flatter: 0.6 * 0.22 = 0.13 m deep against 0.22
    // m above. Points exactly on the equator keep the full radius, so the rim stays wide.
    b.Blob(Vec3(0, 0, 0), 1, [](const Vec3& d) { return d.y < 0 ? 0.6f : 1.0f; },
           [&](const Vec3& d) {
               if (d.y < -0.05f) return belly;
               // Splits the shell into sectors of 60 degrees around the vertical. An angle of 0.5
               // rad gives (0.5 + 3.14) / 1.05 = 3.48, so sector 3.
               const int plate = static_cast<int>(std::floor((std::atan2(d.z, d.x) + Math::Pi) / (Math::Pi / 3)));
               // Sectors alternate in colour, and near the top the count shifts by one, so each
               // crown plate contrasts with the one below it: sector 3 is shellA on the flank and
               // shellB on top.
               return (plate + (d.y > 0.7f ? 1 : 0)) % 2 ? shellA : shellB;
           },
           Vec3(0.48f, 0.22f, 0.6f));
    b.Blob(Vec3(0, 0.02f, 0.72f), 1, [](const Vec3&) { return 1.0f; }, [&](const Vec3&) { return skin; }, Vec3(0.13f, 0.11f, 0.17f));
    for (float s : {1.0f, -1.0f}) {
        b.Octa(Vec3(0.09f * s, 0.07f, 0.8f), 0.025f, Rgb(16, 16, 16));
        // Front flippers stroke, the rear ones paddle gently.
        b.weights = [s](const Vec3& p) { return Vec3(0, 0, 0.35f * Math::Clamp01((std::abs(p.x) - 0.3f) / 0.5f) * s); };
        // The weight grows from the root to the tip: 0.035 at x 0.35 and the full 0.35 from x 0.8
        // outward. Multiplying by s moves the left and right flippers in opposite directions along
        // z.
        b.TwoSided(Vec3(0.35f * s, -0.02f, 0.35f), Vec3(0.38f * s, -0.02f, 0.12f), Vec3(0.95f * s, -0.06f, -0.05f), skin);
        b.TwoSided(Vec3(0.35f * s, -0.02f, 0.35f), Vec3(0.95f * s, -0.06f, -0.05f), Vec3(0.8f * s, -0.05f, 0.2f), skin * 0.9f);
        // The minus sign sets the rear flipper against the front one on the same side, with a
        // weight less than a third as large.
        b.weights = [s](const Vec3& p) { return Vec3(0, 0, -0.1f * Math::Clamp01((std::abs(p.x) - 0.2f) / 0.3f) * s); };
        b.TwoSided(Vec3(0.25f * s, -0.04f, -0.42f), Vec3(0.12f * s, -0.04f, -0.55f), Vec3(0.45f * s, -0.06f, -0.68f), skin);
        b.weights = nullptr;
    }
    b.TwoSided(Vec3(0.04f, -0.02f, -0.55f), Vec3(-0.04f, -0.02f, -0.55f), Vec3(0, -0.03f, -0.75f), skin);
    return b.Take();
}

// People and boats ---------------------------------------------------------------------------------

Mesh Swimmer() {
    // Swimming prone along +z at the surface, about 1.7 m long.
    Builder b;
    const Vec3 skinTone = Rgb(226, 176, 138), suit = Rgb(214, 62, 70), hair = Rgb(60, 40, 30), cap = Rgb(246, 196, 40);
    // Torso, hips, neck and head are added before any weights are set, so they stay rigid and the
    // limbs move against them.
    b.Box(Vec3(0, 0, 0.15f), Vec3(0.19f, 0.11f, 0.3f), suit);
    b.Box(Vec3(0, -0.01f, -0.23f), Vec3(0.17f, 0.1f, 0.12f), suit * 0.85f);
    b.Box(Vec3(0, 0.01f, 0.5f), Vec3(0.06f, 0.06f, 0.06f), skinTone);
    b.Blob(Vec3(0, 0.04f, 0.66f), 1, [](const Vec3&) { return 1.0f; },
           [&](const Vec3& d) { return d.y > 0.1f || d.z < -0.3f ? cap : skinTone; }, Vec3(0.11f, 0.12f, 0.13f));
    b.Octa(Vec3(0, 0.12f, 0.56f), 0.05f, hair);
    for (float s : {1.0f, -1.0f}) {
        // Arms reach forward and stroke in turn; legs flutter in turn.
        b.weights = [s](const Vec3& p) { return Vec3(0, 0, 0.35f * s * Math::Clamp01((p.z - 0.35f) / 0.6f)); };
        // Arm weights start at z 0.35, about where this box begins, and are full from z 0.95. The
        // shoulder end stays in place while the hand, around z 1.0, travels furthest.
        b.Box(Vec3(0.2f * s, 0.02f, 0.62f), Vec3(0.045f, 0.045f, 0.28f), skinTone, Math::Euler(0, -8 * s, 0));
        b.Box(Vec3(0.24f * s, 0.02f, 1.0f), Vec3(0.04f, 0.03f, 0.12f), skinTone * 0.95f);
        // The sign is opposite to that of the arm on the same side, so arm and leg move in
        // opposite directions. The weight starts at z -0.3, close to the hip, and is full at
        // -1.05.
        b.weights = [s](const Vec3& p) { return Vec3(0, 0, -0.2f * s * Math::Clamp01((-0.3f - p.z) / 0.75f)); };
        b.Box(Vec3(0.09f * s, -0.02f, -0.65f), Vec3(0.07f, 0.06f, 0.32f), skinTone);
        b.Box(Vec3(0.09f * s, -0.04f, -1.02f), Vec3(0.05f, 0.02f, 0.09f), skinTone * 0.9f);
        b.weights = nullptr;
    }
    return b.Take();
}

// Maps a place on the hull to a position, so the planking, deck, transom and broken edge can share
// it and fit together when given the same length, beam and depth. z must stay within half the
// length either way: beyond the bow, narrow turns negative and the two sides would swap.
Vec3 HullPoint(float z, float t, float side, float length, float beam, float depth) {
    // t: 0 keel .. 1 gunwale; the bow narrows to a point, the stern is a transom.
    const float u = (z / length) + 0.5f;  // 0 stern .. 1 bow
    // Both branches give 1 at u 0.6, so the outline has no step. At the bow it falls to 0 and the
    // sides meet; at the stern it is 0.91. The test also keeps a negative base out of pow, which
    // has no real result for this exponent.
    const float narrow = u > 0.6f ? 1.0f - std::pow((u - 0.6f) / 0.4f, 1.6f) : 1.0f - 0.15f * (0.6f - u);
    // The square root makes the section round instead of V-shaped: a quarter of the way up from
    // the keel, the hull already has half its width.
    const float x = side * beam * 0.5f * narrow * std::sqrt(t);
    // The keel rises toward the bow, to 0.6 of depth, and the gunwale is lifted over the last
    // fifth of the length, by 0.2 * 1.5 = 0.3 m at the tip. Elsewhere the gunwale is at y 0.
    const float y = -depth * (1 - t) * (0.6f + 0.4f * narrow) + (u > 0.8f ? (u - 0.8f) * 1.5f * t : 0);
    return Vec3(x, y, z);
}

// Builds just the outer skin, open at the top and at both ends of zFrom to zTo. The shape is still
// computed from the full length, so a shorter range gives a hull cut off there, not a smaller one.
void Hull(Builder& b, float length, float beam, float depth, Vec3 top, Vec3 stripe, Vec3 bottom, float zFrom, float zTo) {
    const int rows = 10, cols = 4;
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < cols; ++k)
            for (float s : {1.0f, -1.0f}) {
                const float z0 = glm::mix(zFrom, zTo, static_cast<float>(i) / rows), z1 = glm::mix(zFrom, zTo, static_cast<float>(i + 1) / rows);
                const float t0 = static_cast<float>(k) / cols, t1 = static_cast<float>(k + 1) / cols;
                const Vec3 a = HullPoint(z0, t0, s, length, beam, depth), bb = HullPoint(z1, t0, s, length, beam, depth);
                const Vec3 c = HullPoint(z1, t1, s, length, beam, depth), d = HullPoint(z0, t1, s, length, beam, depth);
                // Colours go by strip from the keel up: two of bottom, one of stripe, and top
                // along the gunwale.
                const Vec3 col = k == cols - 1 ? top : (k == cols - 2 ? stripe : bottom);
                // One fixed direction per side is enough, because the planks face sideways and
                // partly down. No inside point would serve as simply for this open shape.
                const Vec3 outward(s, -0.3f, 0);
                b.Face(a, bb, c, col, outward);
                b.Face(a, c, d, col, outward);
            }
}

Mesh Boat() {
    Builder b;
    const float L = 6.5f, B = 2.3f, D = 1.0f;
    const Vec3 white = Rgb(236, 234, 226), red = Rgb(186, 50, 46), navy = Rgb(40, 56, 84), deck = Rgb(160, 118, 76);
    Hull(b, L, B, D, white, navy, red, -L * 0.5f, L * 0.5f);
    // Deck, transom, cabin with windows, mast and flag.
    for (int i = 0; i < 10; ++i) {
        // The deck is laid at t 0.92, a little under the gunwale, which leaves a low rim of about
        // 8 cm amidships. It uses the same ten steps as the hull, so its edges follow the
        // planking.
        const float z0 = -L * 0.5f + L * static_cast<float>(i) / 10, z1 = -L * 0.5f + L * static_cast<float>(i + 1) / 10;
        const Vec3 a = HullPoint(z0, 0.92f, 1, L, B, D), bb = HullPoint(z1, 0.92f, 1, L, B, D);
        const Vec3 c = HullPoint(z1, 0.92f, -1, L, B, D), d = HullPoint(z0, 0.92f, -1, L, B, D);
        b.Face(a, bb, c, i % 2 ? deck : deck * 0.9f, Math::Up);
        b.Face(a, c, d, i % 2 ? deck : deck * 0.9f, Math::Up);
    }
    {
        const float z = -L * 0.5f;
        for (int k = 0; k < 4; ++k) {
            const float t0 = k / 4.0f, t1 = (k + 1) / 4.0f;
            b.Face(HullPoint(z, t0, 1, L, B, D), HullPoint(z, t1, 1, L, B, D), HullPoint(z, t1, -1, L, B, D), white * 0.9f, -Math::Forward);
            // At k 0 both lower corners are the keel point, so this triangle has no area and Face
            // drops it.
            b.Face(HullPoint(z, t0, 1, L, B, D), HullPoint(z, t1, -1, L, B, D), HullPoint(z, t0, -1, L, B, D), white * 0.9f, -Math::Forward);
        }
    }
    b.Box(Vec3(0, 0.55f, -0.6f), Vec3(0.75f, 0.5f, 1.0f), white);
    // The roof overlaps the top of the cabin by 1 cm, so no gap shows, and it extends past the
    // walls on all sides.
    b.Box(Vec3(0, 1.1f, -0.7f), Vec3(0.85f, 0.06f, 1.15f), navy);
    // The pane's outer face is at x 0.78, 3 cm outside the cabin wall at 0.75. In the same plane
    // the two surfaces would flicker.
    for (float s : {1.0f, -1.0f}) b.Box(Vec3(0.76f * s, 0.7f, -0.4f), Vec3(0.02f, 0.16f, 0.55f), Rgb(120, 170, 200));
    b.Box(Vec3(0, 0.7f, 0.41f), Vec3(0.6f, 0.18f, 0.02f), Rgb(120, 170, 200));
    b.Cylinder(Vec3(0, 1.1f, -0.9f), 2.2f, 0.05f, 0.04f, 6, [](int, float) { return Rgb(90, 90, 96); });
    b.TwoSided(Vec3(0, 3.2f, -0.9f), Vec3(0, 2.8f, -0.9f), Vec3(0, 3.0f, -1.6f), red);
    return b.Take();
}

const Vec3 kWreckWood = Rgb(98, 82, 62), kWreckPaint = Rgb(150, 146, 132), kWreckRust = Rgb(122, 66, 44);

Mesh WreckHull() {
    // The boat's broken stern half, weathered.
    Builder b;
    const float L = 6.5f, B = 2.3f, D = 1.0f;
    // The hull stops at z 0.2, and the same L, B and D as in Boat keep the wreck's shape matching
    // the boat it came from.
    Hull(b, L, B, D, kWreckPaint, Rgb(60, 62, 66), kWreckRust, -L * 0.5f, 0.2f);
    for (int k = 0; k < 5; ++k) {
        // z alternates between 0.2, where the hull ends, and 0.45, which gives the break a jagged
        // edge instead of a flat wall.
        const float z = 0.2f + 0.25f * static_cast<float>(k % 2);
        const float t0 = k / 5.0f, t1 = (k + 1) / 5.0f;
        b.TwoSided(HullPoint(0.2f, t0, 1, L, B, D), HullPoint(z, t1, 1, L, B, D), HullPoint(0.2f, t1, -1, L, B, D), kWreckWood);
        b.TwoSided(HullPoint(0.2f, t0, 1, L, B, D), HullPoint(0.2f, t1, -1, L, B, D), HullPoint(z, t0, -1, L, B, D), kWreckWood * 0.8f);
    }
    b.Box(Vec3(0.1f, 0.4f, -0.9f), Vec3(0.7f, 0.35f, 0.7f), kWreckPaint * 0.85f, Math::Euler(0, 0, 12));
    return b.Take();
}

Mesh WreckPlank() {
    Builder b;
    b.Box(Vec3(0), Vec3(0.12f, 0.03f, 0.9f), kWreckWood, Math::Euler(0, 0, 4));
    b.Box(Vec3(0.27f, 0.0f, 0.1f), Vec3(0.12f, 0.03f, 0.7f), kWreckWood * 0.85f, Math::Euler(0, 6, -3));
    b.Box(Vec3(0.1f, 0.05f, 0.2f), Vec3(0.35f, 0.02f, 0.05f), kWreckWood * 0.7f);
    return b.Take();
}

Mesh WreckMast() {
    Builder b;
    // The colour alternates by segment index, which draws long streaks down the mast.
    b.Cylinder(Vec3(0), 2.0f, 0.06f, 0.045f, 6, [](int i, float) { return i % 2 ? Rgb(90, 88, 90) : Rgb(74, 72, 76); });
    b.TwoSided(Vec3(0, 1.95f, 0), Vec3(0, 1.65f, 0), Vec3(0.03f, 1.7f, -0.45f), kWreckRust * 0.9f);
    return b.Take();
}

// Scenery ------------------------------------------------------------------------------------------

Mesh Rock(int seed, const Vec3& squash) {
    Builder b;
    const Vec3 stone = Rgb(110, 104, 98), moss = Rgb(84, 112, 70), dark = Rgb(80, 76, 74);
    // The radius varies between 0.75 and 1.25. The centre is raised by a quarter of squash.y, so
    // the bottom lies 0.5 to 1 times squash.y below y 0, and a rock placed at ground level sits
    // partly buried.
    b.Blob(Vec3(0, 0.25f * squash.y, 0), 1,
           [seed](const Vec3& d) { return 0.75f + 0.5f * Noise(d.x * 2.1f + 5, d.z * 2.1f + d.y * 1.7f + 3, seed); },
           [&](const Vec3& d) {
               const float n = Hash(static_cast<int>(d.x * 40), static_cast<int>(d.z * 40 + d.y * 13), seed);
               // With one subdivision, just the four faces around the top point have d.y above 0.8
               // (about 0.92), so moss stays on the crown, and n leaves some of those bare. At n
               // 0.5 the colour is 30 percent stone.
               if (d.y > 0.8f && n > 0.35f) return glm::mix(moss, stone, n * 0.6f);
               return glm::mix(stone, dark, n * 0.6f);
           },
           squash);
    return b.Take();
}

Mesh Kelp() {
    // A stalk of ribbon-like blades, 4 m tall; it sways more toward the top.
    Builder b;
    b.weights = [](const Vec3& p) {
        // The weight is 0 at the base, so the plant stays rooted. The sideways part is quadratic
        // and the z part linear, which makes the stalk curve as it sways.
        const float t = Math::Clamp01(p.y / 4.0f);
        return Vec3(0.8f * t * t, 0, 0.3f * t);
    };
    const Vec3 low = Rgb(96, 100, 38), high = Rgb(150, 150, 52);
    const int steps = 9;
    for (int i = 0; i < steps; ++i) {
        const float y0 = 4.0f * i / steps, y1 = 4.0f * (i + 1) / steps;
        // The end of one step uses the same formula as the start of the next, so the wavering
        // stalk has no breaks.
        const float x0 = 0.12f * std::sin(static_cast<float>(i) * 1.3f), x1 = 0.12f * std::sin(static_cast<float>(i + 1) * 1.3f);
        const Vec3 col = glm::mix(low, high, static_cast<float>(i) / steps);
        b.TwoSidedQuad(Vec3(x0 - 0.03f, y0, 0), Vec3(x0 + 0.03f, y0, 0), Vec3(x1 + 0.03f, y1, 0), Vec3(x1 - 0.03f, y1, 0), col * 0.8f);
        const float side = (i % 2) ? 1.0f : -1.0f;
        const Vec3 root(x0, (y0 + y1) * 0.5f, 0);
        // This triangle and the next share the edge from root to the outer point and together make
        // one folded blade. Change that point in both.
        b.TwoSided(root, root + Vec3(0.42f * side, 0.45f, 0.08f * side), root + Vec3(0.1f * side, 0.6f, -0.06f), col);
        b.TwoSided(root, root + Vec3(0.3f * side, 0.15f, 0.18f), root + Vec3(0.42f * side, 0.45f, 0.08f * side), col * 0.9f);
    }
    return b.Take();
}

Mesh Coral() {
    Builder b;
    const Vec3 pink = Rgb(232, 112, 120), orange = Rgb(240, 150, 80);
    b.weights = [](const Vec3& p) { return Vec3(0.05f * Math::Clamp01(p.y), 0, 0); };
    for (int i = 0; i < 7; ++i) {
        // Each stem turns a further 2.4 rad, about 137.5 degrees, so the seven stems spread around
        // the centre without lining up.
        const float a = static_cast<float>(i) * 2.4f;
        const float r = 0.12f + 0.08f * static_cast<float>(i % 3);
        const Vec3 base(r * std::cos(a), 0, r * std::sin(a));
        // The heights follow the pattern 0.45, 0.95, 0.7 over three stems, out of step with the
        // radius, so the outermost stems are not the tallest.
        const float h = 0.45f + 0.25f * static_cast<float>((i * 5) % 3);
        // Without caps, the callback is called with t 0.5 alone, so each stem has a single colour,
        // 30 percent of the way to the pale tint.
        b.Cylinder(base, h, 0.07f, 0.025f, 5, [&](int, float t) { return glm::mix(i % 2 ? pink : orange, Rgb(250, 220, 200), t * 0.6f); }, false);
    }
    return b.Take();
}

Mesh Buoy() {
    Builder b;
    const Vec3 red = Rgb(210, 58, 46), white = Rgb(240, 238, 230);
    // The sections are stacked so that each starts at the height and radius where the one below
    // ends: 0.45 at y 0, 0.4 at 0.4, 0.3 at 0.75. Changing one means changing its neighbour.
    b.Cylinder(Vec3(0, -0.5f, 0), 0.5f, 0.35f, 0.45f, 10, [&](int, float) { return red * 0.85f; });
    b.Cylinder(Vec3(0, 0, 0), 0.4f, 0.45f, 0.4f, 10, [&](int, float) { return white; });
    b.Cylinder(Vec3(0, 0.4f, 0), 0.35f, 0.4f, 0.3f, 10, [&](int, float) { return red; });
    b.Cylinder(Vec3(0, 0.75f, 0), 0.35f, 0.3f, 0.0f, 10, [&](int, float) { return white; });
    b.Cylinder(Vec3(0, 1.1f, 0), 0.5f, 0.03f, 0.03f, 5, [&](int, float) { return Rgb(60, 60, 64); });
    b.Octa(Vec3(0, 1.65f, 0), 0.08f, Rgb(255, 230, 120));
    return b.Take();
}

// The dunes stay within 1.35 m and the hills within 1.75 m of zero, so the result lies between
// -3.1 and 3.1. SeaFloor uses it for both shape and shade.
float FloorHeight(float x, float z) {
    const float dunes = 0.9f * std::sin(x * 0.09f + 0.4f) * std::cos(z * 0.07f) + 0.45f * std::sin((x + z) * 0.21f);
    const float hills = 3.5f * (Noise(x * 0.025f + 10, z * 0.025f + 3, 7) - 0.5f);
    return dunes + hills;
}

Mesh SeaFloor() {
    // 240 m square around the origin, with dunes; a little deeper toward the edges.
    Builder b;
    b.uvScale = 6;
    const int cells = 56;
    const float size = 240, step = size / cells;
    const Vec3 sand = Rgb(218, 196, 150), sandDark = Rgb(176, 156, 118), weed = Rgb(150, 152, 104);
    auto at = [&](int i, int k) {
        const float x = -size / 2 + step * static_cast<float>(i), z = -size / 2 + step * static_cast<float>(k);
        // edge is 0 at the centre and 1 anywhere on the square's border. Its square lowers the
        // floor by 1.5 m halfway out and by 6 m at the border.
        const float edge = std::max(std::abs(x), std::abs(z)) / (size / 2);
        return Vec3(x, FloorHeight(x, z) - 6.0f * edge * edge, z);
    };
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < cells; ++k) {
            // Neighbouring cells compute their shared corners from the same indices, so the
            // surface closes without cracks. a and c form the diagonal, and p below picks the
            // third corner of each half.
            const Vec3 a = at(i, k), c = at(i + 1, k + 1), bb = at(i + 1, k), d = at(i, k + 1);
            for (int half = 0; half < 2; ++half) {
                const Vec3 p = half ? d : bb;
                const Vec3 centroid = (a + c + p) / 3.0f;
                // Crests are light and troughs dark, with the limits reached near 1.43 m either
                // way. The drop toward the edges is left out, so the outer floor is not darkened
                // by it.
                const float shade = Math::Clamp01(0.5f + 0.35f * FloorHeight(centroid.x, centroid.z));
                Vec3 col = glm::mix(sandDark, sand, shade);
                // k * 2 + half gives the two halves of a cell separate hash values. About 7
                // percent of the triangles get the weed tint.
                if (Hash(i, k * 2 + half, 19) > 0.93f) col = glm::mix(col, weed, 0.5f);
                b.Face(a, p, c, Jitter(col, centroid, 0.08f, 23), Math::Up);
            }
        }
    return b.Take();
}

// Water planes and primitives ----------------------------------------------------------------------

Mesh WaterPlane(const Vec3& deep, const Vec3& light, const Vec3& facing) {
    Builder b;
    b.uvScale = 12;
    const int cells = 48;
    const float size = 600, step = size / cells;
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < cells; ++k) {
            const float x0 = -size / 2 + step * static_cast<float>(i), z0 = -size / 2 + step * static_cast<float>(k);
            const Vec3 a(x0, 0, z0), bb(x0 + step, 0, z0), c(x0 + step, 0, z0 + step), d(x0, 0, z0 + step);
            // One colour over the plane: the renderer's ripples give the variation, and a colour
            // per triangle would show the grid's 12 m cells as facets.
            const Vec3 col = glm::mix(deep, light, 0.18f);
            // facing alone decides the side that the plane is seen from, as Face turns each
            // triangle to match it.
            b.Face(a, bb, c, col, facing);
            b.Face(a, c, d, col, facing);
        }
    return b.Take();
}
Mesh WaterAbove() { return WaterPlane(Rgb(22, 92, 122), Rgb(44, 134, 150), Math::Up); }
// The lit underside of the surface: the same grid turned downward, in paler colours than the top.
Mesh WaterBelow() { return WaterPlane(Rgb(120, 196, 204), Rgb(176, 228, 228), -Math::Up); }

Mesh Cube() {
    Builder b;
    b.Box(Vec3(0), Vec3(0.5f), Vec3(1));
    return b.Take();
}
Mesh Sphere() {
    Builder b;
    // Radius 0.5 gives a sphere one metre across, the same size as Cube, in 128 triangles. White
    // leaves any tint to the user of the mesh.
    b.Blob(Vec3(0), 2, [](const Vec3&) { return 0.5f; }, [](const Vec3&) { return Vec3(1); });
    return b.Take();
}
Mesh Quad() {
    Builder b;
    // The inside point lies below the square, which makes this single-sided unit quad face up.
    b.QuadOut(Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(1), Vec3(0, -1, 0));
    return b.Take();
}

// The table pairs names with builder functions; no mesh is built until one is called, and each
// call builds it anew. The rock lambdas capture nothing, so they can stand beside plain functions
// in a constexpr table. Their seeds and squash values make the three rocks differ.
constexpr Entry kEntries[] = {
    {"Shark", Shark},
    {"Fish", FishReef},
    {"FishTang", FishTang},
    {"FishTuna", FishTuna},
    {"Boss", Boss},
    {"Turtle", Turtle},
    {"Swimmer", Swimmer},
    {"Boat", Boat},
    {"WreckHull", WreckHull},
    {"WreckPlank", WreckPlank},
    {"WreckMast", WreckMast},
    {"Rock", [] { return Rock(1, Vec3(1.0f, 0.8f, 1.1f)); }},
    {"RockTall", [] { return Rock(2, Vec3(0.8f, 1.7f, 0.9f)); }},
    {"RockFlat", [] { return Rock(3, Vec3(1.4f, 0.45f, 1.2f)); }},
    {"Kelp", Kelp},
    {"Coral", Coral},
    {"Buoy", Buoy},
    {"SeaFloor", SeaFloor},
    {"WaterAbove", WaterAbove},
    {"WaterBelow", WaterBelow},
    {"Cube", Cube},
    {"Sphere", Sphere},
    {"Quad", Quad},
};

}  // namespace

// The span points at a constant table that lives as long as the program, so callers may keep it.
std::span<const Entry> Entries() { return kEntries; }

}  // namespace tf::artkit
