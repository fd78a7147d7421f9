#!/usr/bin/env python3
"""Writes the gameplay scene, its prefabs and the level intro timelines.

    python3 scripts/gameplay_scene.py            # rewrites the files below in the source tree
    python3 scripts/gameplay_scene.py --out DIR  # writes them under DIR instead, in the tree's layout

Outputs (checked in; edit this script, not them, and run it again):
    assets/scenes/GamePlay.json
    assets/prefabs/{AudioManager,AdsFacade,Shark,ReefFish,TangFish,Tuna,Swimmer,EnemyBoat,Boss}.json
    assets/timelines/Level{1,2,3,4}Intro.json

The layout is described in docs/levels.md. Everything random here comes from a fixed seed, so a
run with no edits reproduces the files byte for byte.
"""

import json
import math
import os
import random
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

WATER_Y = 0.0      # the surface (EnvironmentHandler.WaterBase)
FLOOR_Y = -16.0    # the sea floor mesh's origin
ARENA = 56.0       # the invisible rim stands at +-ARENA on x and z
SHARK_SURFACE = -0.15  # PlayerMovement.waterOffset.y: the shark's back breaks the surface


def r3(v):
    return [round(float(x), 3) for x in v]


# Scene-file helpers ---------------------------------------------------------------------------

def obj(id, name=None, parent=None, pos=None, rot=None, scale=None, active=True, comps=None):
    o = {"id": id}
    if name and name != id:
        o["name"] = name
    if parent:
        o["parent"] = parent
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else r3([scale] * 3)
    if not active:
        o["active"] = False
    if comps:
        o["components"] = comps
    return o


def prefab(id, name, parent=None, pos=None, rot=None, active=True, overrides=None):
    o = {"id": id, "prefab": name}
    if parent:
        o["parent"] = parent
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if not active:
        o["active"] = False
    if overrides:
        o["overrides"] = overrides
    return o


def mesh(name, color=(1, 1, 1, 1), sway=None, **material):
    m = {"color": list(color)}
    m.update(material)
    r = {"type": "MeshRenderer", "mesh": "mesh:" + name, "material": m}
    if sway:
        r["swaySpeed"], r["swayAmount"] = sway
    return r


def write_json(path, doc):
    """One object per line: diffs stay readable and the files stay small."""
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if "objects" in doc:
        body = ",\n".join("  " + json.dumps(o, separators=(", ", ": ")) for o in doc["objects"])
        text = '{"objects": [\n' + body + "\n]}\n"
    else:
        text = json.dumps(doc, indent=1) + "\n"
    with open(full, "w") as f:
        f.write(text)


# UI helpers -----------------------------------------------------------------------------------

PANEL = [0.03, 0.09, 0.16, 0.88]
BUTTON = [0.13, 0.5, 0.66, 1]
ACCENT = [0.95, 0.55, 0.2, 1]
POPUP_BACK = [0.02, 0.04, 0.08, 0.78]
POPUP_TEXT = [1, 0.86, 0.42, 1]
WHITE = [1, 1, 1, 1]


