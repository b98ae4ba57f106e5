#!/usr/bin/env python3
"""Writes the battle map "Warehouse" (assets/scenes/Warehouse.scene.json): its own geometry, lights and points
from tools/blender/warehouse_layout.py, and every gameplay object copied from Arena.scene.json.

    python3 tools/gen_battle_map.py          (after tools/blender/gen_warehouse.py when the models changed)

Every battle map shares the same game: the scene flow, score, pools, spawners, player bodies, weapon
controller and whatever else Arena holds besides its own place. So the generator copies all of Arena's root
objects except the ones that belong to the arena as a place, which are these, by name:

    "Arena"             its spawn points                -> the warehouse's monster and ally spawn points
    "ArenaGeometry"     floor, walls, obstacles, props  -> the warehouse's hall, yard and props
    "ArenaCamera"       overview camera                 -> "WarehouseCamera" (Arena's behaviours and id, our place)
    "Sun", "Lighting"   sun and ambient / fog           -> the warehouse's own
    "PatrolPath..."     patrol areas (waypoint sets)    -> "YardPatrol", "HallPatrol" (Arena's behaviours and ids)
    "WeaponSpawnPoints" weapon spawn points             -> ours (Arena's holder behaviours and id, and the
                                                           behaviours of its first point on each of ours)

References of the copied objects are pointed at the warehouse: spawn point lists name our monster points (our
ally points for an "AllySpawner"), the n-th ally spawner takes the n-th patrol area, and every copied root
with a position (the player and the bodies beside it) moves by the step from Arena's player to our start.
A reference left pointing at one of the arena's own objects stops the run with its name. Run it again
whenever Arena's gameplay objects change, and commit the output.
"""
import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "blender"))
import warehouse_layout as L  # noqa: E402

ROOT = os.path.join(HERE, "..", "assets")
ARENA = os.path.join(ROOT, "scenes", "Arena.scene.json")
OUT = os.path.join(ROOT, "scenes", "Warehouse.scene.json")
MODELS = "models/maps/warehouse"

MAP_OWN = ("Arena", "ArenaGeometry", "ArenaCamera", "Sun", "Lighting", "WeaponSpawnPoints")


def IsMapOwn(o):
    return o["name"] in MAP_OWN or o["name"].startswith("PatrolPath")


def R(v):
    """Rounded for a tidy file."""
    if isinstance(v, (list, tuple)):
        return [R(x) for x in v]
    r = round(float(v), 4)
    return int(r) if r == int(r) else r


