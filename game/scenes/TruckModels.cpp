/*
 * Turns a truck's spec into meshes and child objects. FrameOf and PaletteOf first settle the
 * measurements and colours, BuildBody and BuildCab then append plain solids to one mesh each, and
 * BuildTruckLook hangs those meshes under the truck and hands the parts that move or light up to
 * its TruckLife. The body and cab are modelled straight in the truck's own space, so their objects
 * sit at the origin, while a wheel is modelled round its own centre. BuildCab also reports where
 * its lamps and exhaust mouths ended up, so it has to run before the lights and exhaust objects
 * are created. TieDowns and FacetedCylinder stand apart and only return meshes.
 */
#include "game/scenes/TruckModels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Lighting.h"
#include "engine/core/World.h"
#include "game/common/LowPoly.h"
#include "game/level/TruckLife.h"
#include "game/scenes/WorldKit.h"

namespace game::kit {

using engine::GameObject;
using engine::MeshGeometry;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using lowpoly::Paint;

namespace {

// FrameOf and BedOf both take these lengths off the front of the body, so a change moves the cab
// and the bed together. A long-nose spends 1.6 + 1.9 = 3.5 on bonnet and cab and its bed begins
// 3.8 behind the front end; a cab-over spends 2.3 and its bed begins 2.6 behind it.
constexpr float kNoseLength = 1.6f;  // a long-nose's bonnet, ahead of its cab
constexpr float kLongNoseCab = 1.9f;
constexpr float kBedGap = 0.3f;  // between the cab's back and the bed, where the stacks stand

struct Palette {
    Vec4 paint, shade, deck, accent, chassis, glass, tyre, rim, chrome, lamp, amber, black, webbing;
};

Palette PaletteOf(const TruckSpec& spec) {
    Palette p;
    p.paint = Paint(Vec3(spec.colour));
    // The same paint at 55 % brightness, so the headboard matches the cab whatever colour the spec
    // names.
    p.shade = Paint(Vec3(spec.colour) * 0.55f);
    p.deck = Paint({0.45f, 0.34f, 0.24f});  // timber
    p.accent = Paint(Vec3(spec.accent));
    p.chassis = Paint({0.17f, 0.16f, 0.16f});
    p.glass = Paint({0.16f, 0.25f, 0.31f});
    p.tyre = Paint({0.07f, 0.07f, 0.075f});
    p.chrome = Paint({0.8f, 0.79f, 0.76f});
    // Copies one of two colours set above, so it has to stay below both assignments.
    p.rim = spec.style == TruckStyle::Longnose ? p.chrome : p.accent;
    p.lamp = Paint({1.0f, 0.96f, 0.78f});
    p.amber = Paint({1.0f, 0.62f, 0.12f});
    p.black = Paint({0.1f, 0.1f, 0.1f});
    p.webbing = Paint({0.95f, 0.55f, 0.12f});
    return p;
}

// The figures every part is placed from.
struct Frame {
    float width, length, deckY, cabFloor, roof;
    float cabBack, cabFront;  // the cab itself, the bonnet of a long-nose ahead of it
    float noseFront;          // the grille's face
    bool longnose;
    TruckAxles axles;
    TruckBed bed;
};

// Works out the shared figures once, so that cab, body and wheels agree. For a body 1 high and 8
// long the deck is at 0.55 + 1 = 1.55, the cab floor at 1.10 and the roof at 3.65. A cab-over's
// cab then runs from z = 1.7 to 3.9, a long-nose's from 0.5 to 2.4 with the bonnet ahead of it.
Frame FrameOf(const TruckSpec& spec) {
    Frame f{};
    const Vec3 body = spec.bodySize;
    f.width = body.x;
    f.length = body.z;
    f.deckY = kTruckFrameHeight + body.y;
    f.cabFloor = f.deckY - 0.45f;
    f.roof = f.deckY + kTruckCabinHeight;
    f.noseFront = body.z / 2 - 0.1f;
    f.longnose = spec.style == TruckStyle::Longnose;
    if (spec.style == TruckStyle::Longnose) {
        f.cabFront = body.z / 2 - kNoseLength;
        f.cabBack = f.cabFront - kLongNoseCab;
    } else {
        f.cabFront = f.noseFront;
        f.cabBack = body.z / 2 - kTruckCabinLength;
    }
    f.axles = AxlesFor(body);
    f.bed = BedOf(spec);
    return f;
}

// A thin pane on the segment a-b of an outline in (y, z), swept across x: glass on a sloped face.
void Pane(MeshGeometry& g, Vec2 a, Vec2 b, Vec2 inside, float x, float width, Vec4 colour) {
    // The two ends must differ, or the normalising divides by zero. They should also lie more than
    // 0.16 apart, because each is drawn in by 0.08 to leave a painted border round the glass.
    const Vec2 along = glm::normalize(b - a);
    Vec2 out{-along.y, along.x};
    // The perpendicular may point either way depending on the order of a and b. Any point within
    // the outline settles it: the normal is turned until it leads away from that point.
    if (glm::dot(out, a - inside) < 0) out = -out;
    a += along * 0.08f;
    b -= along * 0.08f;
    // The pane starts 0.02 beneath the painted face and ends 0.025 above it, so no glass face lies
    // in the same plane as the paint and flickers against it.
    lowpoly::Prism(g, {a - out * 0.02f, b - out * 0.02f, b + out * 0.025f, a + out * 0.025f}, 'x', {x, 0, 0},
                   width, colour);
}

// An arch of flat pieces round a wheel at (y, z) on the side x.
void Mudguard(MeshGeometry& g, float x, float y, float z, float width, float inner, float thickness,
              Vec4 colour) {
    // Four pieces share the 150 degrees from 15 to 165, 37.5 each. Flat pieces touch the inner
    // radius only at their corners and come nearer in the middle: the 0.56 that the callers pass
    // shrinks to 0.56 * cos(18.75) = 0.53, which still clears a wheel of radius 0.5.
    const int pieces = 4;
    const float from = glm::radians(15.0f), to = glm::radians(165.0f);
    // Angle 0 points ahead along +z and 90 degrees straight up. The result is in (y, z) order, as
    // the prisms swept along x take it.
    auto at = [&](float angle, float r) { return Vec2{y + r * std::sin(angle), z + r * std::cos(angle)}; };
    for (int i = 0; i < pieces; ++i) {
        const float a0 = from + (to - from) * float(i) / pieces,
                    a1 = from + (to - from) * float(i + 1) / pieces;
        lowpoly::Prism(g,
                       {at(a0, inner), at(a1, inner), at(a1, inner + thickness), at(a0, inner + thickness)},
                       'x', {x, 0, 0}, width, colour);
    }
}

// Filled by BuildCab in the truck's space. Headlight 0 is on the -x side, which is the left, and 1
// on the right. There is one exhaust for each stack, or a single one for the pipe under the frame.
struct Marks {
    Vec3 headlights[2];
    std::vector<Vec3> exhausts;
};

void BuildCab(MeshGeometry& g, const TruckSpec& spec, const Frame& f, const Palette& c, Marks& marks) {
    const bool longnose = spec.style == TruckStyle::Longnose;
    const float cw = f.width - 0.1f, half = cw / 2;
    const float yb = f.cabFloor, yR = f.roof, zb = f.cabBack, zf = f.cabFront;
    // where the windscreen starts: over the bonnet of a long-nose, over the grille of a cab-over
    const float bonnetTop = f.deckY + 0.75f;
    // For a body 1 high the glass starts at 2.35 on a long-nose, just above its bonnet at 2.30,
    // and at 2.10 on a cab-over.
    const float screenFoot = longnose ? bonnetTop + 0.05f : yb + 1.0f;
    // Points are (y, z). The windscreen leans back 0.28 between these two, and both the cab's
    // outline and the pane use them, so the glass stays on the painted slope when either is moved.
    const Vec2 foot{screenFoot, zf}, head{yR - 0.3f, zf - 0.28f};
    const Vec2 centre{(yb + yR) / 2, (zb + zf) / 2};
    lowpoly::Prism(g, {{yb, zb}, {yb, zf}, foot, head, {yR, zf - 0.58f}, {yR, zb + 0.25f}, {yR - 0.25f, zb}},
                   'x', {0, 0, 0}, cw, c.paint);
    Pane(g, foot, head, centre, 0, cw - 0.3f, c.glass);
    // the side windows follow the windscreen's slope, over the door
    const float sill = screenFoot + 0.12f, top = yR - 0.42f;
    // How far z changes for each unit of height, negative because the screen leans back: -0.28 /
    // 1.25 = -0.224 on a cab-over and -0.28 / 1.0 = -0.28 on a long-nose. The side window's front
    // edge uses it to keep 0.12 behind the windscreen at each height.
    const float rake = (head.y - foot.y) / (head.x - foot.x);
    const float backEdge = longnose ? zb + 0.55f : zb + 0.85f;
    for (float side : {-1.0f, 1.0f}) {
        lowpoly::Prism(g,
                       {{sill, zf - 0.12f + rake * (sill - foot.x)},
                        {top, zf - 0.12f + rake * (top - foot.x)},
                        {top, backEdge},
                        {sill, backEdge}},
                       'x', {side * (half + 0.005f), 0, 0}, 0.04f, c.glass);
        // the stripe along the cab's flank
        lowpoly::Box(g, {side * (half + 0.01f), sill - 0.3f, (zb + zf) / 2 + 0.02f},
                     {0.03f, 0.16f, zf - zb - 0.1f}, c.accent);
        // mirrors on arms from the windscreen's corners
        const float mz = zf - 0.25f, my = sill + 0.35f;
        lowpoly::Box(g, {side * (half + 0.15f), my, mz}, {0.3f, 0.05f, 0.05f}, c.black);
        lowpoly::BevelledBox(g, {side * (half + 0.32f), my - 0.05f, mz - 0.02f}, {0.07f, 0.5f, 0.2f}, 0.03f,
                             'x', c.black);
        // two steps below the door
        const float stepBack = longnose ? zb + 0.3f : f.axles.frontZ + 0.6f;
        // The steps must miss the front wheel. A long-nose has its cab behind that wheel and a
        // cab-over has its door ahead of it. On a truck 8 long, with the wheel at z = 2.4, they
        // run from 0.8 to 1.78 on the first and from 3.0 to 3.75 on the second.
        const float stepFront = longnose ? std::min(zf - 0.1f, f.axles.frontZ - 0.62f) : zf - 0.15f;
        // The lower step is at 0.75 and the upper one halfway from there to the cab floor: 0.925
        // for a floor at 1.10. The floor has to be above 0.75, that is the body higher than 0.65,
        // for the steps and the panel behind them to come out the right way up.
        for (float y : {kTruckFrameHeight + 0.2f, (kTruckFrameHeight + 0.2f + yb) / 2})
            lowpoly::Box(g, {side * (half - 0.12f), y, (stepBack + stepFront) / 2},
                         {0.34f, 0.05f, std::max(0.3f, stepFront - stepBack)}, c.chrome);
        lowpoly::Box(
            g, {side * (half - 0.28f), (kTruckFrameHeight + 0.2f + yb) / 2, (stepBack + stepFront) / 2},
            {0.04f, yb - kTruckFrameHeight - 0.2f, std::max(0.3f, stepFront - stepBack) - 0.1f}, c.chassis);
    }
    // amber lamps on the roof's front edge
    for (int i = -2; i <= 2; ++i)
        lowpoly::Box(g, {float(i) * cw * 0.16f, yR + 0.03f, zf - 0.75f}, {0.12f, 0.07f, 0.1f}, c.amber);

    // These are the cab-over's figures. A long-nose overwrites all four once its bonnet is placed,
    // so the grille below is built by the same code for both.
    float grilleFoot = yb + 0.08f, grilleTop = yb + 0.88f, grilleZ = zf, grilleWidth = cw - 0.7f;
    if (longnose) {
        // the bonnet, sloping to the grille, with front wings over the wheels
        const float bw = f.width - 0.7f, y0 = yb - 0.15f, nose = f.noseFront - 0.1f;
        // The bonnet is 0.6 narrower than the cab, which leaves room beside it for the wings, and
        // its top falls by 0.18 over the last 0.55 before the grille.
        lowpoly::Prism(g,
                       {{y0, zf + 0.05f},
                        {y0, nose},
                        {bonnetTop - 0.18f, nose},
                        {bonnetTop, nose - 0.55f},
                        {bonnetTop, zf + 0.05f}},
                       'x', {0, 0, 0}, bw, c.paint);
        for (float side : {-1.0f, 1.0f}) {
            lowpoly::Box(g, {side * (bw / 2 + 0.01f), bonnetTop - 0.32f, (zf + nose) / 2 - 0.2f},
                         {0.03f, 0.16f, nose - zf - 0.5f}, c.accent);
            Mudguard(g, side * (f.axles.trackWidth / 2 + 0.02f), f.axles.wheelRadius, f.axles.frontZ, 0.6f,
                     0.56f, 0.08f, c.paint);
        }
        // The grille moves from the cab's front to the bonnet's nose and takes its height and
        // width from the bonnet.
        grilleFoot = y0 + 0.05f;
        grilleTop = bonnetTop - 0.22f;
        grilleZ = nose;
        grilleWidth = bw - 0.35f;
    } else {
        for (float side : {-1.0f, 1.0f})
            Mudguard(g, side * (f.axles.trackWidth / 2), f.axles.wheelRadius, f.axles.frontZ, 0.5f, 0.56f,
                     0.06f, c.black);
        // a visor over the windscreen
        lowpoly::BevelledBox(g, {0, yR - 0.12f, zf - 0.5f}, {cw - 0.1f, 0.1f, 0.28f}, 0.04f, 'x', c.accent);
    }
    // the grille: a frame of chrome round dark slats
    const float gy = (grilleFoot + grilleTop) / 2, gh = grilleTop - grilleFoot;
    lowpoly::Box(g, {0, gy, grilleZ + 0.02f}, {grilleWidth, gh, 0.06f}, longnose ? c.chrome : c.accent);
    const int slats = longnose ? 6 : 4;
    for (int i = 0; i < slats; ++i) {
        // Each slat sits in the middle of an equal band and fills half of it. A cab-over's grille
        // is 0.8 high with 4 slats, so the bands are 0.2, the slats 0.1, and their centres 0.1,
        // 0.3, 0.5 and 0.7 above the foot.
        const float y = grilleFoot + gh * (float(i) + 0.5f) / float(slats);
        lowpoly::Box(g, {0, y, grilleZ + 0.05f}, {grilleWidth - 0.12f, gh / float(slats) * 0.5f, 0.04f},
                     c.black);
    }
    // the bumper, with the headlamps at its corners
    const float bumperTop = std::max(yb + 0.05f, kTruckFrameHeight + 0.45f);
    // The bumper starts at 0.60 and its top never falls below 1.0, so it is at least 0.4 high and
    // has room for the lamps even under a low cab.
    const float by = (kTruckFrameHeight + 0.05f + bumperTop) / 2, bh = bumperTop - kTruckFrameHeight - 0.05f;
    const float front = f.length / 2;
    lowpoly::BevelledBox(g, {0, by, front - 0.14f}, {f.width - 0.04f, bh, 0.28f}, 0.08f, 'x',
                         longnose ? c.chrome : c.chassis);
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? -1.0f : 1.0f) * (f.width / 2 - 0.38f);
        lowpoly::BevelledBox(g, {x, by + 0.02f, front - 0.01f}, {0.46f, std::min(0.24f, bh - 0.08f), 0.06f},
                             0.04f, 'z', c.lamp);
        // The light goes 0.03 ahead of the lens, whose face is at front + 0.02, so it shines from
        // outside the cab's mesh.
        marks.headlights[side] = {x, by + 0.02f, front + 0.05f};
    }
    // the stacks behind the cab; a truck without any breathes out under its frame
    const float stackZ = zb - 0.15f;
    if (spec.stacks == 0) {
        const Vec3 pipe{half - 0.45f, kTruckFrameHeight + 0.2f, stackZ};
        lowpoly::Cylinder(g, pipe, 'x', 0.06f, 0.5f, 6, c.chrome);
        // The pipe's position is its middle and it is 0.5 long, so its mouth is 0.25 further out.
        marks.exhausts.push_back(pipe + Vec3(0.25f, 0, 0));
    }
    for (int i = 0; i < spec.stacks; ++i) {
        // A lone stack stands on the right; of a pair the first stands on the left and the second
        // on the right. Any beyond the second would land on top of the first.
        const float x = (spec.stacks == 1 || i == 1 ? 1.0f : -1.0f) * (half - 0.16f);
        const float foot = yb - 0.2f, tip = yR + 0.55f;
        // The stack stands 0.15 behind the cab, in the middle of the 0.3 gap before the bed. Even
        // the heat shield, with a radius of 0.135, fits there without touching either.
        lowpoly::Cylinder(g, {x, (foot + tip) / 2, stackZ}, 'y', 0.1f, tip - foot, 8, c.chrome);
        lowpoly::Cylinder(g, {x, (foot + yR) / 2 - 0.2f, stackZ}, 'y', 0.135f, 1.0f, 8,
                          c.black);  // heat shield
        lowpoly::Cylinder(g, {x, tip + 0.03f, stackZ}, 'y', 0.12f, 0.06f, 8, c.black);
        // Just above the dark cap, whose top is at tip + 0.06.
        marks.exhausts.push_back({x, tip + 0.08f, stackZ});
    }
}