def rect(anchor_min, anchor_max, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"type": "UiTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def at(anchor, pos, size, pivot=None):
    return rect(anchor, anchor, pivot or anchor, pos, size)


def fill():
    return rect((0, 0), (1, 1))


def clear_of_ads(layout):
    """`layout` laid out above the screen's reserved area (the banner's), as every control is."""
    return dict(layout, avoidReserved=True)


def text(id, parent, label, size=24, align="middleCenter", color=WHITE, layout=None):
    return obj(id, parent=parent, comps=[layout or fill(),
                                          {"type": "Text", "text": label, "fontSize": size, "color": color,
                                           "alignment": align}])


def button(id, parent, label, layout, clicks=None, color=BUTTON, size=24, extra=None, keys=None):
    b = {"type": "Button", "targetGraphic": "@%s.Image" % id}
    if clicks is not None:
        b["onClick"] = clicks
    if keys:
        b["keys"] = keys
    comps = [layout, {"type": "Image", "sprite": "rounded", "color": color}, b] + (extra or [])
    return [obj(id, parent=parent, comps=comps), text(id + "Label", id, label, size)]


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


UI = "@gameplay.UIManager"

# Desktop bindings. Of the buttons bound to a key, the one enabled last takes it, so Escape pauses
# in play and resumes on the pause panel.
BOOST_KEYS = ["Space", "LeftShift", "RightShift", "PadLeftTrigger", "PadRightShoulder"]
ATTACK_KEYS = ["F", "MouseLeft", "PadX", "PadRightTrigger"]
PAUSE_KEYS = ["Escape", "PadStart"]
CONFIRM_KEYS = ["Enter", "PadA"]


# The sea floor, matching the art kit's SeaFloor mesh -------------------------------------------

def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def u32(x):
    return x & 0xFFFFFFFF


def art_hash(x, y, seed):
    h = u32(u32(x) * 374761393 + u32(y) * 668265263 + u32(seed) * 2147483647)
    h = u32((h ^ (h >> 13)) * 1274126177)
    h ^= h >> 16
    return (h & 0xFFFFFF) / float(0xFFFFFF)


def art_noise(x, y, seed):
    xi, yi = math.floor(x), math.floor(y)
    fx, fy = x - xi, y - yi
    u, v = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = art_hash(xi, yi, seed), art_hash(xi + 1, yi, seed)
    c, d = art_hash(xi, yi + 1, seed), art_hash(xi + 1, yi + 1, seed)
    ab = a + (b - a) * u
    cd = c + (d - c) * u
    return ab + (cd - ab) * v


def floor_height(x, z):
    """Local height of the SeaFloor mesh at (x, z): dunes, hills, a little deeper toward its edges."""
    dunes = 0.9 * math.sin(x * 0.09 + 0.4) * math.cos(z * 0.07) + 0.45 * math.sin((x + z) * 0.21)
    hills = 3.5 * (art_noise(x * 0.025 + 10, z * 0.025 + 3, 7) - 0.5)
    size = 240.0
    edge = max(abs(x), abs(z)) / (size / 2)
    return dunes + hills - 6.0 * edge * edge


def floor_collider():
    """The mesh's own grid (56 cells over 240 m) over the arena, split along the same diagonal."""
    cells, size = 56, 240.0
    step = size / cells
    lo = int(math.floor((size / 2 - ARENA - 8) / step))
    hi = cells - lo
    verts, index = [], {}
    for i in range(lo, hi + 1):
        for k in range(lo, hi + 1):
            x, z = -size / 2 + step * i, -size / 2 + step * k
            index[(i, k)] = len(verts)
            verts.append(r3([x, floor_height(x, z), z]))
    tris = []
    for i in range(lo, hi):
        for k in range(lo, hi):
            a, b, c, d = index[(i, k)], index[(i + 1, k)], index[(i + 1, k + 1)], index[(i, k + 1)]
            tris += [a, b, c, a, c, d]
    return verts, tris


def ground(x, z):
    return FLOOR_Y + floor_height(x, z)


# Scenery --------------------------------------------------------------------------------------

ROCKS = {
    # mesh: the collider that wraps it at scale 1 (fitted to the art kit's vertices), so neither the
    # shark nor the orbit camera ends up inside the rock's picture
    "Rock": {"type": "BoxCollider", "size": [2.09, 1.75, 2.45], "center": [-0.1, 0.27, 0.11]},
    "RockTall": {"type": "CapsuleCollider", "radius": 1.11, "height": 3.83, "center": [0, 0.27, 0]},
    "RockFlat": {"type": "BoxCollider", "size": [2.91, 0.79, 2.1], "center": [-0.07, 0.08, -0.11]},
}


def buoy(id, parent, pos):
    # The collider wraps the whole mesh (float, cone and mast): the orbit camera pulls in in front
    # of what it hits, so a buoy between it and the shark never fills the view. Upright sides that
    # reach below the shark: a shark at the surface slides round a buoy, never under it.
    return obj(id, "Buoy", parent, pos, comps=[
        mesh("Buoy"), {"type": "BoxCollider", "size": [1.0, 3.4, 1.0], "center": [0, 0.07, 0]}])


def rock(id, parent, kind, x, z, scale, yaw, sink=0.3):
    return obj(id, kind, parent, [x, ground(x, z) - sink * scale, z], [0, yaw, 0], scale,
               comps=[mesh(kind), dict(ROCKS[kind])])


def reef(rng):
    """Mode 0's shared content: the sunlit reef (rim rocks, inner rocks, kelp and coral)."""
    out = [obj("mode0", "Reef", active=False),
           obj("mode0Ground", "SeaFloor", "mode0", [0, FLOOR_Y, 0], comps=[mesh("SeaFloor", texture="Sand")])]
    # The rim: tall rocks along the invisible walls; the largest break the surface.
    n = 0
    for side in range(4):
        for t in range(-5, 6):
            along = t * 11.0 + rng.uniform(-2.5, 2.5)
            off = ARENA + rng.uniform(-1.5, 3.0)
            x, z = [(along, off), (off, along), (-along, -off), (-off, -along)][side]
            big = rng.random() < 0.3
            kind = "RockTall" if big or rng.random() < 0.5 else "Rock"
            scale = rng.uniform(9.5, 12.5) if big else rng.uniform(5.0, 8.0)
            out.append(rock("rim%d" % n, "mode0", kind, x, z, scale, rng.uniform(0, 360)))
            n += 1
    # Inner rocks: cover to hunt around, and things that block the camera.
    inner = [(-22, 14, "RockTall", 3.2), (18, 20, "Rock", 3.6), (26, -12, "RockTall", 2.8), (-28, -18, "Rock", 4.2),
             (6, -26, "RockFlat", 3.0), (-8, 30, "RockFlat", 3.4), (34, 34, "Rock", 3.0), (-36, 36, "RockTall", 3.5),
             (0, 8, "Rock", 2.4), (-14, -4, "RockFlat", 2.6), (12, -4, "RockTall", 2.2), (38, 2, "RockFlat", 3.2)]
    for i, (x, z, kind, s) in enumerate(inner):
        out.append(rock("rock%d" % i, "mode0", kind, x, z, s, rng.uniform(0, 360)))
    # Kelp forests in patches; coral heads around the inner rocks.
    patches = [(-20, 10, 7), (16, 24, 6), (-30, -22, 6), (24, -16, 5), (-4, 34, 5), (30, 30, 4)]
    k = 0
    for (cx, cz, count) in patches:
        for _ in range(count):
            x, z = cx + rng.uniform(-5, 5), cz + rng.uniform(-5, 5)
            out.append(obj("kelp%d" % k, "Kelp", "mode0", [x, ground(x, z) - 0.2, z], [0, rng.uniform(0, 360), 0],
                           [1, rng.uniform(1.4, 2.6), 1],
                           comps=[mesh("Kelp", sway=(round(rng.uniform(0.25, 0.45), 2), 0.5))]))
            k += 1
    for i in range(16):
        x, z = inner[i % len(inner)][0] + rng.uniform(-6, 6), inner[i % len(inner)][1] + rng.uniform(-6, 6)
        out.append(obj("coral%d" % i, "Coral", "mode0", [x, ground(x, z) + 0.3, z], [0, rng.uniform(0, 360), 0],
                       rng.uniform(1.2, 2.2), comps=[mesh("Coral")]))
    # Old wreck on the sand: set dressing, not the enemy boat.
    for i, (m, p, y) in enumerate([("WreckHull", (-30, 6), 30), ("WreckMast", (-26, 9), 80), ("WreckPlank", (-33, 3), 10)]):
        out.append(obj("oldWreck%d" % i, m, "mode0", [p[0], ground(*p) + 0.4, p[1]], [0, y, 0],
                       comps=[mesh(m)]))
    out.append(buoy("buoy0", "mode0", [-44, WATER_Y, -22]))
    out.append(buoy("buoy1", "mode0", [42, WATER_Y, -30]))
    return out


# Prefabs --------------------------------------------------------------------------------------
# A prefab is one creature (its root carries the behaviour the level scripts refer to); routes are
# waypoint objects of the scene, handed to each instance through its overrides.

def route_objects(name, parent, origin, yaw, points):
    """A route's waypoints under one holder, placed and turned as a whole; returns objects and refs."""
    out = [obj(name, name, parent, origin, [0, yaw, 0])]
    out += [obj("%s_wp%d" % (name, i), parent=name, pos=p) for i, p in enumerate(points)]
    return out, ["@%s_wp%d.Transform" % (name, i) for i in range(len(points))]


def ring(rx, rz, n, y=0.0, wobble=0.0, phase=0.0):
    return [[rx * math.cos(2 * math.pi * i / n + phase), y + wobble * math.sin(4 * math.pi * i / n),
             rz * math.sin(2 * math.pi * i / n + phase)] for i in range(n)]


def figure_eight(rx, rz, n, y=0.0, wobble=0.0):
    return [[rx * math.sin(2 * math.pi * i / n), y + wobble * math.cos(2 * math.pi * i / n),
             rz * math.sin(4 * math.pi * i / n)] for i in range(n)]


def fish_prefab(name, look, scale, speed, radius):
    write_json("prefabs/%s.json" % name, {"objects": [obj("fish", look, scale=scale, comps=[
        mesh(look, sway=(2.5, 0.6)),
        {"type": "SphereCollider", "isTrigger": True, "radius": radius},
        {"type": "FishAI", "moveSpeed": speed, "rotSpeed": 4, "preWarm": True}])]})


def kill_sound(id, parent, clip, volume, pitch=1, active=False):
    """An answer to a kill: an inactive holder whose source plays when the creature sets it loose."""
    return obj(id, "Kill sound", parent, active=active, comps=[
        {"type": "AudioSource", "clip": "clip:" + clip, "playOnEnable": True, "volume": volume, "pitch": pitch,
         "spatialBlend": 0.6, "maxDistance": 60},
        {"type": "AddSourceInLibrary"}])


def swimmer_prefab():
    write_json("prefabs/Swimmer.json", {"objects": [
        obj("swimmer", "Swimmer", comps=[
            mesh("Swimmer"),
            {"type": "Animator", "controller": "animator:Swimmer"},
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.65, "center": [0, 0, 0.2]},
            {"type": "HumanAI", "moveSpeed": 1.2, "fleeSpeed": 4.2, "rotSpeed": 3, "detectRadius": 14,
             "killSound": "@killSound"}]),
        obj("splash", "Splash", "swimmer", pos=[0, 0.1, 0.3], rot=[-90, 0, 0], comps=[{
            "type": "ParticleSystem", "looping": True, "playOnEnable": True, "maxParticles": 40, "emissionRate": 14,
            "startLifetime": 0.6, "startSpeed": 1.6, "startSize": 0.12, "endSize": 0.04,
            "startColor": [0.95, 0.98, 1, 0.9], "endColor": [0.9, 0.95, 1, 0], "gravity": [0, -6, 0],
            "simulationSpace": "world", "shape": "cone", "radius": 0.3, "coneAngle": 35}]),
        # A splash and a cry: the swimmer itself vanishes at once.
        kill_sound("killSound", "swimmer", "SwimmerSplash", 0.9),
        kill_sound("killCry", "killSound", "SwimmerCry", 0.75, active=True),
    ]})


