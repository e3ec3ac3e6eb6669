/*
 * Turns one LevelSpec into objects under that level's root. LevelRoot first makes the switched-off
 * root with its name, time and objective, and BuildLevel later fills it through a short-lived
 * LevelBuild, whose methods share the spec, the palette and the terrain field. Road must come
 * first because it sets the ground height and the terrain that later steps read. Results leave by
 * three ways: handles in LevelsInfo, stations listed in GameManager, and tags on the trigger
 * volumes.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Lighting.h"
#include "engine/core/Material.h"
#include "engine/core/Physics.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RoadColliders.h"
#include "engine/timeline/SignalTrack.h"
#include "engine/tween/TweenAnimation.h"
#include "game/level/GameManager.h"
#include "game/level/LevelRoad.h"
#include "game/level/Rotator.h"
#include "game/level/TimeLine.h"
#include "game/level/WaterMover.h"
#include "game/menus/OnEnableDisableEventHandler.h"
#include "game/scenes/GamePlayParts.h"
#include "game/scenes/PlaceLook.h"
#include "game/scenes/PlaceModels.h"
#include "game/scenes/PlaceTerrain.h"
#include "game/scenes/WorldKit.h"

// The geometry of one level: road, verges and the hills round them, the finish with its destination
// and cut-scene, fuel stations, toll gates, bridges over water, the props beside the road, and the
// hour's sky and lamps.
namespace game::gameplay {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using engine::Vec4;
using engine::World;

namespace {

constexpr float kVerge = 15;          // grass each side of the road, metres
constexpr float kVergeDrop = 0.3f;    // below the road's top
constexpr float kGroundDrop = 3;      // the level's ground below its lowest road
constexpr float kGroundReach = 2500;  // past the road's ends and sides: beyond the farthest view
constexpr float kZoneHeight = 6;      // trigger volumes stand this tall on the road

const Vec4 kGrey{0.2f, 0.2f, 0.22f, 1}, kBlack{0.05f, 0.05f, 0.05f, 1}, kRed{0.9f, 0.1f, 0.1f, 1},
    kWater{0.15f, 0.35f, 0.7f, 0.85f};

using engine::Mesh;
using kit::Scenery;
namespace models = game::models;

constexpr float kYardClear = 26;  // the destination stands beyond this, left of the road's centre
// Lamps alternate sides when a town has both, so each side then gets one every 88 metres.
constexpr float kLampSpacing = 44;

// Callers may pass a direction of any length, but not zero and not straight up or down, for which
// no rotation is defined.
engine::Quat LookRotation(const Vec3& dir) {
    return glm::quatLookAtLH(glm::normalize(dir), engine::kUp);
}

// A trigger volume standing on the road: `centre` is the box's middle in the zone's own space.
GameObject* Zone(World& w, GameObject* parent, const std::string& name, const std::string& tag, Vec3 at,
                 float yaw, Vec3 size, Vec3 centre) {
    // In the zone's own frame x runs across the road and z along it. A centre raised by half of
    // kZoneHeight makes the box stand on the road, spanning 0 to 6. The water zones pass a zero
    // centre because their position is already the middle of the volume.
    GameObject* o = w.CreateObject(name, parent);
    // The tag is what tells one kind of zone from another, so strings such as "Refuele" and
    // "CRefule" must stay exactly as whatever reads them expects.
    o->tag = tag;
    o->transform().localPosition = at;
    o->transform().setLocalEulerAngles({0, yaw, 0});
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = centre;
    return o;
}

engine::MeshRenderer* Strip(World& w, GameObject* parent, const std::string& name, std::vector<Vec3> points,
                            float width, const std::string& texture, Vec4 colour, bool markings) {
    GameObject* o = w.CreateObject(name, parent);
    // Only the picture is made here. Whatever must be driven on gets its collision separately from
    // CreateRoadBoxes, using the same points and width.
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh.shape = engine::Mesh::Shape::Strip;
    r->mesh.points = std::move(points);
    r->mesh.width = width;
    r->mesh.laneMarkings = markings;
    r->sharedMaterial->color = colour;
    r->sharedMaterial->textures["_MainTex"] = {texture};
    return r;
}

// BuildLevel fills the first six members in this order, and the rest start from their
// initialisers. The palette and lampsOn are computed from spec, so spec must stay declared above
// them.
struct LevelBuild {
    World& w;
    GameObject* root;
    const LevelSpec& spec;
    int number;
    GameManager* gm;
    GameObject* refuelPanel;
    models::Palette palette = PaletteFor(spec.destination, spec.timeOfDay, spec.weather);
    bool lampsOn = spec.timeOfDay == TimeOfDay::Dusk || spec.timeOfDay == TimeOfDay::Night;
    float groundY = 0;  // the plain under the level's hills, set with the road
    // Null until Terrain runs. OnGround falls back to groundY in that case, but Scatter uses the
    // pointer directly and so needs Road to have run.
    std::unique_ptr<TerrainField> terrain = nullptr;

    // A river under a bridge: its water volume's plan, bed and surface.
    struct River {
        Vec3 centre;
        // mid and length are measured along the road, surface and bottom are heights, and across
        // is the extent at right angles to the road.
        float mid, length, surface, bottom, across;
    };
    // Terrain and Bridges both call this, so the bed that is shaped and the water that fills it
    // agree. The surface lies 1.5 below the lowest point of the deck and the bottom 4 below the
    // lowest point of the whole road. On a flat road at height 6 that gives 4.5 and 2, a depth of
    // 2.5.
    River RiverOf(const WaterSpan& span) const {
        float lowest = 1e9f;
        for (const Vec3& p : spec.road.points()) lowest = std::min(lowest, p.y);
        River r{};
        r.mid = (span.from + span.to) / 2;
        r.length = span.to - span.from;
        float deck = 1e9f;
        // Samples the deck every 5 metres. The span must not run backwards, or no sample is taken
        // and the surface ends up at the huge starting value.
        for (float s = span.from; s <= span.to; s += 5) deck = std::min(deck, At(s).y);
        r.surface = deck - 1.5f;
        r.bottom = lowest - kGroundDrop - 1;
        r.across = spec.roadWidth + 2 * kVerge + 120;
        r.centre = At(r.mid);
        return r;
    }
    // Keeps the near edge 5 metres beyond the verge whatever the size. With a road 10 wide and a
    // lake of 40, the centre is 45 from the road's middle and the edge 25, while the verge ends at
    // 20. Terrain and Props share it so the hollow and the water coincide.
    Vec3 LakeAt(const PropSpec& p) const { return Beside(p.at, p.side, Half() + kVerge + 5 + p.size / 2); }
    Vec3 OnGround(Vec3 p) const {
        p.y = terrain ? terrain->Height(p.x, p.z) : groundY;
        return p;
    }

    // Adds the level number and, if k is not 0, a running number: "Pump 3-2" is the second pump of
    // level 3. Loops pass k + 1, since their first index of 0 would drop the suffix.
    std::string Named(const std::string& what, size_t k = 0) const {
        return what + " " + std::to_string(number) + (k ? "-" + std::to_string(k) : "");
    }
    Vec3 At(float s) const { return spec.road.PointAt(s); }
    float Yaw(float s) const { return spec.road.YawAt(s); }
    // side is -1 for left and 1 for right, seen in driving direction. The offset counts from the
    // middle of the road, which is why callers add Half().
    Vec3 Beside(float s, int side, float offset) const {
        return At(s) + RightOf(spec.road.DirectionAt(s)) * (float(side) * offset);
    }
    float Half() const { return spec.roadWidth / 2; }
    // Reaches 2 metres past each edge, so a truck on the rim of the road still touches the zone.
    Vec3 AcrossRoad(float depth) const { return {spec.roadWidth + 4, kZoneHeight, depth}; }

    void Road() {
        const RoadLine& road = spec.road;
        Strip(w, root, Named("Road"), road.points(), spec.roadWidth, "asphalt", kGrey, true);
        // The strip above is only drawn; these boxes are what the truck drives on. Both use the
        // same points and width and must change together.
        engine::CreateRoadBoxes(w, w.CreateObject(Named("RoadColliders"), root), road.points(),
                                spec.roadWidth);

        // grass beside the road everywhere but on the bridges, a little below the asphalt
        GameObject* verge = w.CreateObject(Named("Verge"), root);
        float from = 0;
        // Lays grass from a to b along the road. Pieces shorter than 1 metre are skipped, which
        // also covers empty ones when a bridge starts at 0 or two spans touch.
        auto stretch = [&](float a, float b) {
            if (b - a < 1) return;
            std::vector<Vec3> pts = road.Slice(a, b);
            for (Vec3& p : pts) p.y -= kVergeDrop;
            // The verge is as wide as the road plus both sides and runs underneath it, which works
            // because it was just lowered by kVergeDrop.
            engine::CreateRoadBoxes(w, verge, pts, spec.roadWidth + 2 * kVerge);
            Strip(w, verge, Named("Grass") + " " + std::to_string(int(a)), pts, spec.roadWidth + 2 * kVerge,
                  "", palette.grass, false);  // plain, as the hills it meets
        };
        // Fills the gaps between bridges, so the spans must be in order along the road. On a road
        // of 1000 with water at 200 to 260 and 600 to 640, grass covers 0 to 200, 260 to 600 and,
        // after the loop, 640 to 1000.
        for (const WaterSpan& span : spec.water) {
            stretch(from, span.from);
            from = span.to;
        }
        stretch(from, road.length());

        // whatever leaves the road lands on the level's ground, laid out to the horizon
        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vec3& p : road.points()) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Must be set before Terrain, which copies it into the shape. The lakes in Props are
        // placed by it too.
        groundY = lo.y - kGroundDrop;
        Terrain();
        // past the hills, a plain to the horizon a little below their feet
        Scenery(w, root,
                {.name = Named("Ground"),
                 .shape = Mesh::Shape::Plane,
                 .at = {(lo.x + hi.x) / 2, groundY - 1, (lo.z + hi.z) / 2},
                 .scale = {hi.x - lo.x + 2 * kGroundReach, 1, hi.z - lo.z + 2 * kGroundReach},
                 .colour = palette.grass});
    }

    void Terrain() {
        // The seed is the level number, so a level gets the same hills each time it is built.
        TerrainShape shape{.road = spec.road,
                           .roadWidth = spec.roadWidth,
                           .verge = kVerge,
                           .vergeDrop = kVergeDrop,
                           .groundY = groundY,
                           .hills = spec.hills,
                           .seed = uint32_t(number)};
        for (const WaterSpan& span : spec.water) {
            // The shape takes half extents, hence the divisions by 2. Its bed is 0.6 above the
            // bottom of the water volume, so the volume reaches below the ground and leaves no gap
            // at the river's floor.
            const River r = RiverOf(span);
            shape.rivers.push_back({.centre = r.centre,
                                    .along = spec.road.DirectionAt(r.mid),
                                    .halfAcross = r.across / 2,
                                    .halfAlong = r.length / 2,
                                    .height = r.bottom + 0.6f,
                                    .surface = r.surface});
        }
        // The hollow lies 0.3 below groundY, and Props puts the drawn water at 1 above it, so a
        // lake looks 1.3 deep.
        for (const PropSpec& p : spec.props)
            if (p.kind == PropSpec::Kind::Lake)
                shape.flats.push_back({.centre = LakeAt(p),
                                       .along = spec.road.DirectionAt(p.at),
                                       .halfAcross = p.size / 2,
                                       .halfAlong = p.size / 2,
                                       .height = groundY - 0.3f});
        // the destination's yard, level with the road at the finish
        shape.flats.push_back({.centre = Beside(spec.finishAt, -1, kYardClear + 26),
                               .along = spec.road.DirectionAt(spec.finishAt),
                               .halfAcross = 28,
                               .halfAlong = 48,
                               .height = At(spec.finishAt).y - kVergeDrop - 0.04f});
        // The shape is moved from here and must not be used afterwards. The field itself is kept,
        // because Scatter asks it for wet places and heights.
        terrain = std::make_unique<TerrainField>(std::move(shape));
        BuildTerrain(w, w.CreateObject(Named("Terrain"), root), Named("TerrainTile"), *terrain, palette);
    }

    // What the cargo is brought to, on its yard left of the finish.
    void Destination() {
        GameObject* place = w.CreateObject(Named("Destination"), root);
        place->tag = models::NameOf(spec.destination);
        // The same height as the flat yard made in Terrain, 0.34 below the road at the finish. If
        // one changes and not the other, the buildings float or sink.
        place->transform().localPosition = At(spec.finishAt) - Vec3{0, kVergeDrop + 0.04f, 0};
        place->transform().setLocalEulerAngles({0, Yaw(spec.finishAt), 0});
        for (const models::Part& part : models::DestinationParts(spec.destination, kYardClear, palette)) {
            GameObject* o = Scenery(
                w, place, {.name = part.name, .at = part.at, .solid = part.solid, .model = part.model});
            o->transform().setLocalEulerAngles({0, part.yaw, 0});
        }
        if (!lampsOn) return;
        // Three lamps stand 1 metre on the road's side of the yard line. The half turn points
        // their arms at the road, since an arm reaches towards -X.
        for (float z : {-30.0f, 0.0f, 30.0f}) Lamp(place, {-kYardClear + 1, 0, z}, 180);
    }

    // A street lamp whose arm reaches towards -X of its own frame; lit at dusk and at night.
    void Lamp(GameObject* parent, Vec3 at, float yaw) {
        GameObject* post = Scenery(
            w, parent,
            {.name = "Lamp " + std::to_string(lamps++), .at = at, .model = models::LampPost(palette)});
        post->transform().setLocalEulerAngles({0, yaw, 0});
        GameObject* bulb = w.CreateObject("Lamp Light", post);
        // Hangs the light out under the arm, 0.4 below the lamp's height, so that it shines from
        // the lamp and not from the post.
        bulb->transform().localPosition = {-1.15f, models::kLampHeight - 0.4f, 0};
        auto* light = bulb->AddComponent<engine::Light>();
        light->color = {1.0f, 0.84f, 0.6f};
        // bright enough to leave a pool on dark asphalt
        light->intensity = spec.timeOfDay == TimeOfDay::Night ? 3.2f : 2.2f;
        light->range = 20;
    }
    // Counts over the whole level so lamp names do not repeat. Props runs before Destination, so
    // the street lamps take the lower numbers.
    int lamps = 1;

    void Sky() {
        GameObject* sky = w.CreateObject(Named("Environment"), root);
        SetSky(*sky->AddComponent<engine::Environment>(), spec.timeOfDay, spec.weather);
    }

    // Woods and rocks over the hills, out of the way of the road, the water and the yard.
    void Scatter() {
        // The seed depends only on the level number, so the woods come out the same on each build.
        // Each turn makes its four draws before any skip, so entry i keeps its place at every
        // quality. Adding or removing a draw moves everything after it.
        engine::RandomGenerator random(uint32_t(number) * 977u + 3u);
        const float length = spec.road.length();
        // a lower quality stands up the first share of them
        const int count = int(std::clamp(length / 14, 40.0f, 160.0f) *
                              engine::GraphicsQuality::Of(w).profile().densityHint);
        GameObject* woods = w.CreateObject(Named("Woods"), root);
        for (int i = 0; i < count; ++i) {
            const float s = random.Range(0.0f, length);
            const int side = random.Range(0.0f, 1.0f) < 0.5f ? -1 : 1;
            // Multiplying two draws favours small values, so the woods are thicker near the road
            // and thin out away from it. The average is 60 metres past the minimum, where a single
            // draw would give 120.
            const float off = Half() + kVerge + 22 + random.Range(0.0f, 1.0f) * random.Range(0.0f, 240.0f);
            Vec3 at = Beside(s, side, off);
            // The distance is tested against the whole road and not just at s, since a bend can
            // bring another stretch close to this point.
            if (spec.road.DistanceTo(at) < Half() + kVerge + 18 || terrain->Wet(at.x, at.z)) continue;
            // Compares the distance on the plan only, with height zeroed, to the same yard centre
            // that Terrain flattens. The yard's corners are about 56 metres from it, so 75 leaves
            // some room round them.
            if (glm::length(Vec3(at - Beside(spec.finishAt, -1, kYardClear + 26)) * Vec3(1, 0, 1)) < 75)
                continue;
            at = OnGround(at);
            const std::string name = Named("Wild", size_t(i + 1));
            // Every fifth entry is a rock. Kind, size and turn come from i and not from the
            // generator, so they do not disturb the draws.
            if (i % 5 == 4) {
                Scenery(w, woods,
                        {.name = name, .at = at, .model = models::Rock(i % 3, 1.5f + float(i % 4), palette)})
                    ->transform()
                    .setLocalEulerAngles({0, float(i * 47 % 360), 0});
                continue;
            }
            GameObject* tree = w.CreateObject(name, woods);
            // Sunk by 0.2 so that the foot of the trunk does not show a gap on a slope.
            tree->transform().localPosition = at - Vec3{0, 0.2f, 0};
            // Conifers make up 2 of every 7 indices near a farm and 5 of 7 elsewhere.
            TreeParts(tree, i, i % 7 < (spec.destination == models::Destination::Farm ? 2 : 5));
        }
    }

    // Trunk and crown must get the same kind and variant, because the crown is set by that trunk's
    // height, 0.3 below its top so that the two overlap. The index must not be negative, or the
    // remainder would give a negative variant.
    void TreeParts(GameObject* tree, int i, bool conifer) {
        const models::TreeKind kind = conifer ? models::TreeKind::Conifer : models::TreeKind::Broadleaf;
        const int variant = i % models::kTreeVariants;
        Scenery(w, tree, {.name = "Trunk", .model = models::Trunk(kind, variant, palette)});
        // leaves on the trunk, which holds the truck off them
        Scenery(w, tree,
                {.name = "Crown",
                 .at = {0, models::TrunkHeight(kind, variant) - 0.3f, 0},
                 .solid = false,
                 .model = models::Crown(kind, variant, palette)});
    }

    // Fills in the spawn point, finish, camera and cut-scene of info. All four are set for every
    // level, but the approach zone and the attendant are added only when the spec asks for a
    // cut-scene.
    void Finish(LevelsInfo& info) {
        GameObject* spawn = w.CreateObject(Named("SpawnPoint"), root);
        // Starts the truck a little above the asphalt so that it settles onto the road and does
        // not begin inside it.
        spawn->transform().localPosition = At(spec.spawnAt) + Vec3{0, 0.3f, 0};
        spawn->transform().setLocalEulerAngles({0, Yaw(spec.spawnAt), 0});
        info.spawnPoint = spawn;

        // a parked truck must not stand in the finish volume before the cut-scene closes it
        const float ahead = spec.cutSceneFinish ? 14 : 0;
        GameObject* finish = Zone(w, root, Named("FinishPoint"), "Finish", At(spec.finishAt),
                                  Yaw(spec.finishAt), AcrossRoad(6), {0, kZoneHeight / 2, ahead});
        finish->GetComponent<engine::BoxCollider>()->setEnabled(false);  // the level controller opens it
        // Posts are positioned by their middle, so one 6 high goes at 3. The other posts in this
        // file follow the same rule.
        for (int side : {-1, 1})
            Scenery(w, finish,
                    {.name = Named(side < 0 ? "FinishPostLeft" : "FinishPostRight"),
                     .at = {side * (Half() + 1.5f), 3, 0},
                     .model = models::Post(6, palette.trim)});
        // high over the road, out of every truck's reach
        Scenery(w, finish,
                {.name = Named("FinishBanner"),
                 .at = {0, 6.5f, 0},
                 .scale = {spec.roadWidth + 3.6f, 1.2f, 0.3f},
                 .colour = kRed,
                 .solid = false});
        info.FinishPoint = finish;

        GameObject* cutScene = w.CreateObject(Named("FinishCutScene"), root);
        cutScene->transform().localPosition = At(spec.finishAt);
        cutScene->transform().setLocalEulerAngles({0, Yaw(spec.finishAt), 0});
        // Kept off until the cut-scene is wanted, which also keeps its camera from taking over the
        // view.
        cutScene->SetActive(false);
        // a child of the cut-scene, so it is on exactly while the cut-scene shows
        GameObject* camera = w.CreateObject(Named("CutSceneCamera"), cutScene);
        const Vec3 eye{Half() + 6, 5, 14};
        camera->transform().localPosition = eye;
        // Aims at a point 1.5 above the road at the finish. Eye and target are both in the
        // cut-scene's frame, so the result is a local rotation.
        camera->transform().localRotation = LookRotation(Vec3{0, 1.5f, 0} - eye);
        auto* view = camera->AddComponent<engine::Camera>();
        view->depth = 10;  // over the chase camera while it shows
        view->groundPlain = false;
        info.camera = camera;
        info.finishCutScene = cutScene;
        if (spec.cutSceneFinish) {
            // The zone lies before the finish, so the truck meets it first.
            const float zone = spec.finishAt - layout::kCutSceneZoneBeforeFinish;
            Zone(w, root, Named("CutSceneFinish"), "CRefule", At(zone), Yaw(zone), AcrossRoad(6),
                 {0, kZoneHeight / 2, 0});
            CutScene(cutScene);
        }
    }

    // The truck parked at the finish is filled up by the attendant, who then waves it off; the
    // view goes back to the chase camera and the level completes.
    void CutScene(GameObject* cutScene) {
        // The pump and both figures are placed from this x, 2.5 metres off the road's edge. The
        // two figures stand on exactly the same spot, so changing one for the other looks like a
        // single person moving.
        const float x = Half() + 2.5f;
        Scenery(w, cutScene,
                {.name = Named("CutScenePump"), .at = {x + 1.5f, 1, 0}, .model = models::Pump(palette)});
        // the attendant only shows round the truck parked for the cut-scene
        const Vec4 overalls{0.1f, 0.3f, 0.8f, 1};
        GameObject* attendant = w.CreateObject(Named("Attendant"), cutScene);
        attendant->transform().localPosition = {x, 0, 1.5f};
        Scenery(w, attendant,
                {.name = Named("AttendantBody"),
                 .shape = Mesh::Shape::Cylinder,
                 .at = {0, 0.9f, 0},
                 .scale = {0.6f, 1.8f, 0.6f},
                 .colour = overalls,
                 .solid = false});
        // Turned by 90 degrees, the cylinder lies across the road's direction. It is 2 long and
        // centred at -1, so it reaches from the attendant 2 metres towards the truck.
        Scenery(w, attendant,
                {.name = Named("AttendantHose"),
                 .shape = Mesh::Shape::Cylinder,
                 .at = {-1, 1.2f, 0},
                 .scale = {0.15f, 2, 0.15f},
                 .colour = kBlack,
                 .solid = false})
            ->transform()
            .setLocalEulerAngles({0, 0, 90});
        GameObject* waving = w.CreateObject(Named("AttendantWaving"), cutScene);
        waving->transform().localPosition = {x, 0, 1.5f};
        Scenery(w, waving,
                {.name = Named("WavingBody"),
                 .shape = Mesh::Shape::Cylinder,
                 .at = {0, 0.9f, 0},
                 .scale = {0.6f, 1.8f, 0.6f},
                 .colour = overalls,
                 .solid = false});
        Scenery(w, waving,
                {.name = Named("WavingArm"),
                 .at = {0.2f, 2.1f, 0},
                 .scale = {0.15f, 0.9f, 0.15f},
                 .colour = overalls,
                 .solid = false});
        // Only one figure may show at a time, and the one with the hose comes first.
        waving->SetActive(false);

        auto* receiver = cutScene->AddComponent<TimeLine>();
        receiver->chr1 = attendant;
        receiver->chr2 = waving;
        // The track calls the receiver's methods by name at the given times, so the strings must
        // match TimeLine. The finish volume is dealt with at 0, the figures at 1.5, the camera at
        // 3 and the cut-scene itself last, at 3.5, because the track sits on that object.
        auto* track = cutScene->AddComponent<engine::SignalTrack>();
        track->AddSignal(0, receiver, "finishPointOff");
        track->AddSignal(1.5, receiver, "ChtrOff");
        track->AddSignal(3, receiver, "CameraOff");
        track->AddSignal(3.5, receiver, "finishCutSceneOff");
    }

    void FuelStations() {
        for (size_t k = 0; k < spec.fuelStations.size(); ++k) {
            const float s = spec.fuelStations[k];
            // Pump, canopy, post and light are all children of this zone, so switching the station
            // off removes the whole of it from the road.
            GameObject* station = Zone(w, root, Named("FuelStation", k + 1), "Refuele", At(s), Yaw(s),
                                       AcrossRoad(8), {0, kZoneHeight / 2, 0});
            Scenery(w, station,
                    {.name = Named("Pump", k + 1), .at = {Half() + 3, 1, 0}, .model = models::Pump(palette)});
            // a roof on its post, above every truck
            GameObject* canopy = Scenery(w, station,
                                         {.name = Named("Canopy", k + 1),
                                          .at = {Half() + 3, 5, 0},
                                          .solid = false,
                                          .model = models::Canopy(palette)});
            Scenery(w, station,
                    {.name = Named("CanopyPost", k + 1),
                     .at = {Half() + 5.5f, 2.5f, 0},
                     .model = models::Post(5, palette.trim)})
                ->transform()
                .localScale = Vec3{0.67f, 1, 0.67f};
            if (lampsOn) {
                GameObject* bulb = w.CreateObject(Named("CanopyLight", k + 1), canopy);
                bulb->transform().localPosition = {0, -0.6f, 0};
                auto* light = bulb->AddComponent<engine::Light>();
                light->color = {0.95f, 0.97f, 1.0f};
                light->intensity = 1.4f;
                light->range = 16;
            }
            // a used station is switched off with all the others: the panel tells the driver
            auto* relay = station->AddComponent<OnEnableDisableScript>();
            // Switching a station off brings up the refuel panel, and hiding that panel later
            // brings back the driving panel through the handler in BuildInterface. The Driving
            // check keeps it from popping up when stations go off for other reasons, such as the
            // level ending. Several stations going off together only ask for the same panel again.
            relay->onDisableEvent.Add([gm = Ref<GameManager>(gm), panel = Ref<GameObject>(refuelPanel)] {
                if (Driving(gm.get()) && panel) panel->SetActive(true);
            });
            // Stations are appended and the list is not cleared here, so levels built with the
            // same GameManager add to one list.
            gm->fulePoint.emplace_back(station);
        }
    }

    // The volume reaches far enough up the road that the barrier, one second to rise, is up
    // before a truck at full speed gets to it.
    void TollGates() {
        for (size_t k = 0; k < spec.tollGates.size(); ++k) {
            const float s = spec.tollGates[k];
            // The volume is uneven about the gate, so its centre is moved by half the difference.
            // If it reached 40 before and 10 after, it would be 50 deep with its centre at -15,
            // covering -40 to 10.
            const float depth = layout::kTollVolumeBefore + layout::kTollVolumeAfter;
            GameObject* gate =
                Zone(w, root, Named("TollGate", k + 1), "Toll", At(s), Yaw(s), AcrossRoad(depth),
                     {0, kZoneHeight / 2, (layout::kTollVolumeAfter - layout::kTollVolumeBefore) / 2});
            GameObject* pivot = w.CreateObject(Named("Barrier", k + 1), gate);
            // The pivot is at the left edge of the road and the arm is centred Half() away from
            // it, so the arm spans the full width and swings up from that edge. On a road 10 wide,
            // 80 degrees lifts the far end by almost 10 metres.
            pivot->transform().localPosition = {-Half(), 1.2f, 0};
            // solid while down; it turns with the pivot as the tweens raise and lower it
            Scenery(w, pivot,
                    {.name = Named("BarrierArm", k + 1),
                     .at = {Half(), 0, 0},
                     .scale = {spec.roadWidth, 0.3f, 0.3f},
                     .colour = kRed});
            // Two tweens on the same pivot, told apart by id: one raises the arm, the other brings
            // it back to level. The ids are the same at every gate, so an id alone does not say
            // which gate is meant.
            for (const auto& [id, angle] : {std::pair{"TollUp", 80.0f}, std::pair{"TollDown", 0.0f}}) {
                auto* tween = pivot->AddComponent<engine::TweenAnimation>();
                tween->id = id;
                tween->animationType = engine::TweenType::LocalRotate;
                tween->endValue = {0, 0, angle};
                tween->duration = 1;
                tween->ease = engine::Ease::OutQuad;
            }
            Scenery(w, gate,
                    {.name = Named("TollPost", k + 1),
                     .at = {-Half() - 0.5f, 0.8f, 0},
                     .model = models::Post(1.6f, palette.trim)});
            Scenery(w, gate,
                    {.name = Named("TollBooth", k + 1),
                     .at = {-Half() - 3, 1.5f, 3},
                     .model = models::Booth(palette)});
            // the plaza's roof, high over the booth and the lane beside it
            GameObject* roof = Scenery(w, gate,
                                       {.name = Named("TollRoof", k + 1),
                                        .at = {-Half() + 1, 6.2f, 3},
                                        .solid = false,
                                        .model = models::BoothRoof(9, palette)});
            if (lampsOn) {
                auto* light = w.CreateObject(Named("TollLight", k + 1), roof)->AddComponent<engine::Light>();
                light->intensity = 1.2f;
                light->range = 16;
            }
        }
    }

    // A bridge: rails and piers above a river that fails the level for whoever falls in.
    void Bridges() {
        for (size_t k = 0; k < spec.water.size(); ++k) {
            const WaterSpan& span = spec.water[k];
            const River r = RiverOf(span);
            const float mid = r.mid, length = r.length, surface = r.surface, bottom = r.bottom,
                        across = r.across;
            Vec3 centre = r.centre;
            // The zone is centred halfway between bed and surface, so its box needs no offset and
            // fills the river from bottom to top.
            centre.y = (surface + bottom) / 2;
            GameObject* water = Zone(w, root, Named("Water", k + 1), "water", centre, Yaw(mid),
                                     {across, surface - bottom, length}, {0, 0, 0});
            // Half the depth above the zone's middle is the water's surface. The plane is 40
            // longer than the volume, so it runs 20 metres under the bank at each end and shows no
            // edge there.
            GameObject* river = Scenery(w, water,
                                        {.name = Named("River", k + 1),
                                         .shape = Mesh::Shape::Plane,
                                         .at = {0, (surface - bottom) / 2, 0},
                                         .scale = {across, 1, length + 40},
                                         .colour = kWater,
                                         .solid = false});
            river->GetComponent<engine::MeshRenderer>()->sharedMaterial->textures["_MainTex"] = {"water"};
            auto* mover = river->AddComponent<WaterMover>();
            mover->speedX = 0.02f;
            mover->speedY = 0.06f;

            // a level whose river is the hazard leaves its bridge open at the sides
            for (int side : {-1, 1}) {
                // Leaves before the first side is built, so such a bridge gets neither rail.
                if (spec.waterHazard) break;
                std::vector<Vec3> rail = spec.road.Slice(span.from, span.to);
                // One straight rail joins each pair of neighbouring points, so the rails follow
                // bends and slopes as closely as the road's points do. A slice of fewer than two
                // points gives none.
                for (size_t i = 0; i + 1 < rail.size(); ++i) {
                    const Vec3 a = rail[i], b = rail[i + 1];
                    // Flattened so that the sideways shift stays level on a slope, while the rail
                    // itself is turned along the true direction b - a. The two points must differ
                    // on the plan, as a zero vector cannot be normalised.
                    const Vec3 dir = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
                    GameObject* piece = Scenery(
                        w, root,
                        {.name = Named("Rail", k + 1) + " " + std::to_string(i) + (side < 0 ? "L" : "R"),
                         .at = (a + b) * 0.5f + RightOf(dir) * (side * (Half() + 0.2f)) + Vec3{0, 0.6f, 0},
                         .model = models::Rail(glm::length(b - a), palette)});
                    piece->transform().localRotation = LookRotation(b - a);
                }
            }
            // Piers start 10 metres in, repeat every 25 and keep 5 metres off the far end. A span
            // from 200 to 260 gets them at 210 and 235, and one of 15 metres or less gets none.
            for (float s = span.from + 10; s < span.to - 5; s += 25) {
                // Stands on the river's bottom and stops 0.5 below the road's top, so the pier
                // does not poke through the deck.
                const Vec3 top = At(s);
                Scenery(w, root,
                        {.name = Named("Pier", k + 1) + " " + std::to_string(int(s)),
                         .at = {top.x, bottom, top.z},
                         .model = models::Pier(top.y - 0.5f - bottom, palette)})
                    ->transform()
                    .setLocalEulerAngles({0, Yaw(s), 0});
            }
        }
    }

    void Props() {
        for (size_t k = 0; k < spec.props.size(); ++k) {
            const PropSpec& p = spec.props[k];
            switch (p.kind) {
                case PropSpec::Kind::Sign: {
                    GameObject* post = Scenery(w, root,
                                               {.name = Named("SignPost", k + 1),
                                                .at = Beside(p.at, p.side, Half() + 8) + Vec3{0, 2, 0},
                                                .scale = {0.67f, 1, 0.67f},
                                                .model = models::Post(4, palette.trim)});
                    // The board is a child of the post and takes on its 0.67 scale; 1.5 cancels
                    // that and brings it back to about full width. At 2.7 above the post's middle
                    // it is 0.7 clear of the top.
                    GameObject* board = Scenery(w, post,
                                                {.name = Named("SpinningSign", k + 1),
                                                 .at = {0, 2.7f, 0},
                                                 .scale = {1.5f, 1, 1.5f},
                                                 .model = models::Sign(palette)});
                    auto* spin = board->AddComponent<Rotator>();
                    spin->curve = engine::AnimationCurve::EaseInOut(0, 0, 3, 1);
                    spin->speed = 1.5f;
                    break;
                }
                case PropSpec::Kind::Lake: {
                    Vec3 at = LakeAt(p);
                    // Replaces the road's height that LakeAt brings along with one tied to the
                    // ground. The volume is 2 high, so it spans from 0.5 below groundY to 1.5
                    // above it. It has the same tag as a river, so falling into either counts as
                    // the same thing.
                    at.y = groundY + 0.5f;
                    GameObject* lake = Zone(w, root, Named("Lake", k + 1), "water", at, Yaw(p.at),
                                            {p.size, 2, p.size}, {0, 0, 0});
                    GameObject* surface = Scenery(w, lake,
                                                  {.name = Named("LakeSurface", k + 1),
                                                   .shape = Mesh::Shape::Plane,
                                                   .at = {0, 0.5f, 0},
                                                   .scale = {p.size, 1, p.size},
                                                   .colour = kWater,
                                                   .solid = false});
                    surface->GetComponent<engine::MeshRenderer>()->sharedMaterial->textures["_MainTex"] = {
                        "water"};
                    auto* mover = surface->AddComponent<WaterMover>();
                    mover->speedX = 0.05f;
                    mover->speedY = 0.02f;
                    break;
                }
                case PropSpec::Kind::Town:
                case PropSpec::Kind::Trees: {
                    const bool town = p.kind == PropSpec::Kind::Town;
                    const float step = town ? 22 : 14;
                    int i = 0;
                    // Both sides share i at the same distance, so names differ only by L or R. A
                    // town from 100 to 166 has places at 100, 122, 144 and 166. The left side is
                    // left out within 55 metres of the finish, a little more than the yard's half
                    // length of 48.
                    for (float s = p.from; s <= p.to; s += step, ++i) {
                        for (int side : {-1, 1}) {
                            if (!p.bothSides && side != p.side) continue;
                            // the destination's yard keeps the left of the road's end
                            if (side < 0 && std::fabs(s - spec.finishAt) < 55) continue;
                            if (town)
                                House(k, i, side, s);
                            else
                                Tree(k, i, side, s);
                        }
                    }
                    // Only towns get street lamps, and only when the hour calls for them.
                    if (!town || !lampsOn) break;
                    GameObject* street = w.CreateObject(Named("StreetLamps", k + 1), root);
                    int n = 0;
                    // Starting half a house step in and moving by two steps keeps every lamp
                    // midway between houses. Changing the town step of 22 means changing these
                    // figures too.
                    for (float s = p.from + 11; s <= p.to; s += kLampSpacing, ++n) {
                        // With both sides in use, even lamps go right and odd ones left; otherwise
                        // they all stand on the side the prop names.
                        const int side = p.bothSides ? (n % 2 ? -1 : 1) : p.side;
                        // On the right an arm towards -X already reaches over the road, so only
                        // lamps on the left are turned round.
                        Lamp(street, Beside(s, side, Half() + 3) - Vec3{0, kVergeDrop, 0},
                             Yaw(s) + (side < 0 ? 180 : 0));
                    }
                    break;
                }
            }
        }
    }

    void House(size_t k, int i, int side, float s) {
        // Gives heights of 6 to 14 in steps of 2. At i = 0 the right side gets 14 and the left 10,
        // so facing houses differ. Adding 3 keeps the remainder from going negative.
        const float height = 6 + float((i * 7 + side + 3) % 5) * 2.0f;
        const Vec3 at = Beside(s, side, Half() + 14) - Vec3{0, kVergeDrop, 0};
        // now and then a shop, a church or a water tower among the houses
        const int pick = (i * 5 + (side + 1) * 3 + int(k)) % 11;
        models::Model model = models::House({10, 12, height, i + (side + 1) / 2}, palette);
        if (pick == 3) model = models::Shop(10, 12, palette);
        if (pick == 7 && i % 4 == 2) model = models::Church(palette);
        if (pick == 9 && i % 6 == 1) model = models::WaterTower(palette);
        GameObject* house =
            Scenery(w, root,
                    {.name = Named("House", k + 1) + " " + std::to_string(i) + (side < 0 ? "L" : "R"),
                     .at = at,
                     .model = model});
        // the door faces the road
        house->transform().setLocalEulerAngles({0, Yaw(s) + (side > 0 ? 180 : 0), 0});
    }

    void Tree(size_t k, int i, int side, float s) {
        // Rows cycle through 8, 11 and 14 metres from the road's edge, all within the 15 metre
        // verge. That is why lowering by kVergeDrop is enough and the terrain is not asked for a
        // height.
        const Vec3 at = Beside(s, side, Half() + 8 + float(i % 3) * 3) - Vec3{0, kVergeDrop, 0};
        GameObject* tree =
            w.CreateObject(Named("Tree", k + 1) + " " + std::to_string(i) + (side < 0 ? "L" : "R"), root);
        tree->transform().localPosition = at;
        // Conifers are 3 of every 4 by a sawmill and 1 of every 3 elsewhere, where the side shifts
        // the pattern: i = 1 on the left, i = 2 on the right.
        const bool conifer =
            spec.destination == models::Destination::Sawmill ? i % 4 != 3 : (i + side) % 3 == 0;
        // The right side is moved on by one so that trees facing each other across the road do not
        // take the same index.
        TreeParts(tree, i + (side + 1) / 2, conifer);
    }
};

}  // namespace

LevelsInfo LevelRoot(World& w, GameObject* levels, const LevelSpec& spec) {
    LevelsInfo info;
    info.levelName = spec.name;
    info.level = w.CreateObject(spec.name, levels);
    // Switched off at once, so what BuildLevel adds below it later stays inactive until the level
    // is chosen.
    info.level->SetActive(false);
    info.levelTime = spec.levelTime;
    info.ObjectiveText = spec.objective;
    return info;
}

void BuildLevel(World& w, LevelsInfo& info, const LevelSpec& spec, int number, GameManager* gm,
                GameObject* refuelPanel) {
    // LevelRoot must have made this object. The handles that Finish sets in info are not valid
    // before this call.
    GameObject* root = info.level.get();
    LevelBuild b{w, root, spec, number, gm, refuelPanel};
    // Has to stay first: it sets groundY, which the lakes in Props use, and creates the terrain
    // that Scatter reads without a null test.
    b.Road();
    b.Finish(info);
    b.FuelStations();
    b.TollGates();
    b.Bridges();
    b.Props();
    b.Destination();
    b.Scatter();
    b.Sky();
    // Leaves the road line and its key distances on the level's root, because b, with the spec
    // reference and terrain field it holds, is gone once this function returns.
    auto* road = root->AddComponent<LevelRoad>();
    road->road = spec.road;
    road->spawnAt = spec.spawnAt;
    road->finishAt = spec.finishAt;
    road->roadWidth = spec.roadWidth;
}

}  // namespace game::gameplay
