#!/usr/bin/env python3
"""Writes the content of game modes 1 and 2: one prefab per mode and their level intro timelines.

    python3 scripts/gameplay_modes.py            # rewrites the files below in the source tree
    python3 scripts/gameplay_modes.py --out DIR  # writes them under DIR instead, in the tree's layout

Outputs (checked in; edit this script, not them, and run it again):
    assets/prefabs/Mode1.json, assets/prefabs/Mode2.json
    assets/timelines/Mode{1,2}Level{1,2,3,4}Intro.json
    tests/gameplay/modes/Modes.json      (a gameplay scene whose three mode slots open modes 1, 1, 2)

A mode prefab is the mode's whole content under one inactive root: the place (rocks, plants,
wrecks or the rig, its own water planes), its five levels (scripts, spawn points, intro players,
routes and creatures as instances of the creature prefabs with the mode's numbers) and its HUD
marker templates. The root carries `LevelModes` (the slot the gameplay driver opens) and
`ModeSetup` (the mode's sea looks, light and sky, applied when the root activates). A scene adds
the mode with one instance whose overrides hand it the scene's cut-scene camera:

    {"id": "mode1", "prefab": "Mode1", "active": false,
     "overrides": {"ModeSetup": {"IntroCamera": "@timelineCam"}}}

and names "@mode1.LevelModes" in GamePlayHandler's m_LevelModes. The scene's helpers and the
arena (floor, rim, surface height) come from scripts/gameplay_scene.py. docs/levels.md describes
the levels.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gameplay_scene as gs  # noqa: E402
from gameplay_scene import obj, prefab, mesh, write_json, ring, figure_eight, route_objects, shot  # noqa: E402

ROOT = gs.ROOT
OUT = ROOT  # where the outputs go (--out)
W = gs.WATER_Y
SURF = gs.SHARK_SURFACE


def rock(id, kind, x, z, scale, yaw, sink=0.3):
    return gs.rock(id, "place", kind, x, z, scale, yaw, sink)


def tinted(name, color, **material):
    return mesh(name, color, **material)


# Each mode's numbers. Mode 0's (in gameplay_scene.py) are the easiest; these grow from there.
MODES = {
    1: {
        "title": "Kelp forest at dusk",
        "tutorial": "Learn to hunt among kelp and wrecks",
        "fish": {"ReefFish": 0.4, "TangFish": 0.5, "Tuna": 0.78},
        "fishGoal": 10,
        "swimmer": {"moveSpeed": 1.4, "fleeSpeed": 4.6, "detectRadius": 16},
        "swimmerGoal": 4,
        "boat": {"moveSpeed": 3.6, "fleeSpeed": 8.0, "detectRadius": 21},
        "boss": {"moveSpeed": 6.4, "detectRadius": 24},
    },
    2: {
        "title": "Open sea at night",
        "tutorial": "Learn to hunt in the dark",
        "fish": {"ReefFish": 0.45, "TangFish": 0.55, "Tuna": 0.85},
        "fishGoal": 12,
        "swimmer": {"moveSpeed": 1.6, "fleeSpeed": 5.0, "detectRadius": 18},
        "swimmerGoal": 5,
        "boat": {"moveSpeed": 4.2, "fleeSpeed": 8.5, "detectRadius": 24},
        "boss": {"moveSpeed": 7.0, "detectRadius": 27},
    },
}


# Looks -------------------------------------------------------------------------------------------

def looks(mode):
    if mode == 1:
        # Dusk: a low orange sun, warm haze above; green, murky water in the kelp below.
        sky = {"skyTopColor": [0.16, 0.15, 0.36, 1], "skyHorizonColor": [0.98, 0.58, 0.36, 1],
               "skyGroundColor": [0.12, 0.2, 0.22, 1], "sunSize": 0.05}
        above = {"UseFog": True, "UseGradient": False, "FogColor": [0.78, 0.52, 0.44, 1],
                 "CameraColor": [0.5, 0.36, 0.4, 1], "CameraFlag": "sky", "FogDensity": 0.007}
        below = {"UseFog": True, "UseGradient": True, "FogColor": [0.09, 0.24, 0.17, 1],
                 "CameraColor": [0.09, 0.24, 0.17, 1], "CameraFlag": "solidColor", "FogDensity": 0.03,
                 "SkyColor": [0.62, 0.62, 0.42, 1], "EquatorColor": [0.26, 0.36, 0.26, 1],
                 "GroundColor": [0.1, 0.13, 0.1, 1]}
        light = {"LightColor": [1, 0.66, 0.45, 1], "LightIntensity": 1.05, "LightRotation": [14, 110, 0]}
        water = ([1, 0.78, 0.68, 0.86], [0.55, 0.8, 0.55, 0.92])
        ground = [0.58, 0.62, 0.42, 1]  # silt and weed
    else:
        # Night: a pale moon high over a dark sea; deep blue-black water below, lit by the moon.
        sky = {"skyTopColor": [0.01, 0.02, 0.07, 1], "skyHorizonColor": [0.1, 0.15, 0.28, 1],
               "skyGroundColor": [0.02, 0.05, 0.1, 1], "sunSize": 0.022}
        above = {"UseFog": True, "UseGradient": True, "FogColor": [0.07, 0.1, 0.18, 1],
                 "CameraColor": [0.03, 0.05, 0.1, 1], "CameraFlag": "sky", "FogDensity": 0.006,
                 "SkyColor": [0.2, 0.26, 0.4, 1], "EquatorColor": [0.1, 0.13, 0.22, 1],
                 "GroundColor": [0.03, 0.04, 0.07, 1]}
        below = {"UseFog": True, "UseGradient": True, "FogColor": [0.02, 0.07, 0.14, 1],
                 "CameraColor": [0.02, 0.07, 0.14, 1], "CameraFlag": "solidColor", "FogDensity": 0.028,
                 "SkyColor": [0.45, 0.6, 0.85, 1], "EquatorColor": [0.16, 0.24, 0.4, 1],
                 "GroundColor": [0.05, 0.07, 0.12, 1]}
        light = {"LightColor": [0.72, 0.8, 1, 1], "LightIntensity": 0.55, "LightRotation": [38, 205, 0]}
        water = ([0.3, 0.36, 0.55, 0.9], [0.35, 0.48, 0.75, 0.92])
        ground = [0.46, 0.5, 0.62, 1]  # grey sand under the moon
    above["WaterPlane"] = "@waterAbove"
    below["WaterPlane"] = "@waterBelow"
    return sky, above, below, light, water, ground


# Places ------------------------------------------------------------------------------------------

def rim(rng, tall_share, low):
    """Rocks along the invisible walls; `low` keeps most of them under the surface (the open sea)."""
    out, n = [], 0
    for side in range(4):
        for t in range(-5, 6):
            along = t * 11.0 + rng.uniform(-2.5, 2.5)
            off = gs.ARENA + rng.uniform(-1.5, 3.0)
            x, z = [(along, off), (off, along), (-along, -off), (-off, -along)][side]
            big = rng.random() < tall_share
            kind = "RockTall" if big or rng.random() < 0.5 else "Rock"
            scale = rng.uniform(9.5, 12.5) if big else rng.uniform(low[0], low[1])
            out.append(rock("rim%d" % n, kind, x, z, scale, rng.uniform(0, 360)))
            n += 1
    return out


def kelp(id, x, z, height, rng):
    return obj(id, "Kelp", "place", [x, gs.ground(x, z) - 0.2, z], [0, rng.uniform(0, 360), 0], [1, height, 1],
               comps=[mesh("Kelp", sway=(round(rng.uniform(0.2, 0.4), 2), 0.6))])


def wreck(i, x, z, yaw, tilt):
    """A sunken boat: hull, mast and planks. The hull blocks the shark and the camera; every other
    wreck keeps its mast standing, 10 m tall, so the field shows from afar."""
    y = gs.ground(x, z)
    s = math.sin(math.radians(yaw))
    c = math.cos(math.radians(yaw))
    if i % 2 == 0:
        mast = obj("wreck%dMast" % i, "WreckMast", "place", [x, y + 0.6, z], [0, yaw, 7], [3, 5, 3],
                   comps=[mesh("WreckMast")])
    else:
        mast = obj("wreck%dMast" % i, "WreckMast", "place", [x + 6 * s, y + 0.3, z + 6 * c], [0, yaw + 70, 75], 2.5,
                   comps=[mesh("WreckMast")])
    return [
        obj("wreck%dHull" % i, "WreckHull", "place", [x, y + 0.7, z], [tilt, yaw, 8], 2.6, comps=[
            mesh("WreckHull"), {"type": "BoxCollider", "size": [2.4, 1.4, 6.4], "center": [0, 0.2, -0.6]}]),
        mast,
        obj("wreck%dPlank" % i, "WreckPlank", "place", [x - 5 * c, gs.ground(x - 5 * c, z + 5 * s) + 0.2, z + 5 * s],
            [0, yaw - 30, 4], 2.0, comps=[mesh("WreckPlank")]),
    ]


def kelp_forest(rng):
    """Mode 1: tall kelp in groves, a wreck field across the middle, rocks between."""
    out = rim(rng, 0.35, (5.0, 8.0))
    groves = [(-30, 24, 14), (28, 28, 12), (-34, -20, 12), (30, -26, 12), (0, 36, 10), (-6, -34, 8), (40, 4, 8)]
    k = 0
    for (cx, cz, count) in groves:
        for _ in range(count):
            x, z = cx + rng.uniform(-7, 7), cz + rng.uniform(-7, 7)
            out.append(kelp("kelp%d" % k, x, z, rng.uniform(2.0, 3.4), rng))
            k += 1
    # The wreck field: hulls lying across the route of the fish and the boss, to dive around.
    for i, (x, z, yaw, tilt) in enumerate([(-14, 4, 30, 6), (10, 10, 110, -8), (-4, -14, 200, 10),
                                           (22, -6, 60, 4), (-24, -4, 150, -6), (6, 24, 250, 8)]):
        out += wreck(i, x, z, yaw, tilt)
    inner = [(-18, 18, "RockTall", 3.0), (18, 18, "Rock", 3.4), (30, -14, "RockFlat", 3.0), (-30, -12, "Rock", 3.8),
             (0, -28, "RockTall", 2.6), (-40, 40, "RockTall", 3.6), (40, -40, "Rock", 3.2), (14, 38, "RockFlat", 3.0)]
    for i, (x, z, kind, s) in enumerate(inner):
        out.append(rock("rock%d" % i, kind, x, z, s, rng.uniform(0, 360)))
    for i in range(10):
        x, z = inner[i % len(inner)][0] + rng.uniform(-5, 5), inner[i % len(inner)][1] + rng.uniform(-5, 5)
        out.append(obj("coral%d" % i, "Coral", "place", [x, gs.ground(x, z) + 0.3, z], [0, rng.uniform(0, 360), 0],
                       rng.uniform(1.0, 1.8), comps=[mesh("Coral", [0.8, 0.7, 0.75, 1])]))
    out.append(gs.buoy("buoy0", "place", [-36, W, 30]))
    return out


RIG = (6, 6)  # the rig's centre in mode 2


def open_sea(rng):
    """Mode 2: an oil rig in the open sea; low rocks on the floor, a few kelp stalks and buoys."""
    out = rim(rng, 0.15, (4.0, 6.0))
    cx, cz = RIG
    steel, rust = [0.52, 0.54, 0.58, 1], [0.55, 0.36, 0.26, 1]
    # Four legs from the floor to the deck, braced under the water: the shark swims between them.
    for i, (dx, dz) in enumerate([(-7, -7), (7, -7), (7, 7), (-7, 7)]):
        x, z = cx + dx, cz + dz
        bottom = gs.ground(x, z) - 1
        height = 9 - bottom
        out.append(obj("rigLeg%d" % i, "Rig leg", "place", [x, bottom + height / 2, z], scale=[1.4, height, 1.4],
                       comps=[mesh("Cube", rust), {"type": "BoxCollider", "size": [1, 1, 1]}]))
    for i, (p, s) in enumerate([([cx, -6, cz - 7], [14, 0.6, 0.6]), ([cx, -6, cz + 7], [14, 0.6, 0.6]),
                                ([cx - 7, -11, cz], [0.6, 0.6, 14]), ([cx + 7, -11, cz], [0.6, 0.6, 14])]):
        out.append(obj("rigBrace%d" % i, "Rig brace", "place", p, scale=s,
                       comps=[mesh("Cube", steel), {"type": "BoxCollider", "size": [1, 1, 1]}]))
    out.append(obj("rigDeck", "Rig deck", "place", [cx, 9.5, cz], scale=[18, 1.2, 18],
                   comps=[mesh("Cube", steel), {"type": "BoxCollider", "size": [1, 1, 1]}]))
    out.append(obj("rigTower", "Rig tower", "place", [cx + 4, 14, cz - 3], scale=[2, 8, 2], comps=[mesh("Cube", rust)]))
    out.append(obj("rigCrane", "Rig crane", "place", [cx - 2, 16, cz + 2], [0, 35, 20], scale=[12, 0.6, 0.6],
                   comps=[mesh("Cube", [0.85, 0.7, 0.2, 1])]))
    inner = [(-26, 20, "RockFlat", 3.4), (24, -26, "RockFlat", 3.0), (-30, -24, "Rock", 3.0), (30, 30, "Rock", 2.6),
             (-8, 38, "RockFlat", 2.8), (40, -6, "RockTall", 2.4)]
    for i, (x, z, kind, s) in enumerate(inner):
        out.append(rock("rock%d" % i, kind, x, z, s, rng.uniform(0, 360)))
    k = 0
    for (px, pz) in [(-26, 20), (24, -26), (-8, 38)]:
        for _ in range(4):
            x, z = px + rng.uniform(-5, 5), pz + rng.uniform(-5, 5)
            out.append(kelp("kelp%d" % k, x, z, rng.uniform(1.0, 1.8), rng))
            k += 1
    for i in range(8):
        x, z = rng.uniform(-44, 44), rng.uniform(-44, 44)
        out.append(obj("coral%d" % i, "Coral", "place", [x, gs.ground(x, z) + 0.2, z], [0, rng.uniform(0, 360), 0],
                       rng.uniform(0.8, 1.5), comps=[mesh("Coral", [0.6, 0.65, 0.85, 1])]))
    # Clear of the spawn points: a buoy is solid, and the first one stood on level 1's spawn.
    for i, (x, z) in enumerate([(-46, -28), (42, -30), (-34, 34), (36, 40)]):
        out.append(gs.buoy("buoy%d" % i, "place", [x, W, z]))
    return out


# Levels ------------------------------------------------------------------------------------------

SPAWNS = {
    1: {0: ([0, SURF, -30], [0, 0, 0]), 1: ([0, SURF, -42], [0, 0, 0]), 2: ([38, SURF, -38], [0, -45, 0]),
        3: ([0, SURF, -46], [0, 0, 0]), 4: ([0, -3, -44], [0, 0, 0])},
    # Mode 2's tutorial starts beside the rig, not facing it: ahead, the rig filled half the view
    # within four seconds of the turning practice; from here it stands to the right, 63 m off.
    2: {0: ([-30, SURF, -46], [0, 0, 0]), 1: ([-40, SURF, -40], [0, 45, 0]), 2: ([0, SURF, 46], [0, 180, 0]),
        3: ([40, SURF, -42], [0, -40, 0]), 4: ([0, -3, -46], [0, 0, 0])},
}

TUTORIALS = {
    1: [("okBtn", "The kelp forest", "Dusk over the kelp. Prey hides among the stalks and the old wrecks.", "OK"),
        ("touchCtrlsBtn", "Touch controls",
         "Drag anywhere to look and steer. Hold BOOST to sprint, tap BITE to lunge. "
         "(On a computer: the mouse looks, Space boosts, F bites.)", "Show me"),
        ("horizontalPadBtn", "Weave through the kelp",
         "Drag left and right to turn between the stalks. Try it for a few seconds.", "Try it"),
        ("letsDoItBtn", "Wrecks block the way",
         "Sunken hulls lie across the sea floor. Swim around them, or over them, to reach what hides behind.",
         "Let's do it"),
        ("verticalPadBtn", "Dive under obstacles",
         "Drag down steeply to dive below a hull or a rock, up to rise again. Boost and bite as you go.", "Try it"),
        ("tutorCompleted", "Ready", "The forest's prey is quicker than the reef's. Good hunting.", "Finish")],
    2: [("okBtn", "The open sea at night", "Only the moon lights the water. Your prey is hard to see.", "OK"),
        ("touchCtrlsBtn", "Touch controls",
         "Drag anywhere to look and steer. Hold BOOST to sprint, tap BITE to lunge. "
         "(On a computer: the mouse looks, Space boosts, F bites.)", "Show me"),
        ("horizontalPadBtn", "Hunt by the markers",
         "In the dark, rings on the screen mark your targets; arrows at its edge point to those out of sight. "
         "Drag left and right to turn. Try it for a few seconds.", "Try it"),
        ("letsDoItBtn", "Strike from below",
         "Prey shows against the moonlit surface. Come up from the deep, boost and bite.", "Let's do it"),
        ("verticalPadBtn", "Mind the rig",
         "The rig's legs and braces block you. Dive between them, rise past the braces.", "Try it"),
        ("tutorCompleted", "Ready", "They notice you sooner out here. Strike fast.", "Finish")],
}


def tutorial(mode):
    spawn = SPAWNS[mode][0]
    steps = TUTORIALS[mode]
    out = [obj("level0", "Level 0 - Tutorial", "levels", active=False, comps=[{
        "type": "Level1Handler", "StartingCutcam": None, "SpawnPoint": "@spawn0.Transform",
        "LevelCompleteDelay": 0, "ObjectiveTxt": MODES[mode]["tutorial"],
        "TutorPanels": ["@tutorPanel%d" % i for i in range(len(steps))]}]),
        obj("spawn0", "Spawn", "level0", spawn[0], spawn[1]),
        obj("tutorCanvas", "Tutorial", "level0", comps=[
            {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortOrder": 5}])]
    for i, (field, title, body, label) in enumerate(steps):
        # A panel covers the screen (opaque, its box clear of the banner) and takes Escape, as mode
        # 0's tutorial does.
        p = "tutorPanel%d" % i
        out.append(obj(p, "Panel %d" % i, "tutorCanvas", active=False, comps=[
            gs.fill(), {"type": "Image", "color": [0, 0.03, 0.06, 0.97]},
            {"type": "Button", "keys": gs.PAUSE_KEYS, "pressedColor": [1, 1, 1, 1]}]))
        box = p + "Box"
        out.append(obj(box, "Box", p, comps=[
            gs.clear_of_ads(gs.at((0.5, 0.5), (0, 90), (640, 280))),
            {"type": "Image", "sprite": "rounded", "color": gs.PANEL[:3] + [1]}]))
        out.append(gs.text(p + "Title", box, title, 36, layout=gs.rect((0, 1), (1, 1), (0.5, 1), (0, -20), (-40, 52))))
        out.append(gs.text(p + "Body", box, body, 24, layout=gs.rect((0, 0), (1, 1), (0.5, 0.5), (0, 6), (-60, -160))))
        out += gs.button(field, box, label, gs.rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 22), (260, 62)), None, gs.ACCENT,
                         keys=gs.CONFIRM_KEYS)
    out[0]["components"][0].update({f: "@%s.Button" % f for (f, _, _, _) in steps})
    return out


def level_root(mode, index, script, objective, extra):
    comp = {"type": script, "StartingCutcam": "@cut%d.CutscenePlayer" % index,
            "SpawnPoint": "@spawn%d.Transform" % index, "LevelCompleteDelay": 2.0, "ObjectiveTxt": objective}
    comp.update(extra)
    spawn = SPAWNS[mode][index]
    # The intro's camera is the scene's: ModeSetup binds it when the mode opens.
    return [obj("level%d" % index, "Level %d" % index, "levels", active=False, comps=[comp]),
            obj("spawn%d" % index, "Spawn", "level%d" % index, spawn[0], spawn[1]),
            obj("cut%d" % index, "Intro", "level%d" % index, active=False, comps=[{
                "type": "CutscenePlayer", "timeline": "timeline:Mode%dLevel%dIntro" % (mode, index),
                "bindings": [{"track": "Camera"}]}])]


def creature(id, prefab_name, parent, behaviour, route, origin, yaw, points, settings):
    objs, refs = route_objects(route, parent, origin, yaw, points)
    o = dict(settings)
    o["waypoints"] = refs
    objs.append(prefab(id, prefab_name, parent, origin, [0, yaw, 0], overrides={behaviour: o}))
    return objs


# Per mode: schools (prefab, route kind, centre, heading, count), swimmers (centre, heading, radii),
# the boat's ring (centre, radii) and the boss's ring (centre, radii, depth, wobble).
LAYOUT = {
    1: {"schools": [("ReefFish", "ring", [-20, -7, 14], 20, 4), ("ReefFish", "ring", [14, -10, 2], 80, 4),
                    ("TangFish", "eight", [0, -6, 30], 10, 3), ("TangFish", "eight", [-26, -11, -12], 140, 3),
                    ("Tuna", "wide", [6, -5, -14], 30, 2)],
        "swimmers": [([-10, W, -8], 0, 10, 6), ([22, W, 10], 40, 8, 6), ([-24, W, 24], 100, 10, 7),
                     ([16, W, -26], 200, 8, 7), ([0, W, 34], 300, 9, 5)],
        "boat": ([0, W, 2], 34, 24), "boss": ([-4, 0, 20], 27, 19, -10, 3.0)},
    2: {"schools": [("ReefFish", "ring", [-24, -8, -20], 10, 4), ("ReefFish", "ring", [RIG[0], -4, RIG[1]], 0, 4),
                    ("TangFish", "eight", [24, -9, 20], 60, 3), ("TangFish", "eight", [-22, -6, 26], 130, 3),
                    ("TangFish", "eight", [26, -12, -22], 20, 2), ("Tuna", "wide", [0, -5, 0], 45, 2)],
        "swimmers": [([-20, W, -16], 0, 9, 7), ([24, W, -14], 60, 8, 6), ([-24, W, 22], 120, 10, 7),
                     ([22, W, 26], 180, 8, 8), ([RIG[0], W, RIG[1] + 22], 240, 7, 5), ([-2, W, -30], 300, 9, 5)],
        "boat": ([RIG[0], W, RIG[1]], 36, 30), "boss": ([RIG[0], 0, RIG[1] + 4], 32, 28, -11, 3.5)},
}


def route_points(kind):
    if kind == "ring":
        return ring(7, 5, 6, wobble=1.5)
    if kind == "eight":
        return figure_eight(9, 5, 8, wobble=1.2)
    return ring(18, 9, 8, wobble=2.5)


def hunting(mode):
    m, lay = MODES[mode], LAYOUT[mode]
    out, fish = [], []
    # Level 1: eat fish.
    objs = []
    for i, (kind, route, pos, yaw, count) in enumerate(lay["schools"]):
        r, refs = route_objects("school%d" % i, "level1", pos, yaw, route_points(route))
        objs += r
        for k in range(count):
            id = "school%dFish%d" % (i, k)
            objs.append(prefab(id, kind, "level1", pos, [0, yaw, 0],
                               overrides={"FishAI": {"waypoints": refs, "moveSpeed": m["fish"][kind]}}))
            fish.append("@%s.FishAI" % id)
    out += level_root(mode, 1, "Level2Handler", "Eat %d fish" % m["fishGoal"], {
        "FishHudElement": "@fishMarker", "mainObjective": {"SpeciesType": "Fish", "KillCount": m["fishGoal"]},
        "allFishes": fish})
    out += objs
    # Level 2: swimmers at the surface.
    out += level_root(mode, 2, "Level3Handler", "Hunt down %d swimmers" % m["swimmerGoal"], {
        "HudElement": "@swimmerMarker", "mainObjective": {"SpeciesType": "Human", "KillCount": m["swimmerGoal"]},
        "allHuman": ["@swimmer%d.HumanAI" % i for i in range(len(lay["swimmers"]))]})
    for i, (pos, yaw, rx, rz) in enumerate(lay["swimmers"]):
        out += creature("swimmer%d" % i, "Swimmer", "level2", "HumanAI", "swimRoute%d" % i, pos, yaw,
                        ring(rx, rz, 6, y=-0.12), m["swimmer"])
    # Level 3: the enemy boat.
    centre, rx, rz = lay["boat"]
    out += level_root(mode, 3, "Level4Handler", "Wreck the enemy boat", {
        "HudElement": "@boatMarker", "enemyBoat": "@enemyBoat.BoatAI",
        "mainObjective": {"SpeciesType": "BoatWithEnemy", "KillCount": 1}})
    out += creature("enemyBoat", "EnemyBoat", "level3", "BoatAI", "boatRoute", centre, 0, ring(rx, rz, 12, y=0.1),
                    m["boat"])
    # Level 4: the boss.
    centre, rx, rz, depth, wobble = lay["boss"]
    out += level_root(mode, 4, "Level5Handler", "Kill the giant squid", {
        "HudElement": "@bossMarker", "enemyBoat": "@boss.BigBossAI",
        "mainObjective": {"SpeciesType": "MainBoss", "KillCount": 1}})
    out += creature("boss", "Boss", "level4", "BigBossAI", "bossRoute", centre, 0,
                    ring(rx, rz, 10, y=depth, wobble=wobble), m["boss"])
    return out


def markers():
    out = gs.markers()
    out[0]["parent"] = "mode"
    return out


def mode_prefab(mode):
    rng = random.Random(20261224 + mode)
    sky, above, below, light, water, ground = looks(mode)
    setup = {"type": "ModeSetup", "WaterLook": above, "SurfaceLook": below, "SetLight": True,
             "Intros": ["@cut%d.CutscenePlayer" % i for i in range(1, 5)]}
    setup.update(light)
    render = {"type": "RenderSettings", "fog": True, "fogColor": above["FogColor"], "fogDensity": above["FogDensity"]}
    render.update(sky)
    objects = [obj("mode", "Mode %d - %s" % (mode, MODES[mode]["title"]), active=False, comps=[
        render, setup,
        {"type": "LevelModes", "m_ModeObject": "@mode", "m_LevelData": [
            "@level0.Level1Handler", "@level1.Level2Handler", "@level2.Level3Handler", "@level3.Level4Handler",
            "@level4.Level5Handler"]}]),
        # The mode's own water planes, tinted to its light; ModeSetup's looks switch them.
        obj("waterAbove", "WaterAbove", "mode", [0, W, 0], comps=[
            mesh("WaterAbove", water[0], transparent=True, waves=0.35)]),
        obj("waterBelow", "WaterBelow", "mode", [0, W, 0], active=False, comps=[
            mesh("WaterBelow", water[1], lit=False, transparent=True, doubleSided=True, waves=0.35)]),
        obj("place", "Place", "mode"),
        # The scene's floor is a collider alone; this copy of its mesh, tinted to the mode and a
        # hand's breadth above it, is the mode's ground.
        obj("ground", "Ground", "place", [0, gs.FLOOR_Y + 0.08, 0], comps=[mesh("SeaFloor", ground, texture="Sand")]),
        obj("levels", "Levels", "mode")]
    objects += (kelp_forest if mode == 1 else open_sea)(rng)
    objects += tutorial(mode) + hunting(mode) + markers()
    write_json("prefabs/Mode%d.json" % mode, {"objects": objects})


# Intros ------------------------------------------------------------------------------------------

def end_shot(mode, level, t):
    p, r = SPAWNS[mode][level]
    yaw = math.radians(r[1])
    back = [p[0] - 6 * math.sin(yaw), 2.2, p[2] - 6 * math.cos(yaw)]
    ahead = [p[0] + 20 * math.sin(yaw), -1, p[2] + 20 * math.cos(yaw)]
    return shot(t, back, ahead)


def panorama(centre, pitch, seconds, steps=8):
    # The boat and the squid start anywhere on their rings: a full turn from the middle shows them.
    keys = []
    for i in range(steps + 1):
        yaw = 360.0 * i / steps
        eye = [centre[0] - 3 * math.sin(math.radians(yaw)), centre[1], centre[2] - 3 * math.cos(math.radians(yaw))]
        keys.append((round(seconds * i / steps, 3), eye, [pitch, yaw, 0]))
    return keys


def intros(mode):
    lay = LAYOUT[mode]
    # Level 1: along the schools.
    keys, t = [], 0.0
    for (kind, route, pos, yaw, count) in lay["schools"][:4]:
        # From the south: mode 2's rig school is then seen between two of the rig's legs.
        eye = [pos[0] - 3, pos[1] + 1.5, pos[2] - 12]
        keys.append(shot(t, eye, pos))
        t += 1.8
    keys.append(end_shot(mode, 1, t))
    gs.timeline("Mode%dLevel1Intro" % mode, keys, t)
    # Level 2: along the swimmers, from above the water.
    keys, t = [], 0.0
    for (pos, yaw, rx, rz) in lay["swimmers"][:3]:
        keys.append(shot(t, [pos[0] - 14, 6, pos[2] - 14], pos))
        t += 2.2
    keys.append(end_shot(mode, 2, t))
    gs.timeline("Mode%dLevel2Intro" % mode, keys, t)
    c = lay["boat"][0]
    gs.timeline("Mode%dLevel3Intro" % mode, panorama([c[0], 5, c[2]], 10, 6) + [end_shot(mode, 3, 7.5)], 7.5)
    c, depth = lay["boss"][0], lay["boss"][3]
    gs.timeline("Mode%dLevel4Intro" % mode, panorama([c[0], depth + 1, c[2]], 4, 6) + [end_shot(mode, 4, 7.5)], 7.5)


# The test scene ----------------------------------------------------------------------------------

def instance(mode):
    return prefab("mode%d" % mode, "Mode%d" % mode, active=False,
                  overrides={"ModeSetup": {"IntroCamera": "@timelineCam"}})


def test_scene():
    """The gameplay scene's frame (arena, shark, cameras, HUD) with modes 1 and 2 and no mode 0."""
    objects = [prefab("audio", "AudioManager"), prefab("clips", "AudioClipSources"), prefab("ads", "AdsFacade")]
    objects += gs.environment() + gs.cameras() + gs.player() + gs.effects()
    for o in gs.gameplay():
        if o["id"] == "gameplay":
            for c in o["components"]:
                if c["type"] == "GamePlayHandler":
                    c["m_LevelModes"] = ["@mode1.LevelModes", "@mode1.LevelModes", "@mode2.LevelModes"]
            objects.append(o)
    objects += [instance(1), instance(2)] + gs.hud()
    doc = {"objects": objects}
    path = os.path.join(OUT, "tests", "gameplay", "modes", "Modes.json")
    gs_assets = gs.ASSETS
    try:
        # write_json writes under assets/; point it at the test folder for this one file.
        gs.ASSETS = os.path.dirname(path)
        write_json("Modes.json", doc)
    finally:
        gs.ASSETS = gs_assets


def check_spawns_clear(mode, objects):
    for o in objects:
        if o.get("name") != "Buoy":
            continue
        for level, (p, _) in SPAWNS[mode].items():
            d = math.hypot(o["position"][0] - p[0], o["position"][2] - p[2])
            assert d > 8, "mode %d: %s is %.1f m from level %d's spawn" % (mode, o["id"], d, level)


def main():
    for mode in (1, 2):
        check_spawns_clear(mode, (kelp_forest if mode == 1 else open_sea)(random.Random(0)))
        mode_prefab(mode)
        intros(mode)
    test_scene()


if __name__ == "__main__":
    OUT = gs.parse_out(__doc__)
    gs.ASSETS = os.path.join(OUT, "assets")
    main()