def boat_prefab():
    write_json("prefabs/EnemyBoat.json", {"objects": [
        obj("boat", "EnemyBoat", comps=[
            mesh("Boat"),
            {"type": "BoxCollider", "isTrigger": True, "size": [2.6, 1.8, 6.8], "center": [0, -0.3, 0]},
            {"type": "BoatAI", "moveSpeed": 3, "fleeSpeed": 7.5, "rotSpeed": 1.0, "detectRadius": 18,
             "brokenPieces": "@wreck", "killSound": "@killSound"},
            {"type": "AudioSource", "clip": "clip:RadioWorking", "loop": True, "playOnEnable": True, "volume": 0.5,
             "spatialBlend": 1, "maxDistance": 40},
            {"type": "AddSourceInLibrary"}]),
        obj("wake", "Wake", "boat", pos=[0, 0, -3.2], rot=[0, 180, 0], comps=[{
            "type": "ParticleSystem", "looping": True, "playOnEnable": True, "maxParticles": 80, "emissionRate": 30,
            "startLifetime": 1.6, "startSpeed": 1.5, "startSize": 0.35, "endSize": 1.1,
            "startColor": [1, 1, 1, 0.8], "endColor": [0.9, 0.97, 1, 0], "simulationSpace": "world",
            "shape": "cone", "radius": 0.6, "coneAngle": 30}]),
        # The wreck rides with the boat until the boat dies; then it is set loose where it is.
        obj("wreck", "Wreck", "boat", active=False, comps=[
            {"type": "AudioSource", "clip": "clip:BoneFire", "loop": True, "playOnEnable": True, "volume": 0.8,
             "spatialBlend": 1, "maxDistance": 50},
            {"type": "AddSourceInLibrary"}]),
        obj("wreckHull", "Hull", "wreck", pos=[0, -0.3, -0.8], rot=[8, 0, 12], comps=[mesh("WreckHull")]),
        obj("wreckPlank0", "Plank", "wreck", pos=[1.6, 0, 1.5], rot=[0, 40, 5], comps=[mesh("WreckPlank")]),
        obj("wreckPlank1", "Plank", "wreck", pos=[-1.8, 0, 2.4], rot=[0, -70, -4], comps=[mesh("WreckPlank")]),
        obj("wreckMast", "Mast", "wreck", pos=[0.6, 0, 3.2], rot=[0, 0, 80], comps=[mesh("WreckMast")]),
        obj("wreckSmoke", "Smoke", "wreck", pos=[0, 0.5, -0.5], rot=[-90, 0, 0], comps=[{
            "type": "ParticleSystem", "looping": True, "playOnEnable": True, "maxParticles": 40, "emissionRate": 8,
            "startLifetime": 3.5, "startSpeed": 2.2, "startSize": 0.4, "endSize": 1.8,
            "startColor": [0.25, 0.23, 0.22, 0.45], "endColor": [0.5, 0.5, 0.52, 0], "simulationSpace": "world",
            "shape": "cone", "radius": 0.5, "coneAngle": 10}]),
        obj("wreckBurst", "Debris", "wreck", pos=[0, 0.3, 0], rot=[-90, 0, 0], comps=[{
            "type": "ParticleSystem", "looping": False, "playOnEnable": True, "duration": 1, "maxParticles": 60,
            "emissionRate": 0, "bursts": [{"time": 0, "count": 50}], "startLifetime": 1.4, "startSpeed": 7,
            "startSize": 0.3, "endSize": 0.1, "startColor": [1, 0.75, 0.3, 1], "endColor": [0.5, 0.3, 0.2, 0],
            "gravity": [0, -9, 0], "simulationSpace": "world", "shape": "cone", "radius": 0.5, "coneAngle": 50}]),
        kill_sound("killSound", "boat", "BoatCrunch", 1),
    ]})


def boss_prefab():
    write_json("prefabs/Boss.json", {"objects": [
        obj("boss", "Boss", comps=[
            mesh("Boss", sway=(0.6, 0.3)),
            {"type": "CapsuleCollider", "isTrigger": True, "radius": 2.2, "height": 9, "center": [0, 0, -1.5]},
            {"type": "BigBossAI", "moveSpeed": 5.5, "rotSpeed": 0.9, "detectRadius": 22, "killSound": "@killSound"},
            {"type": "AudioSource", "clip": "clip:LampHeadAwake", "loop": True, "playOnEnable": True, "volume": 0.6,
             "pitch": 0.45, "spatialBlend": 1, "maxDistance": 45},
            {"type": "AddSourceInLibrary"}]),
        obj("ink", "Ink", "boss", pos=[0, 0, -5], rot=[0, 180, 0], comps=[{
            "type": "ParticleSystem", "looping": True, "playOnEnable": True, "maxParticles": 60, "emissionRate": 8,
            "startLifetime": 3, "startSpeed": 0.6, "startSize": 0.6, "endSize": 2.2,
            "startColor": [0.08, 0.02, 0.08, 0.5], "endColor": [0.1, 0.05, 0.12, 0], "simulationSpace": "world",
            "shape": "sphere", "radius": 0.8}]),
        kill_sound("killSound", "boss", "BossHit", 1),
    ]})