// Stacks the parts upwards: the rails end at 1.05, the deck is 0.22 thick under deckY, and bearers
// fill what lies between. With a body 1 high the deck runs from 1.33 to 1.55 and the bearers
// bridge 0.28. A body lower than about 0.72 would leave them no room.
void BuildBody(MeshGeometry& g, const Frame& f, const Palette& c) {
    const float L = f.length, W = f.width, y0 = kTruckFrameHeight;
    // the chassis rails, end to end
    const float railTop = y0 + 0.5f;
    for (float side : {-1.0f, 1.0f})
        lowpoly::Box(g, {side * 0.45f, railTop - 0.16f, 0}, {0.18f, 0.32f, L - 0.3f}, c.chassis);
    // the bed: a deck on bearers over the rails, rubbing strips and stake pockets along its edges
    const TruckBed& bed = f.bed;
    const float deckFoot = bed.deckY - 0.22f, bedMiddle = (bed.backZ + bed.frontZ) / 2;
    lowpoly::BevelledBox(g, {0, (deckFoot + bed.deckY) / 2, bedMiddle + 0.02f},
                         {W - 0.02f, bed.deckY - deckFoot, bed.length() - 0.04f}, 0.05f, 'z', c.deck);
    for (float side : {-1.0f, 1.0f}) {
        lowpoly::Box(g, {side * (W / 2 - 0.55f), (railTop + deckFoot) / 2, bedMiddle},
                     {0.14f, deckFoot - railTop + 0.02f, bed.length() - 0.2f}, c.chassis);
        lowpoly::Box(g, {side * (W / 2 - 0.01f), bed.deckY - 0.1f, bedMiddle},
                     {0.04f, 0.18f, bed.length() - 0.1f}, c.paint);
        // At least two, because the spacing divides by pockets - 1. A bed 5.4 long gets int(4.9) =
        // 4 pockets, 1.6 apart, with the end ones 0.3 in from the bed's ends.
        const int pockets = std::max(2, int(bed.length() / 1.1f));
        for (int i = 0; i < pockets; ++i)
            lowpoly::Box(g,
                         {side * (W / 2 + 0.02f), bed.deckY - 0.12f,
                          bed.backZ + 0.3f + (bed.length() - 0.6f) * float(i) / float(pockets - 1)},
                         {0.05f, 0.16f, 0.1f}, c.chassis);
    }
    // the headboard behind the cab keeps a load from shifting forward
    lowpoly::Box(g, {0, bed.deckY + 0.5f, bed.frontZ - 0.05f}, {W - 0.7f, 1.0f, 0.08f}, c.shade);
    for (float side : {-1.0f, 1.0f})
        lowpoly::Box(g, {side * (W / 2 - 0.38f), bed.deckY + 0.55f, bed.frontZ - 0.05f}, {0.1f, 1.1f, 0.12f},
                     c.accent);
    // the fuel tanks between the front and middle wheels, on straps
    const TruckAxles& a = f.axles;
    // a long-nose's steps stand under its cab, ahead of the tanks
    const float tankFront = f.longnose ? std::min(a.frontZ - 0.65f, f.cabBack + 0.2f) : a.frontZ - 0.65f;
    const float tankBack = a.middleZ + 0.65f;
    // On a cab-over 8 long the tanks have 2.3 between the wheels' margins and are cut to 1.8; on a
    // long-nose of that length they have 1.25 and fill it. They are centred in the space either
    // way.
    const float tankLength = std::clamp(tankFront - tankBack, 0.5f, 1.8f), tankZ = (tankFront + tankBack) / 2;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 at{side * (W / 2 - 0.42f), y0 + 0.36f, tankZ};
        lowpoly::Cylinder(g, at, 'z', 0.3f, tankLength, 8, c.chrome);
        for (float end : {-1.0f, 1.0f})
            lowpoly::Cylinder(g, at + Vec3(0, 0, end * tankLength * 0.3f), 'z', 0.32f, 0.06f, 8, c.black);
    }
    // mudguards over the driven wheels
    for (float z : {a.middleZ, a.rearZ})
        for (float side : {-1.0f, 1.0f})
            Mudguard(g, side * (a.trackWidth / 2), a.wheelRadius, z, 0.5f, 0.56f, 0.05f, c.black);
    // the rear bumper and its posts
    lowpoly::BevelledBox(g, {0, y0 + 0.17f, -L / 2 + 0.14f}, {W - 0.3f, 0.22f, 0.18f}, 0.05f, 'x', c.chassis);
    // The posts run 0.035 past the middle of the bumper and the same distance into the deck, so no
    // gap shows at either end.
    for (float side : {-1.0f, 1.0f})
        lowpoly::Box(g, {side * 0.45f, (y0 + 0.17f + deckFoot) / 2, -L / 2 + 0.2f},
                     {0.1f, deckFoot - y0 - 0.1f, 0.1f}, c.chassis);
}