def Obj(name, position=None, rotation=None, scale=None, behaviours=(), children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if position is not None:
        o["position"] = R(position)
    if rotation is not None:
        o["rotation"] = R(rotation)
    if scale is not None:
        o["scale"] = R(scale)
    if behaviours:
        o["behaviours"] = list(behaviours)
    if children:
        o["children"] = list(children)
    return o


def Model(name):
    """The model asset of one of the map's .glb files, written beside it."""
    path = f"{MODELS}/{name}.model.json"
    with open(os.path.join(ROOT, path), "w") as f:
        f.write(json.dumps({"type": "Engine::Render::ModelAsset", "file": f"{MODELS}/{name}.glb"}) + "\n")
    return path


def Material(name, fields):
    path = f"materials/{name}.material.json"
    with open(os.path.join(ROOT, path), "w") as f:
        f.write(json.dumps(dict({"type": "Engine::Render::MaterialAsset"}, **fields)) + "\n")
    return path


def Mesh(model, node=None):
    b = {"type": "Engine::Render::MeshRenderer", "model": Model(model)}
    if node:
        b["node"] = node
    return b


def Solid(centre, size, walkable=False):
    """A box collider and the matching navigation box (blocking only, unless it is something to walk on).

    A blocking box is given to the navigation at most 1.5 m tall: the mesh sees shapes as shells, and under
    a taller lid the floor inside would count as a walkable room of its own."""
    nav_centre, nav_size = list(centre), list(size)
    if not walkable and size[1] > 1.5:
        nav_size[1] = 1.5
        nav_centre[1] = centre[1] - size[1] / 2 + 0.75
    nav = {"type": "Engine::Navigation::NavBoxShape", "center": R(nav_centre), "size": R(nav_size)}
    if not walkable:
        nav["walkable"] = False
    return [nav, {"type": "Engine::Physics::BoxCollider", "center": R(centre), "size": R(size)}]


def Geometry():
    yard = Material("warehouse_yard", {"color": "#A3A29CFF"})  # plain asphalt: the painted lines read on it
    floor = Material("warehouse_floor", {"mainTexture": "textures/floor.texture.json", "textureScale": [11, 6],
                                         "color": "#C8D4DCFF"})
    side = 2 * L.HALF
    ground = Obj("Ground", [0, 0, 0], scale=[side / 10, 1, side / 10], behaviours=[
        {"type": "Engine::Render::MeshRenderer", "mesh": "Plane", "material": yard},
        {"type": "Engine::Navigation::NavBoxShape", "center": [0, -0.1, 0], "size": [10, 0.2, 10]},
        {"type": "Engine::Physics::BoxCollider", "center": [0, -0.05, 0], "size": [10, 0.1, 10]}])
    # Beyond the fence: open grass to the horizon, only to look at.
    outside = Obj("Surroundings", [0, -0.03, 0], scale=[20, 1, 20], behaviours=[
        {"type": "Engine::Render::MeshRenderer", "mesh": "Plane", "material": {"color": "#8FC46AFF"}}])
    (x0, x1), (z0, z1) = L.HALL_X, L.HALL_Z
    hall_floor = Obj("HallFloor", [(x0 + x1) / 2, 0.015, (z0 + z1) / 2], scale=[(x1 - x0) / 10, 1, (z1 - z0) / 10],
                     behaviours=[{"type": "Engine::Render::MeshRenderer", "mesh": "Plane", "material": floor}])
    markings = Obj("Markings", behaviours=[Mesh("Markings")])

    walls = [Obj(name, centre, behaviours=Solid([0, 0, 0], size)) for name, centre, size in L.HallWalls()]
    hall = Obj("Hall", behaviours=[Mesh("Hall")], children=walls)

    sx, sy, sz = L.RACK_SIZE
    racks = Obj("Racks", children=[Obj(f"Rack{k + 1}", [x, 0, z], behaviours=[Mesh("Rack"), *Solid([0, sy / 2, 0], L.RACK_SIZE)])
                                   for k, (x, z) in enumerate(L.RACKS)])
    cw, ch, cl = L.CONTAINER_SIZE
    containers = Obj("Containers", children=[
        Obj(f"Container{k + 1}", at, [0, yaw, 0], behaviours=[Mesh("Container", node), *Solid([0, ch / 2, 0], L.CONTAINER_SIZE)])
        for k, (node, at, yaw) in enumerate(L.CONTAINERS)])
    goods = Obj("Goods", children=[
        Obj(f"{node}{k + 1}", [x, 0, z], [0, yaw, 0],
            behaviours=[Mesh("Goods", node), *Solid([0, L.GOODS_SIZE[node][1] / 2, 0], L.GOODS_SIZE[node])])
        for k, (node, (x, z), yaw) in enumerate(L.GOODS)])
    fw, fh, fl = L.FORKLIFT_SIZE
    forklifts = Obj("Forklifts", children=[
        Obj(f"Forklift{k + 1}", [x, 0, z], [0, yaw, 0], behaviours=[Mesh("Forklift"), *Solid([0, fh / 2, 0], L.FORKLIFT_SIZE)])
        for k, ((x, z), yaw) in enumerate(L.FORKLIFTS)])

    (dx0, dx1), (dz0, dz1) = L.DOCK_X, L.DOCK_Z
    platform = Obj("Platform", [(dx0 + dx1) / 2, L.DOCK_HEIGHT / 2, (dz0 + dz1) / 2],
                   behaviours=Solid([0, 0, 0], [dx1 - dx0, L.DOCK_HEIGHT, dz1 - dz0], walkable=True))
    ramps = [Obj(name, centre, [pitch, 0, 0], behaviours=Solid([0, 0, 0], size, walkable=True))
             for name, centre, size, pitch in L.Ramps()]
    dock = Obj("Dock", behaviours=[Mesh("Dock")], children=[platform, *ramps])
    tw, th, tl = L.TRAILER_SIZE
    trailer = Obj("Trailer", [L.TRAILER_CENTRE[0], 0, L.TRAILER_CENTRE[1]],
                  behaviours=[Mesh("Trailer"), *Solid([0, th / 2, 0], L.TRAILER_SIZE)])

    # The fence keeps everyone in: its collider stands higher than anyone jumps.
    h = L.HALF
    fences = Obj("Fences", children=[
        Obj(f"Fence{name}", at, [0, yaw, 0], behaviours=[Mesh("Fence", "FenceSide"), *Solid([0, 2.5, 0], [side + 0.4, 5, 0.3])])
        for name, at, yaw in (("North", [0, 0, h], 0), ("South", [0, 0, -h], 0), ("East", [h, 0, 0], 90),
                              ("West", [-h, 0, 0], 90))])
    bx, by, bz = L.BARRIER_SIZE
    barriers = Obj("Barriers", children=[
        Obj(f"Barrier{k + 1}", [x, 0, z], [0, yaw, 0], behaviours=[Mesh("Barrier"), *Solid([0, by / 2, 0], L.BARRIER_SIZE)])
        for k, ((x, z), yaw) in enumerate(L.BARRIERS)])
    ph = L.LAMP_POST_HEIGHT
    posts = Obj("LampPosts", children=[
        Obj(f"LampPost{k + 1}", [x, 0, z], [0, 180 if z > 0 else 0, 0], behaviours=[
            Mesh("LampPost"),
            {"type": "Engine::Navigation::NavCylinderShape", "center": [0, ph / 2, 0], "radius": 0.3, "height": ph,
             "walkable": False},
            {"type": "Engine::Physics::CapsuleCollider", "center": [0, ph / 2, 0], "radius": 0.2, "height": ph}])
        for k, (x, z) in enumerate(L.LAMP_POSTS)])

    def prop(name, template, radius, x, z):
        return Obj(name, [x, 0, z], behaviours=[
            {"type": "PropPlacement", "_template": f"templates/props/{template}.template.json"},
            {"type": "Engine::Navigation::NavCylinderShape", "center": [0, 0.5, 0], "radius": radius, "height": 1}])

    props = Obj("Props", children=[prop(f"Barrel{k + 1}", "ExplosiveBarrel", 0.45, x, z) for k, (x, z) in enumerate(L.BARRELS)] +
                [prop(f"GasTank{k + 1}", "GasTank", 0.3, x, z) for k, (x, z) in enumerate(L.GAS_TANKS)])
    return Obj("WarehouseGeometry", children=[ground, outside, hall_floor, markings, hall, racks, containers, goods,
                                              forklifts, dock, trailer, fences, barriers, posts, props])


def Points():
    monsters = [Obj(f"MonsterSpawn{k + 1}", p, id=f"whSpawn{k + 1}") for k, p in enumerate(L.MONSTER_POINTS)]
    allies = [Obj(f"AllySpawn{k + 1}", p, id=f"whAllySpawn{k + 1}") for k, p in enumerate(L.ALLY_POINTS)]
    return Obj("Warehouse", children=[
        Obj("SpawnPoints", children=monsters), Obj("AllySpawnPoints", children=allies),
        Obj("PlayerStart", L.PLAYER_START, id="whPlayerStart")])


def Lights():
    sun = Obj("Sun", rotation=[48, -35, 0], behaviours=[
        {"type": "Engine::Render::Light", "color": "#FFEBCCFF", "intensity": 0.95}])
    lighting = Obj("Lighting", behaviours=[
        {"type": "Engine::Render::RenderSettings", "ambientColor": "#E0CDB0FF", "ambientIntensity": 0.42,
         "fogEnabled": True, "fogColor": "#B4CCE4FF", "fogStart": 60, "fogEnd": 190}])
    return sun, lighting


def Camera(arena_camera):
    cam = Obj("WarehouseCamera", [0, 20, -46], [26, 0, 0])
    if arena_camera:
        if "id" in arena_camera:
            cam["id"] = arena_camera["id"]
        cam["behaviours"] = copy.deepcopy(arena_camera.get("behaviours", []))
    return cam


def PatrolAreas(arena_patrols):
    """Ours, in order; each takes the behaviours and id of Arena's patrol area of the same rank (if any)."""
    areas, waypoint_ids = [], {}
    for k, (name, points) in enumerate(L.PATROLS.items()):
        like = arena_patrols[k] if k < len(arena_patrols) else (arena_patrols[0] if arena_patrols else None)
        own_id = arena_patrols[k].get("id") if k < len(arena_patrols) and "id" in arena_patrols[k] else f"wh{name}"
        first_child = (like or {}).get("children", [{}])[0] if like and like.get("children") else {}
        children = []
        for j, p in enumerate(points):
            c = Obj(f"Waypoint{j + 1}", p, id=f"wh{name}Wp{j + 1}")
            if first_child.get("behaviours"):
                c["behaviours"] = copy.deepcopy(first_child["behaviours"])
            children.append(c)
        area = Obj(name, children=children, id=own_id)
        if like and like.get("behaviours"):
            area["behaviours"] = copy.deepcopy(like["behaviours"])
        if k < len(arena_patrols):
            for j, c in enumerate(arena_patrols[k].get("children", [])):
                if "id" in c:
                    waypoint_ids[c["id"]] = children[min(j, len(children) - 1)]["id"]
        areas.append(area)
    return areas, waypoint_ids


def WeaponPoints(arena_holder):
    first = (arena_holder or {}).get("children", [{}])[0] if arena_holder and arena_holder.get("children") else {}
    children = []
    for k, p in enumerate(L.WEAPON_POINTS):
        c = Obj(f"WeaponPoint{k + 1}", p, id=f"whWeaponPoint{k + 1}")
        if first.get("behaviours"):
            c["behaviours"] = copy.deepcopy(first["behaviours"])
        children.append(c)
    holder = Obj("WeaponSpawnPoints", children=children, id=(arena_holder or {}).get("id", "whWeaponSpawnPoints"))
    if arena_holder and arena_holder.get("behaviours"):
        holder["behaviours"] = copy.deepcopy(arena_holder["behaviours"])
    return holder


def Ids(node, found):
    if isinstance(node, dict):
        if isinstance(node.get("id"), str) and ("name" in node or "type" in node):
            found.add(node["id"])
        for v in node.values():
            Ids(v, found)
    elif isinstance(node, list):
        for v in node:
            Ids(v, found)
    return found


def Strings(node, out):
    if isinstance(node, dict):
        for k, v in node.items():
            if k not in ("name", "id", "type"):
                Strings(v, out)
    elif isinstance(node, list):
        for v in node:
            Strings(v, out)
    elif isinstance(node, str):
        out.add(node)
    return out


def Repoint(gameplay, arena_spawn_ids, waypoint_ids, patrol_ids, shift):
    monster_ids = [f"whSpawn{k + 1}" for k in range(len(L.MONSTER_POINTS))]
    ally_ids = [f"whAllySpawn{k + 1}" for k in range(len(L.ALLY_POINTS))]
    ally_spawners = 0

    def fix(value, ally):
        if isinstance(value, list):
            if value and all(isinstance(v, str) and v in arena_spawn_ids for v in value):
                return list(ally_ids if ally else monster_ids)
            return [fix(v, ally) for v in value]
        if isinstance(value, dict):
            return {k: fix(v, ally) for k, v in value.items()}
        if isinstance(value, str):
            if value in arena_spawn_ids:
                return (ally_ids if ally else monster_ids)[0]
            return waypoint_ids.get(value, value)
        return value

    def walk(o):
        nonlocal ally_spawners
        for b in o.get("behaviours", []):
            ally = b["type"] == "AllySpawner"
            for k in list(b):
                if k not in ("type", "id", "enabled"):
                    b[k] = fix(b[k], ally)
            if ally and "_waypointArea" in b and patrol_ids:
                b["_waypointArea"] = patrol_ids[ally_spawners % len(patrol_ids)]
                ally_spawners += 1
        for c in o.get("children", []):
            walk(c)

    for o in gameplay:
        walk(o)
        if "position" in o:
            o["position"] = R([a + d for a, d in zip(o["position"], shift)])


def Build(arena):
    objects = arena["objects"]
    by_name = {o["name"]: o for o in objects}
    player = by_name.get("Player")
    if player is None:
        raise SystemExit("Arena.scene.json: no \"Player\" object to take the start from")
    arena_start = player.get("position", [0, 0, 0])
    shift = [s - a for s, a in zip(L.PLAYER_START, arena_start)]

    arena_points = by_name.get("Arena", {})
    arena_spawn_ids = Ids(arena_points, set())
    arena_patrols = [o for o in objects if o["name"].startswith("PatrolPath")]
    patrols, waypoint_ids = PatrolAreas(arena_patrols)
    patrol_ids = [p["id"] for p in patrols]
    sun, lighting = Lights()
    own = {"Arena": [Points()], "ArenaGeometry": [Geometry()], "ArenaCamera": [Camera(by_name.get("ArenaCamera"))],
           "Sun": [sun], "Lighting": [lighting], "PatrolPath": patrols,
           "WeaponSpawnPoints": [WeaponPoints(by_name.get("WeaponSpawnPoints"))]}

    out, placed, gameplay = [], set(), []
    for o in objects:
        if IsMapOwn(o):
            key = "PatrolPath" if o["name"].startswith("PatrolPath") else o["name"]
            if key not in placed:
                out.extend(own[key])
                placed.add(key)
        else:
            g = copy.deepcopy(o)
            gameplay.append(g)
            out.append(g)
    for key, items in own.items():  # what Arena does not have (yet) goes at the end
        if key not in placed:
            out.extend(items)

    Repoint(gameplay, arena_spawn_ids, waypoint_ids, patrol_ids, shift)

    # Nothing copied may still name one of the arena's own objects; ids must stay unique.
    arena_own_ids = set()
    for o in objects:
        if IsMapOwn(o):
            Ids(o, arena_own_ids)
    ours = Ids({"objects": out}, set())
    dangling = sorted((Strings(gameplay, set()) & arena_own_ids) - ours)
    if dangling:
        raise SystemExit(f"Arena.scene.json: copied objects refer to the arena's own {dangling}")
    seen = []
    Ids_list(out, seen)
    dupes = sorted({i for i in seen if seen.count(i) > 1})
    if dupes:
        raise SystemExit(f"Warehouse.scene.json: ids used twice: {dupes}")
    return {"objects": out}


def Ids_list(node, seen):
    if isinstance(node, dict):
        if isinstance(node.get("id"), str) and ("name" in node or "type" in node):
            seen.append(node["id"])
        for v in node.values():
            Ids_list(v, seen)
    elif isinstance(node, list):
        for v in node:
            Ids_list(v, seen)


def AddToProject():
    path = os.path.join(ROOT, "project.json")
    with open(path) as f:
        project = json.load(f)
    if "Warehouse" not in project["scenes"]:
        project["scenes"].append("Warehouse")
        with open(path, "w") as f:
            json.dump(project, f, indent=2, ensure_ascii=False)
            f.write("\n")


def main():
    with open(ARENA) as f:
        arena = json.load(f)
    scene = Build(arena)
    with open(OUT, "w") as f:
        json.dump(scene, f, indent=2, ensure_ascii=False)
        f.write("\n")
    AddToProject()
    print(f"{OUT}: {len(scene['objects'])} root objects")


if __name__ == "__main__":
    main()