def shark_prefab():
    objs = [
        obj("shark", "Shark", comps=[
            mesh("Shark"),
            {"type": "Animator", "controller": "animator:Shark"},
            {"type": "CharacterController", "radius": 0.55, "height": 1.1, "skinWidth": 0.05},
            {"type": "RigidBody", "isKinematic": True, "useGravity": False},
            {"type": "SharkAnimHandler"},
            {"type": "PlayerMovement", "sharkMouthDmg": "@mouth", "bubblesFx": "@bubbles.ParticleSystemX"}]),
        # The bite: active only during an attack, so its sound plays once per lunge.
        obj("mouth", "Mouth", "shark", pos=[0, 0, 1.7], active=False, comps=[
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.75},
            {"type": "SharkMouth"},
            {"type": "AudioSource", "clip": "clip:DecorSwing", "playOnEnable": True, "volume": 0.9, "pitch": 0.8},
            {"type": "ParticleSystem", "looping": False, "playOnEnable": True, "duration": 0.5, "maxParticles": 30,
             "emissionRate": 0, "bursts": [{"time": 0, "count": 24}], "startLifetime": 0.5, "startSpeed": 3,
             "startSize": 0.1, "endSize": 0.02, "startColor": [1, 1, 1, 0.9], "endColor": [0.8, 0.9, 1, 0],
             "simulationSpace": "world", "shape": "sphere", "radius": 0.3}]),
        obj("bubbles", "Bubbles", "shark", pos=[0, 0.1, -1.6], rot=[0, 180, 0], comps=[
            {"type": "ParticleSystemX", "allParticles": ["@bubbles.ParticleSystem", "@bubblesFine.ParticleSystem"]},
            {"type": "AudioSource", "clip": "clip:DecorFlee", "volume": 0.7, "pitch": 0.75},
            {"type": "ParticleSystem", "looping": False, "playOnEnable": False, "duration": 0.6, "maxParticles": 60,
             "emissionRate": 0, "bursts": [{"time": 0, "count": 40}], "startLifetime": 1.4, "startSpeed": 2.5,
             "startSize": 0.16, "endSize": 0.05, "startColor": [0.92, 0.97, 1, 0.85], "endColor": [0.85, 0.95, 1, 0],
             "gravity": [0, 2.5, 0], "simulationSpace": "world", "shape": "cone", "radius": 0.3, "coneAngle": 35}]),
        obj("bubblesFine", "Fine bubbles", "bubbles", comps=[
            {"type": "ParticleSystem", "looping": False, "playOnEnable": False, "duration": 0.8, "maxParticles": 80,
             "emissionRate": 90, "startLifetime": 1.0, "startSpeed": 1.2, "startSize": 0.06, "endSize": 0.02,
             "startColor": [1, 1, 1, 0.7], "endColor": [1, 1, 1, 0], "gravity": [0, 1.5, 0],
             "simulationSpace": "world", "shape": "sphere", "radius": 0.4}]),
    ]
    write_json("prefabs/Shark.json", {"objects": objs})


def facade_prefabs():
    write_json("prefabs/AudioManager.json", {"objects": [
        obj("audio", "AudioManager", comps=[{"type": "AudioManager", "SaveSettings": True}])]})
    write_json("prefabs/AdsFacade.json", {"objects": [
        obj("ads", "Ads", comps=[
            {"type": "AdmobMonetization", "TestAds": True,
             "ecpmAdmob": ["@tier0.EcpmBasedAdmob", "@tier1.EcpmBasedAdmob", "@tier2.EcpmBasedAdmob"]},
            {"type": "ZevraMonetization", "TestAds": True, "GameID": "desktop-test"},
            {"type": "CheckForAPI"},
            {"type": "MonetizationManager", "AdmobAds": "@ads.AdmobMonetization", "ZevraAds": "@ads.ZevraMonetization",
             "APICheck": "@ads.CheckForAPI", "SData": "data:ServerData"}]),
        obj("tier0", "Tier 0", "ads", comps=[{"type": "EcpmBasedAdmob", "SData": "data:ServerData"}]),
        obj("tier1", "Tier 1", "ads", comps=[{"type": "EcpmBasedAdmob", "SData": "data:ServerData"}]),
        obj("tier2", "Tier 2", "ads", comps=[{"type": "EcpmBasedAdmob", "SData": "data:ServerData"}]),
    ]})


# Timelines ------------------------------------------------------------------------------------

def timeline(name, keys, duration):
    track = {"name": "Camera", "type": "transform", "interpolation": "smooth",
             "keys": [{"time": t, "position": r3(p), "rotation": r3(r)} for (t, p, r) in keys]}
    write_json("timelines/%s.json" % name, {"duration": duration, "tracks": [track]})


def look_at(frm, to):
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


def shot(t, frm, to):
    return (t, frm, look_at(frm, to))


# The scene ------------------------------------------------------------------------------------

SPAWNS = {
    0: ([0, SHARK_SURFACE, -30], [0, 0, 0]),
    1: ([0, SHARK_SURFACE, -42], [0, 0, 0]),
    2: ([-38, SHARK_SURFACE, -38], [0, 45, 0]),
    3: ([0, SHARK_SURFACE, -46], [0, 0, 0]),
    4: ([0, -3, -44], [0, 0, 0]),
}

# Level 1's schools: (prefab, position, yaw). Routes differ by shape, depth and heading.
SCHOOLS = [("ReefSchool", [-14, -6, 6], 0), ("ReefSchool", [16, -9, 12], 70), ("TangSchool", [4, -5, 26], 20),
           ("TangSchool", [-22, -10, -14], 130), ("TunaPair", [8, -4, -12], 15)]
SCHOOL_KINDS = {
    "ReefSchool": {"prefab": "ReefFish", "count": 4, "route": ring(7, 5, 6, wobble=1.5)},
    "TangSchool": {"prefab": "TangFish", "count": 4, "route": figure_eight(9, 5, 8, wobble=1.2)},
    "TunaPair": {"prefab": "Tuna", "count": 2, "route": ring(18, 9, 8, wobble=2.5)},
}

# (centre of the route, heading, route radii)
SWIMMERS = [([-8, WATER_Y, -6], 0, 9, 6), ([20, WATER_Y, 8], 40, 8, 5), ([-22, WATER_Y, 22], 100, 10, 7),
            ([14, WATER_Y, -24], 200, 7, 7)]
BOAT_AT = ([0, WATER_Y, 4], 0)
BOSS_AT = ([0, 0, 10], 0)