// Kept out of the body's mesh because its colour comes from the material, which can then change
// without repainting the truck.
MeshGeometry TailLights(const Frame& f) {
    MeshGeometry g;
    for (float side : {-1.0f, 1.0f})
        lowpoly::BevelledBox(g,
                             {side * (f.width / 2 - 0.42f), kTruckFrameHeight + 0.17f, -f.length / 2 + 0.03f},
                             {0.42f, 0.16f, 0.06f}, 0.03f, 'z', lowpoly::kTinted);
    return g;
}

// The axle runs along x through the origin, so turning the object about x rolls it. Tyre, rim and
// hub are 0.45, 0.47 and 0.53 wide, each standing out of the last on both faces, so one mesh
// serves the left and the right side.
MeshGeometry Wheel(const TruckAxles& a, const Palette& c) {
    MeshGeometry g;
    const float r = a.wheelRadius;
    lowpoly::Cylinder(g, {0, 0, 0}, 'x', r, 0.45f, 14, c.tyre);
    lowpoly::Cylinder(g, {0, 0, 0}, 'x', r * 0.6f, 0.47f, 8, c.rim);
    lowpoly::Cylinder(g, {0, 0, 0}, 'x', r * 0.24f, 0.53f, 6, c.chassis);
    // a bar across the rim shows the wheel turning
    lowpoly::Box(g, {0, 0, 0}, {0.49f, 0.07f, r * 0.98f}, c.chassis);
    return g;
}