def environment():
    look_above = {"UseFog": True, "UseGradient": False, "WaterPlane": "@waterAbove",
                  "FogColor": [0.72, 0.85, 0.92, 1], "CameraColor": [0.45, 0.65, 0.85, 1], "CameraFlag": "sky",
                  "FogDensity": 0.004}
    look_below = {"UseFog": True, "UseGradient": True, "WaterPlane": "@waterBelow",
                  "FogColor": [0.06, 0.34, 0.44, 1], "CameraColor": [0.06, 0.34, 0.44, 1], "CameraFlag": "solidColor",
                  "FogDensity": 0.026, "SkyColor": [0.55, 0.85, 0.88, 1], "EquatorColor": [0.22, 0.48, 0.55, 1],
                  "GroundColor": [0.1, 0.2, 0.24, 1]}
    verts, tris = floor_collider()
    walls = []
    for i, (p, s) in enumerate([([0, -6, ARENA + 1], [2 * ARENA + 4, 32, 2]), ([0, -6, -ARENA - 1], [2 * ARENA + 4, 32, 2]),
                                ([ARENA + 1, -6, 0], [2, 32, 2 * ARENA + 4]), ([-ARENA - 1, -6, 0], [2, 32, 2 * ARENA + 4])]):
        walls.append(obj("rim%s" % "NSEW"[i], "Rim", "arena", p, comps=[{"type": "BoxCollider", "size": s}]))
    return [
        obj("settings", "RenderSettings", comps=[{
            "type": "RenderSettings", "fog": True, "fogColor": look_above["FogColor"], "fogDensity": 0.004,
            "skyTopColor": [0.2, 0.46, 0.8, 1], "skyHorizonColor": [0.74, 0.87, 0.93, 1],
            "skyGroundColor": [0.14, 0.38, 0.48, 1], "sunSize": 0.035}]),
        obj("sun", "Sun", rot=[52, -35, 0], comps=[{"type": "Light", "color": [1, 0.96, 0.86, 1], "intensity": 1.1}]),
        obj("waterBase", "WaterBase", pos=[0, WATER_Y, 0]),
        obj("waterAbove", "WaterAbove", pos=[0, WATER_Y, 0], comps=[
            mesh("WaterAbove", [1, 1, 1, 0.86], transparent=True, waves=0.35)]),
        obj("waterBelow", "WaterBelow", pos=[0, WATER_Y, 0], active=False, comps=[
            mesh("WaterBelow", [1, 1, 1, 0.92], lit=False, transparent=True, doubleSided=True, waves=0.35)]),
        obj("environment", "Environment", comps=[{"type": "EnvironmentHandler", "WaterBase": "@waterBase.Transform",
                                                  "WaterLook": look_above, "SurfaceLook": look_below}]),
        obj("arena", "Arena"),
        # Every mode swims over this collider; each mode draws its own ground (reef() for mode 0),
        # so none pays for a floor hidden under another.
        obj("floor", "SeaFloor", "arena", [0, FLOOR_Y, 0], comps=[
            {"type": "MeshCollider", "vertices": verts, "triangles": tris}]),
    ] + walls


# Upright phones see at least this much across (the vertical angle widens for it).
MIN_ACROSS_DEGREES = 65


def cameras():
    return [
        obj("playerCam", "Player Camera", pos=SPAWNS[0][0], active=False, comps=[
            {"type": "Camera", "fieldOfView": 60, "minHorizontalFieldOfView": MIN_ACROSS_DEGREES,
             "near": 0.2, "far": 450, "clearMode": "sky"},
            {"type": "AudioListener"},
            {"type": "ThirdPersonOrbitCamBasic", "player": "@shark.Transform", "pivotOffset": [0, 1.1, 0],
             "camOffset": [0, 0, -5.5], "smooth": 8, "maxVerticalAngle": 30, "minVerticalAngle": -60,
             "touchPad": "@touchPad.TouchPad"},
            {"type": "CameraSurfaceDetection", "m_PlaySound": True}]),
        obj("timelineCam", "Timeline Camera", pos=[0, 12, -50], active=False, comps=[
            {"type": "Camera", "fieldOfView": 55, "minHorizontalFieldOfView": MIN_ACROSS_DEGREES,
             "near": 0.2, "far": 450, "clearMode": "sky"},
            {"type": "AudioListener"},
            {"type": "CameraSurfaceDetection", "m_PlaySound": True}]),
    ]


def player():
    return [
        prefab("shark", "Shark", pos=SPAWNS[0][0], active=False, overrides={"PlayerMovement": {
            "playerCamera": "@playerCam.Transform", "idleSpeed": 0.9, "sprintSpeed": 1.8,
            "sprintFOV": 80, "turnSmoothing": 8, "diveAngle": 25, "waterOffset": [0, SHARK_SURFACE, 0],
            "boostBtn": "@boostButton.TouchButton", "attackBtn": "@attackButton.TouchButton"}}),
    ]


def effects():
    """The blood cloud every eaten fish leaves, with its sound."""
    return [
        obj("bloodFx", "Blood", comps=[
            {"type": "ParticleSystemX", "allParticles": ["@bloodFx.ParticleSystem", "@bloodBits.ParticleSystem"]},
            # The gulp of a kill, played by the group with its particles.
            {"type": "AudioSource", "clip": "clip:DrinkWater", "volume": 1, "pitch": 0.7, "spatialBlend": 0.6,
             "maxDistance": 60},
            {"type": "ParticleSystem", "looping": False, "playOnEnable": False, "duration": 0.8, "maxParticles": 60,
             "emissionRate": 0, "bursts": [{"time": 0, "count": 36}], "startLifetime": 2.6, "startSpeed": 1.1,
             # Capped on screen: a kill right at the camera (every bite is) clouds a patch of the
             # view, never the whole of it.
             "startSize": 0.45, "endSize": 1.8, "startColor": [0.62, 0.04, 0.05, 0.8], "endColor": [0.4, 0.05, 0.08, 0],
             "simulationSpace": "world", "shape": "sphere", "radius": 0.4, "maxScreenSize": 0.1}]),
        obj("bloodBits", "Blood bits", "bloodFx", comps=[
            {"type": "ParticleSystem", "looping": False, "playOnEnable": False, "duration": 0.5, "maxParticles": 30,
             "emissionRate": 0, "bursts": [{"time": 0, "count": 20}], "startLifetime": 1.2, "startSpeed": 3.5,
             "startSize": 0.12, "endSize": 0.05, "startColor": [0.8, 0.1, 0.08, 1], "endColor": [0.5, 0.05, 0.05, 0],
             "gravity": [0, -2, 0], "simulationSpace": "world", "shape": "sphere", "radius": 0.2,
             "maxScreenSize": 0.04}]),
    ]


def hud():
    # HudLayout keeps the bottom group above the banner's area on every screen and hands the HUD
    # markers the pieces to keep off; the bottom elements' y offsets below are measured from the
    # banner's top edge.
    # CanvasFit grows the canvas on a dense screen until the smallest control (88 units: the pause
    # and skip buttons, the panels' buttons) is a thumb's 44 CSS px and the smallest text 12.
    out = [obj("hud", "HUD", comps=[{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                                    {"type": "CanvasFit"},
                                    {"type": "HudLayout", "objective": "@objectivePanel.UiTransform",
                                     "pause": "@pauseButton.UiTransform", "hint": "@padHint.UiTransform",
                                     "boost": "@boostButton.UiTransform", "bite": "@attackButton.UiTransform", "gap": 16},
                                    {"type": "ButtonLooks"}])]
    # Touch controls: the pad takes the whole screen under the two hold buttons.
    out.append(obj("controls", "ControlsUI", "hud", active=False, comps=[fill()]))
    out.append(obj("touchPad", "TouchPad", "controls", comps=[
        fill(), {"type": "Image", "color": [0, 0, 0, 0]},
        {"type": "TouchPad", "Sensitivity": 60, "mouseLook": True, "stickLook": True, "stickSpeed": 0.5}]))
    # The hint has a backing of its own: over sand or sky bare text cannot be read. It lets touches
    # through to the pad.
    out.append(obj("padHint", "Pad hint", "controls", comps=[
        at((0, 0), (40, 0), (280, 40)),
        {"type": "Image", "sprite": "rounded", "color": PANEL[:3] + [0.75], "raycastTarget": False},
        {"type": "Text", "text": "Drag to look and steer", "fontSize": 24, "color": [1, 1, 1, 0.95],
         "alignment": "middleCenter"}]))
    # Both on the bottom row, BITE in the corner: raised above BOOST, BITE stood on the squid's body
    # as the bot hunts it in the boss level (a fifth of the frames at 1280x720).
    for (id, label, pos, size, color, keys) in [
            ("boostButton", "BOOST", (-236, 0), 130, [0.2, 0.62, 0.85, 0.85], BOOST_KEYS),
            ("attackButton", "BITE", (-48, 0), 160, [0.9, 0.35, 0.25, 0.9], ATTACK_KEYS)]:
        out.append(obj(id, label, "controls", comps=[
            at((1, 0), pos, (size, size), (1, 0)), {"type": "Image", "sprite": "circle", "color": color},
            {"type": "TouchButton", "keys": keys}, {"type": "TouchButtonFade", "defaultColor": color,
                                      "pressedColor": [color[0], color[1], color[2], 0.55]}]))
        out.append(text(id + "Label", id, label, 26))
    # Always on: the objective (its first child is the label, its second the live count) and the
    # pause button.
    # Authored active (the driver hides it before the first picture when an intro plays), so that
    # its pause button is enabled before the tutorial's first panel, which then takes Escape.
    out.append(obj("alwaysOn", "GameplayUI_AlwaysOnDisplay", "hud", comps=[fill()]))
    out.append(obj("objectivePanel", "ObjectivePanel", "alwaysOn", comps=[
        at((0, 1), (24, -24), (460, 64)), {"type": "Image", "sprite": "rounded", "color": PANEL}]))
    out.append(text("objectiveText", "objectivePanel", "", 24, "middleLeft",
                    layout=rect((0, 0), (1, 1), (0, 0.5), (16, 0), (-136, 0))))
    out.append(text("objectiveCount", "objectivePanel", "", 24, "middleRight", ACCENT,
                    layout=rect((1, 0), (1, 1), (1, 0.5), (-16, 0), (100, 0))))
    out[-1]["components"].append({"type": "ObjectiveCount", "label": "@objectiveCount.Text"})
    out += button("pauseButton", "alwaysOn", "II", at((1, 1), (-24, -24), (88, 88)),
                  [call(UI, "PauseBtn")], PANEL, 30, keys=PAUSE_KEYS)
    # The kill popup: placed over the kill by KillFeedback (on the gameplay object), so it is
    # anchored at the canvas's bottom left and its offset is its screen place.
    # A dark rounded backing under bright text reads over fire, blood, sky and the squid alike;
    # KillFeedback sizes it to the words. The combo line sits on top of it, backed the same way.
    out.append(obj("killPopup", "Kill popup", "hud", active=False, comps=[
        at((0, 0), (0, 0), (200, 52), (0.5, 0.5)), {"type": "Image", "sprite": "rounded", "color": POPUP_BACK,
                                                   "raycastTarget": False},
        {"type": "Text", "text": "+1", "fontSize": 34, "color": POPUP_TEXT, "alignment": "middleCenter", "wrap": False}]))
    out.append(obj("killCombo", "Kill combo", "killPopup", active=False, comps=[
        rect((0.5, 1), (0.5, 1), (0.5, 0), (0, 6), (160, 40)),
        {"type": "Image", "sprite": "rounded", "color": POPUP_BACK, "raycastTarget": False},
        {"type": "Text", "text": "Double!", "fontSize": 26, "color": ACCENT, "alignment": "middleCenter", "wrap": False}]))
    # The cut-scene's skip button.
    out += button("skipButton", "hud", "Skip  >>", clear_of_ads(at((1, 0), (-32, 32), (220, 88))),
                  [call("@gameplay.GamePlayHandler", "SkipTimeLine")], PANEL, 24, keys=CONFIRM_KEYS + PAUSE_KEYS)
    out[-2]["active"] = False

    def panel(id, name, title, buttons, rows=None):
        """A panel with its title, then `rows` (objects of a given height under the title), then
        its buttons."""
        rows = rows or []
        lift = sum(h for h, _ in rows)
        # Shade and box as dark as the menu's: the HUD's buttons must not read through a panel.
        res = [obj(id, name, "hud", active=False, comps=[fill(), {"type": "Image", "color": [0, 0.03, 0.06, 0.97]}]),
               obj(id + "Box", "Box", id, comps=[clear_of_ads(at((0.5, 0.5), (0, 0), (520, 150 + lift + 104 * len(buttons)))),
                                                 {"type": "Image", "sprite": "rounded", "color": PANEL[:3] + [1]}]),
               text(id + "Title", id + "Box", title, 40, layout=rect((0, 1), (1, 1), (0.5, 1), (0, -24), (0, 60)))]
        y = -96
        for h, make in rows:
            res += make(id + "Box", y)
            y -= h
        for i, (bid, label, method, keys) in enumerate(buttons):
            res += button(bid, id + "Box", label,
                          rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -112 - lift - 104 * i), (360, 88)),
                          [call(UI, method)], keys=keys)
        return res

    def results(box, y):
        return [text("completeResults", box, "", 24, layout=rect((0.5, 1), (0.5, 1), (0.5, 1), (0, y), (480, 34)),
                     color=[0.85, 0.92, 1, 1])]

    def stars(box, y):
        return [obj("completeStar%d" % i, "Star", box, comps=[
            rect((0.5, 1), (0.5, 1), (0.5, 1), (-44 + 44 * i, y - 4), (32, 32)),
            {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.18], "raycastTarget": False}]) for i in range(3)]

    def next_star(box, y):
        # What the next star asks for ("3 stars under 0:15"); LevelResults fills it in. At the
        # smallest text (24 units): a smaller one would make CanvasFit grow the whole HUD.
        return [text("completeNextStar", box, "", 24, layout=rect((0.5, 1), (0.5, 1), (0.5, 1), (0, y), (480, 32)),
                     color=ACCENT)]

    out += panel("pausePanel", "PausePanel", "Paused",
                 [("resumeButton", "Resume", "ResumeBtn", PAUSE_KEYS + CONFIRM_KEYS),
                  ("pauseRestartButton", "Restart", "RestartBtn", ["R"]),
                  ("pauseMenuButton", "Main menu", "MainMenuBtn", ["M"])])
    # The jingle is LevelResults' (a UI sound, under the effects switch): opening the panel has
    # paused every game sound.
    out += panel("levelCompletePanel", "LevelCompletePanel", "Level complete!",
                 [("nextButton", "Next", "NextBtn", CONFIRM_KEYS), ("completeRestartButton", "Restart", "RestartBtn", ["R"]),
                  ("completeMenuButton", "Main menu", "MainMenuBtn", ["M", "Escape"])],
                 rows=[(40, results), (44, stars), (34, next_star)])
    out += panel("levelFailPanel", "LevelFailPanel", "Level failed",
                 [("failRestartButton", "Restart", "RestartBtn", ["R"] + CONFIRM_KEYS),
                  ("failMenuButton", "Main menu", "MainMenuBtn", ["M", "Escape"])])
    return out