// Without geometry the object gets no renderer and serves as a bare point in space, as the
// headlights, exhausts and wheel pivots need.
GameObject* Model(engine::World& w, GameObject* parent, const std::string& name, Vec3 at,
                  std::shared_ptr<const MeshGeometry> geometry) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform().localPosition = at;
    if (geometry) {
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh.shape = engine::Mesh::Shape::Geometry;
        r->mesh.geometry = std::move(geometry);
    }
    return o;
}

}  // namespace

// The cargo's limits, taken from the same lengths as FrameOf's cab. A body 8 long gives a bed from
// -4 to 1.4 on a cab-over, and from -4 to 0.2 on a long-nose.
TruckBed BedOf(const TruckSpec& spec) {
    const Vec3 body = spec.bodySize;
    const float cab = spec.style == TruckStyle::Longnose ? kNoseLength + kLongNoseCab : kTruckCabinLength;
    return {-body.z / 2, body.z / 2 - cab - kBedGap, kTruckFrameHeight + body.y, body.x};
}

// Call it once, on a truck without children: each call adds a further TruckLife and a further set
// of parts. Body, Cabin and Wheels are created in that order because their places among the
// children are promised to callers.
void BuildTruckLook(engine::World& w, GameObject* truck, const TruckSpec& spec) {
    const Frame f = FrameOf(spec);
    const Palette c = PaletteOf(spec);
    auto* life = truck->AddComponent<TruckLife>();

    auto body = std::make_shared<MeshGeometry>();
    BuildBody(*body, f, c);
    GameObject* bodyObject = Model(w, truck, "Body", {0, 0, 0}, body);
    GameObject* tail =
        Model(w, bodyObject, "Tail lights", {0, 0, 0}, std::make_shared<MeshGeometry>(TailLights(f)));
    auto* tailRenderer = tail->GetComponent<engine::MeshRenderer>();
    tailRenderer->material().color = life->tailColour;
    life->tailLights = tailRenderer;

    auto cab = std::make_shared<MeshGeometry>();
    Marks marks;
    // Fills marks, which holds nothing usable before this call.
    BuildCab(*cab, spec, f, c, marks);
    GameObject* cabin = Model(w, truck, "Cabin", {0, 0, 0}, cab);
    for (int side = 0; side < 2; ++side) {
        GameObject* lamp =
            Model(w, cabin, side == 0 ? "Headlight L" : "Headlight R", marks.headlights[side], nullptr);
        auto* light = lamp->AddComponent<engine::Light>();
        light->kind = engine::Light::Kind::Spot;
        // light that grazes the road returns little of it, so the beams are strong
        light->range = 45;
        light->spotAngle = 60;
        light->intensity = 4.5f;
        light->setEnabled(false);  // lit when the scene's lamps are on
        life->headlights.emplace_back(light);
    }
    int n = 0;
    for (const Vec3& at : marks.exhausts)
        life->exhausts.emplace_back(Model(w, cabin, "Exhaust " + std::to_string(++n), at, nullptr));

    GameObject* wheels = w.CreateObject("Wheels", truck);
    // All six tyres share this one mesh.
    const std::shared_ptr<const MeshGeometry> wheel = std::make_shared<MeshGeometry>(Wheel(f.axles, c));
    const TruckAxles& a = f.axles;
    n = 0;
    for (float z : {a.frontZ, a.middleZ, a.rearZ})
        for (float side : {-1.0f, 1.0f}) {
            // Two objects per wheel keep the motions apart: the pivot stands at axle height and
            // steers, and the tyre inside it rolls, so rolling never tips the steering axis. The
            // same index in wheels and tyres means the same wheel, from front left and front right
            // to rear right.
            GameObject* pivot = Model(w, wheels, "Wheel " + std::to_string(++n),
                                      {side * a.trackWidth / 2, a.wheelRadius, z}, nullptr);
            life->wheels.emplace_back(pivot);
            life->tyres.emplace_back(Model(w, pivot, "Tyre", {0, 0, 0}, wheel));
        }
    life->wheelRadius = a.wheelRadius;
}

std::shared_ptr<const MeshGeometry> TieDowns(const CargoPiece& piece) {
    // Without parts the bounds below would keep their starting values of a billion either way.
    if (piece.ties == CargoPiece::Ties::None || piece.parts.empty()) return nullptr;
    Vec3 lo(1e9f), hi(-1e9f);
    for (const CargoPart& p : piece.parts) {
        // A cylinder's size gives its diameter in x and its length in y, as if it stood upright.
        // One lying down needs these swapped: a log of (0.5, 4, 0.5) along z takes up (0.5, 0.5,
        // 4).
        Vec3 extent = p.size;
        if (p.shape == CargoPart::Shape::Cylinder && p.axis != 'y')
            extent = p.axis == 'x' ? Vec3(p.size.y, p.size.x, p.size.x) : Vec3(p.size.x, p.size.x, p.size.y);
        lo = glm::min(lo, p.at - extent / 2.0f);
        hi = glm::max(hi, p.at + extent / 2.0f);
    }
    lo.y = std::max(lo.y, 0.0f);
    auto g = std::make_shared<MeshGeometry>();
    const Vec4 webbing = Paint({0.95f, 0.55f, 0.12f}), steel = Paint({0.2f, 0.2f, 0.22f});
    // The height counts from the bed at y = 0 and not from the lowest part, because straps and
    // stakes start at the deck.
    const float length = hi.z - lo.z, width = hi.x - lo.x, height = hi.y;
    if (piece.ties == CargoPiece::Ties::Straps) {
        // About one strap for each 1.8 of length, from 1 to 4, each in the middle of its share. A
        // load 5 long gets lround(2.78) = 3, at 0.83, 2.5 and 4.17 from its back.
        const int straps = std::clamp(int(std::lround(length / 1.8f)), 1, 4);
        for (int i = 0; i < straps; ++i) {
            const float z = lo.z + length * (float(i) + 0.5f) / float(straps);
            lowpoly::Box(*g, {(lo.x + hi.x) / 2, hi.y + 0.015f, z}, {width + 0.06f, 0.03f, 0.08f}, webbing);
            for (float x : {lo.x - 0.015f, hi.x + 0.015f})
                lowpoly::Box(*g, {x, height / 2, z}, {0.03f, height + 0.03f, 0.08f}, webbing);
            lowpoly::Box(*g, {hi.x + 0.04f, 0.35f, z}, {0.05f, 0.16f, 0.12f}, steel);  // the ratchet
        }
    } else {
        const float h = std::min(height, 1.5f) + 0.1f;
        // At least two, as the spacing divides by stakes - 1. A load 5 long gets lround(3.33) + 1
        // = 4 stakes, about 1.53 apart, with the end ones 0.2 inside its ends.
        const int stakes = std::clamp(int(std::lround(length / 1.5f)) + 1, 2, 5);
        for (int i = 0; i < stakes; ++i) {
            const float z = lo.z + 0.2f + (length - 0.4f) * float(i) / float(stakes - 1);
            // Stakes stand at fixed places across the bed, whatever the load's width, while straps
            // follow its sides.
            for (float x : {-1.2f, 1.2f}) lowpoly::Box(*g, {x, h / 2, z}, {0.1f, h, 0.1f}, steel);
        }
    }
    return g;
}

std::shared_ptr<const MeshGeometry> FacetedCylinder() {
    // Built on the first call and shared by later ones; the language lets only one thread run the
    // initialiser.
    static const std::shared_ptr<const MeshGeometry> cylinder = [] {
        auto g = std::make_shared<MeshGeometry>();
        lowpoly::Cylinder(*g, {0, 0, 0}, 'y', 0.5f, 1, 12, lowpoly::kTinted);
        return g;
    }();
    return cylinder;
}

}  // namespace game::kit