def markers():
    """HUD marker templates. Their holder stays inactive, so only the copies on targets show."""
    out = [obj("templates", "Marker templates", active=False)]
    for id, y, color, size in [("fishMarker", 0.35, [1, 0.62, 0.2, 1], 30), ("swimmerMarker", 1.2, [1, 0.85, 0.25, 1], 34),
                               ("boatMarker", 3.5, [1, 0.3, 0.25, 1], 40), ("bossMarker", 4.0, [0.85, 0.3, 1, 1], 46)]:
        out.append(obj(id, id, "templates", [0, y, 0], comps=[
            {"type": "HudMarker", "icon": "ring", "color": color, "size": size, "edgeMargin": 36, "arrowSize": 18}]))
    return out


TUTORIAL = [
    # (button field and object id, title, body, button label)
    ("okBtn", "Welcome, hunter", "You are the shark. You always swim where the camera looks.", "OK"),
    ("touchCtrlsBtn", "Touch controls",
     "Drag anywhere on the screen to look around. Hold BOOST to sprint. Tap BITE to lunge and bite. "
     "(On a computer: the mouse looks, Space boosts, F bites.)", "Show me"),
    ("horizontalPadBtn", "Turning", "Drag left and right to turn. Try it for a few seconds.", "Try it"),
    ("letsDoItBtn", "Boost and bite",
     "Hold BOOST to sprint after prey, then tap BITE when it is in front of your jaws.", "Let's do it"),
    ("verticalPadBtn", "Diving",
     "At the surface you stay level. Drag down steeply to dive, up to rise. Boost and bite as you go.", "Try it"),
    ("tutorCompleted", "Well done", "You are ready to hunt. The reef is waiting.", "Finish"),
]


def tutorial_level():
    out = [obj("level0", "Level 0 - Tutorial", "mode0Levels", active=False, comps=[{
        "type": "Level1Handler", "StartingCutcam": None, "SpawnPoint": "@spawn0.Transform",
        "LevelCompleteDelay": 0, "ObjectiveTxt": "Learn to swim, boost, bite and dive",
        "TutorPanels": ["@tutorPanel%d" % i for i in range(len(TUTORIAL))]}]),
        obj("spawn0", "Spawn", "level0", SPAWNS[0][0], SPAWNS[0][1]),
        obj("tutorCanvas", "Tutorial", "level0", comps=[
            {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortOrder": 5},
            {"type": "CanvasFit"}])]
    for i, (field, title, body, label) in enumerate(TUTORIAL):
        # A panel covers the screen as every modal panel does (shade and box opaque, the HUD and
        # its pause button behind it) and takes Escape: pausing and resuming under a panel would
        # restart the clock the panel has stopped.
        p = "tutorPanel%d" % i
        out.append(obj(p, "Panel %d" % i, "tutorCanvas", active=False, comps=[
            fill(), {"type": "Image", "color": [0, 0.03, 0.06, 0.97]},
            {"type": "Button", "keys": PAUSE_KEYS, "pressedColor": [1, 1, 1, 1]}]))
        box = p + "Box"
        out.append(obj(box, "Box", p, comps=[
            clear_of_ads(at((0.5, 0.5), (0, 90), (600, 330))), {"type": "Image", "sprite": "rounded", "color": PANEL[:3] + [1]}]))
        out.append(text(p + "Title", box, title, 36, layout=rect((0, 1), (1, 1), (0.5, 1), (0, -20), (-40, 52))))
        out.append(text(p + "Body", box, body, 24, layout=rect((0, 0), (1, 1), (0.5, 0.5), (0, 12), (-60, -200))))
        out += button(field, box, label, rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 22), (260, 88)), None, ACCENT,
                      keys=CONFIRM_KEYS)
    out[0]["components"][0].update({f: "@%s.Button" % f for (f, _, _, _) in TUTORIAL})
    return out


def level_root(index, script, objective, cut, delay=2.0, extra=None):
    comp = {"type": script, "StartingCutcam": "@cut%d.CutscenePlayer" % index, "SpawnPoint": "@spawn%d.Transform" % index,
            "LevelCompleteDelay": delay, "ObjectiveTxt": objective}
    comp.update(extra or {})
    return [obj("level%d" % index, "Level %d" % index, "mode0Levels", active=False, comps=[comp]),
            obj("spawn%d" % index, "Spawn", "level%d" % index, SPAWNS[index][0], SPAWNS[index][1]),
            obj("cut%d" % index, "Intro", "level%d" % index, active=False, comps=[{
                "type": "CutscenePlayer", "timeline": "timeline:%s" % cut,
                "bindings": [{"track": "Camera", "target": "@timelineCam"}]}])]


def creature(id, prefab_name, parent, behaviour, route_name, origin, yaw, points):
    """A creature instance and its route; it starts at a random waypoint, so its own place is moot."""
    objs, refs = route_objects(route_name, parent, origin, yaw, points)
    objs.append(prefab(id, prefab_name, parent, origin, [0, yaw, 0], overrides={behaviour: {"waypoints": refs}}))
    return objs


def hunting_levels():
    out = []
    # Level 1: eat fish. Each school is a route swum by a few fish of one kind.
    fish, objs = [], []
    for i, (name, pos, yaw) in enumerate(SCHOOLS):
        kind = SCHOOL_KINDS[name]
        r, refs = route_objects("school%d" % i, "level1", pos, yaw, kind["route"])
        objs += r
        for k in range(kind["count"]):
            id = "school%dFish%d" % (i, k)
            objs.append(prefab(id, kind["prefab"], "level1", pos, [0, yaw, 0], overrides={"FishAI": {"waypoints": refs}}))
            fish.append("@%s.FishAI" % id)
    out += level_root(1, "Level2Handler", "Eat 8 fish", "Level1Intro", extra={
        "FishHudElement": "@fishMarker", "mainObjective": {"SpeciesType": "Fish", "KillCount": 8}, "allFishes": fish})
    out += objs
    # Level 2: hunt the swimmers at the surface.
    out += level_root(2, "Level3Handler", "Hunt down 3 swimmers", "Level2Intro", extra={
        "HudElement": "@swimmerMarker", "mainObjective": {"SpeciesType": "Human", "KillCount": 3},
        "allHuman": ["@swimmer%d.HumanAI" % i for i in range(len(SWIMMERS))]})
    for i, (pos, yaw, rx, rz) in enumerate(SWIMMERS):
        out += creature("swimmer%d" % i, "Swimmer", "level2", "HumanAI", "swimRoute%d" % i, pos, yaw,
                        ring(rx, rz, 6, y=-0.12))
    # Level 3: wreck the enemy boat.
    out += level_root(3, "Level4Handler", "Wreck the enemy boat", "Level3Intro", extra={
        "HudElement": "@boatMarker", "enemyBoat": "@enemyBoat.BoatAI",
        "mainObjective": {"SpeciesType": "BoatWithEnemy", "KillCount": 1}})
    out += creature("enemyBoat", "EnemyBoat", "level3", "BoatAI", "boatRoute", BOAT_AT[0], BOAT_AT[1],
                    ring(30, 20, 10, y=0.1))
    # Level 4: the boss, deep down.
    out += level_root(4, "Level5Handler", "Kill the giant squid", "Level4Intro", extra={
        "HudElement": "@bossMarker", "enemyBoat": "@boss.BigBossAI",
        "mainObjective": {"SpeciesType": "MainBoss", "KillCount": 1}})
    out += creature("boss", "Boss", "level4", "BigBossAI", "bossRoute", BOSS_AT[0], BOSS_AT[1],
                    ring(24, 18, 8, y=-8, wobble=2.5))
    return out


def gameplay():
    # Mode 0's slot names the reef and its levels in this file; modes 1 and 2 are prefabs of their
    # own (scripts/gameplay_modes.py) whose roots carry their LevelModes.
    modes = [obj("mode0Slot", "Mode 0", "gameplay", comps=[{
        "type": "LevelModes", "m_ModeObject": "@mode0", "m_LevelData": [
            "@level0.Level1Handler", "@level1.Level2Handler", "@level2.Level3Handler", "@level3.Level4Handler",
            "@level4.Level5Handler"]}])]
    return [obj("gameplay", "GamePlay", comps=[
        {"type": "SharkStats"},
        {"type": "LevelReferences", "Common": {"EnvHandler": "@environment.EnvironmentHandler",
                                               "BloodFx": "@bloodFx.ParticleSystemX", "SharkStats": "@gameplay.SharkStats"}},
        {"type": "GamePlayHandler", "PlayerObj": "@shark", "PlayerCam": "@playerCam.Camera",
         "TimelineCam": "@timelineCam.Camera",
         "m_LevelModes": ["@mode0Slot.LevelModes", "@mode1.LevelModes", "@mode2.LevelModes"]},
        {"type": "UIManager", "GameplayUI_AlwaysOnDisplay": "@alwaysOn", "ControlsUI": "@controls",
         "PausePanel": "@pausePanel", "LevelCompletePanel": "@levelCompletePanel", "LevelFailPanel": "@levelFailPanel",
         "ObjectivePanel": "@objectivePanel", "SkipBtn": "@skipButton.Button", "NextLevelBtn": "@nextButton.Button"},
        {"type": "KillFeedback", "camera": "@playerCam.Transform", "anchor": "@shark.Transform", "anchorOffset": [0, 0.3, 1.7],
         "popup": "@killPopup.Text", "combo": "@killCombo.Text"},
        {"type": "LevelResults", "label": "@completeResults.Text", "nextStar": "@completeNextStar.Text",
         "stars": ["@completeStar%d.Image" % i for i in range(3)]}]),
    ] + modes + [obj("mode0Levels", "Levels", "mode0")]


def timelines():
    # Each intro ends close behind the spawn point, so the cut to the player camera is short.
    def end(level):
        p = SPAWNS[level][0]
        yaw = math.radians(SPAWNS[level][1][1])
        back = [p[0] - 6 * math.sin(yaw), 2.2, p[2] - 6 * math.cos(yaw)]
        ahead = [p[0] + 20 * math.sin(yaw), -1, p[2] + 20 * math.cos(yaw)]
        return back, ahead
    b, a = end(1)
    timeline("Level1Intro", [shot(0, [-30, -3, -10], [-14, -6, 6]), shot(2, [-2, -7, -4], [16, -9, 12]),
                             shot(4, [10, -4, 14], [4, -5, 26]), shot(6, [0, 1.5, -24], [8, -4, -12]),
                             shot(7.5, b, a)], 7.5)
    # Low over the water, from one swimmer's ring to the next.
    b, a = end(2)
    order = [3, 0, 1, 2]
    keys = []
    for k, i in enumerate(order):
        c = SWIMMERS[i][0]
        eye = [c[0] - 9, 2.2, c[2] - 9]
        keys.append(shot(round(1.8 * k, 2), eye, [c[0], 0, c[2]]))
    timeline("Level2Intro", keys + [shot(7.5, b, a)], 7.5)
    # The boat and the squid start anywhere on their rings, so their intros turn a full circle
    # from the middle of the ring, then come back to the spawn.
    def panorama(centre, pitch, seconds, steps=8):
        keys = []
        for i in range(steps + 1):
            yaw = 360.0 * i / steps
            eye = [centre[0] - 3 * math.sin(math.radians(yaw)), centre[1], centre[2] - 3 * math.cos(math.radians(yaw))]
            keys.append((round(seconds * i / steps, 3), eye, [pitch, yaw, 0]))
        return keys
    b, a = end(3)
    timeline("Level3Intro", panorama([BOAT_AT[0][0], 5, BOAT_AT[0][2]], 10, 6) + [shot(7.5, b, a)], 7.5)
    b, a = end(4)
    timeline("Level4Intro", panorama([BOSS_AT[0][0], -7, BOSS_AT[0][2]], 4, 6) + [shot(7.5, b, a)], 7.5)


def main():
    rng = random.Random(20261224)
    facade_prefabs()
    shark_prefab()
    fish_prefab("ReefFish", "Fish", 2.2, 0.35, 0.25)
    fish_prefab("TangFish", "FishTang", 2.2, 0.45, 0.25)
    fish_prefab("Tuna", "FishTuna", 1.3, 0.7, 0.4)
    swimmer_prefab()
    boat_prefab()
    boss_prefab()
    timelines()
    objects = [prefab("audio", "AudioManager"), prefab("clips", "AudioClipSources"), prefab("ads", "AdsFacade")]
    objects += environment() + cameras() + player() + effects() + gameplay() + reef(rng)
    objects += tutorial_level() + hunting_levels() + hud() + markers()
    # Modes 1 and 2: their whole content, handed the scene's cut-scene camera for their intros.
    objects += [prefab("mode%d" % m, "Mode%d" % m, active=False, overrides={"ModeSetup": {"IntroCamera": "@timelineCam"}})
                for m in (1, 2)]
    write_json("scenes/GamePlay.json", {"objects": objects})


def parse_out(doc):
    """The --out folder (the source tree when not given); `doc` is the calling script's docstring."""
    import argparse
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", metavar="DIR", default=ROOT,
                        help="write the files under DIR, in the source tree's layout (default: the source tree)")
    return parser.parse_args().out


if __name__ == "__main__":
    ASSETS = os.path.join(parse_out(__doc__), "assets")
    main()
