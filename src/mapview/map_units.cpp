// The units layer of the map: for every visible hex the region marker (capital star or a
// scenario-marked hex) when zoomed out, the facility meshes of the hex and the meshes of the units
// standing on it, in their regions' skins, faded by the zoom. The hex chains are walked under the
// hex-chain lock, held once for the whole layer, so the simulation thread links and unlinks
// between frames, never inside a walk.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "mapview/terrain_meshes.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/mesh.h"
#include "shell/options.h"
#include "shell/texture.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/float_convert.h"
#include "world/lookups.h"
#include "world/pic_num.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kStarTextureFile = "GRAPHICS\\MESHES\\StarRel.dds";
constexpr const char* kColourTextureFile = "GRAPHICS\\MESHES\\ColTx.dds";
// Colours are ARGB with alpha in the top byte, so the kShadow below is black at alpha 143 of 255
// and kInactiveFacility is white at alpha 79.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kShadow = 0x8F000000u;
constexpr std::uint32_t kInactiveFacility = 0x4FFFFFFFu;
// Applied with a bitwise and: alpha and red pass unchanged while green and blue lose bits, so
// white 0xFFFFFFFF becomes the reddish 0xFFFF8F8F.
constexpr std::uint32_t kStoodDownMask = 0xFFFF8F8Fu;
constexpr std::uint32_t kStoodDownFlag = 0x20000000u;  // UnitOrder::orderFlags
constexpr std::uint32_t kMovingOrderWord = 0x8000u;   // UnitOrder::orderWord: flying a mission
// UnitClass::classFlags2 bits of the drawing.
constexpr std::uint32_t kClassKeepsScale = 0x40;
// One such facility on a hex suppresses the drawing of all the others there.
constexpr std::uint32_t kClassDrawnAlone = 0x8000000;
constexpr std::uint32_t kClassShadowParts = 0x10000000;
// UnitClass::classFlags bit 0: the class turns with its facility slot and ignores the zoom rule.
constexpr std::uint32_t kClassEdgeFacility = 0x1;
// Places 0 to 6 take ordinary facilities in chain order; place 7 is kept for the complex slot or a
// class drawn alone.
constexpr int kFacilityPlaces = 8;

// Indexed by UnitClass::kind; a kind past the table counts as 1.0 through KindScale.
constexpr float kKindScale[22] = {1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.6f, 1.0f, 2.0f, 1.0f,  1.0f,
                                  1.0f, 1.0f, 1.0f, 0.8f, 0.1f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 1.2f};
// Offsets by facility slot from the hex's west and north bounds, y southward. Slots 0 to 5 ring
// the hex and slot 6 is its centre (12, 11), the same point DrawUnits computes as cx, cy.
constexpr float kSlotX[7] = {6.0f, 12.0f, 18.0f, 6.0f, 12.0f, 18.0f, 12.0f};
constexpr float kSlotY[7] = {7.337f, 3.663f, 7.337f, 14.663f, 18.337f, 14.663f, 11.0f};
// Only the six ring slots have a yaw; the centre has none, so a lookup must check the slot first.
constexpr float kSlotYaw[6] = {kPi / 6.0f, kPi / 2.0f, 5.0f * kPi / 6.0f, -kPi / 6.0f, -kPi / 2.0f, -5.0f * kPi / 6.0f};

float KindScale(std::uint8_t kind) { return kind < 22 ? kKindScale[kind] : 1.0f; }

// Replaces the alpha instead of scaling it. The clamp matters because a value such as 256 would
// otherwise shift out of the top byte and turn opaque into invisible.
std::uint32_t WithAlpha(std::uint32_t colour, std::int32_t alpha) {
    return (colour & 0x00FFFFFFu) | (std::uint32_t(std::clamp(alpha, 0, 255)) << 24);
}

// The size rule of the "bunitnozoom:" option and "unitscaleadj:".
float ZoomedSize(float size, float zoom, const Options& options) {
    // The factor reaches 1.0 exactly at zoom 0.9, so the size does not jump there. At zoom 0.7 it
    // is 0.8, and from 0.5 down it stays at 0.6.
    if ((options.interfaceFlags & Options::InterfaceFlag::bunitnozoom) && zoom < 0.9f)
        size *= std::max(zoom, 0.5f) + 0.1f;
    return size * options.unitscaleadj;
}

// Gives 0 for the local region itself, 1 allied, 2 neither, 3 at war; DrawUnits adds it to 20 to
// index optioncolors. Without a local region everyone is 2, and allied is tested before war, so a
// slot in both sets gives 1.
std::int32_t RelationCode(const Region* local, std::uint8_t slot) {
    if (local == nullptr) return 2;
    if (slot == local->slotIndex) return 0;
    if (local->pendingState.alliedSet.Has(slot)) return 1;
    if (local->pendingState.atWarSet.Has(slot)) return 3;
    return 2;
}

}  // namespace

// Draws up to four parts of a picture at one spot, each with its own mesh, texture and yaw. x and
// y are world units with y southward. A part that cannot be drawn is skipped without stopping the
// later ones.
void MapView::DrawModel(const Unit& unit, const UnitClass& unitClass, const PicNum& picture, std::int32_t pictureNumber,
                        float x, float y, float size, float yaw, float slotYaw, bool useSlotYaw, float offsetZ,
                        std::uint32_t colour) {
    const World& world = TheWorld();
    Display& display = TheDisplay();
    const Region* owner = world.RegionAtSlot(unit.ownerSlot);
    // Letter 0, for a unit without an owner region, fails the 1 to 26 test below, so the picture's
    // own texture is used.
    const std::uint8_t letter = owner ? owner->worldAvailLetter : 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t flags = picture.partFlags[i];
        if (!(flags & 0x80)) continue;
        // Parts with this bit appear only under a tilted camera.
        if ((picture.partFlags2[i] & 0x10) && tilt == 0.0f) continue;
        // Bit 0x40 selects the second set: meshB with textures 2 and 3, instead of meshA with
        // textures 0 and 1.
        const std::uint32_t base = (flags & 0x40) ? 2 : 0;
        std::uint32_t index = base + 1;
        // The slot's yaw replaces the unit's yaw except on parts with bit 0x20, which turn by the
        // unit's heading on top of its yaw.
        float partYaw = useSlotYaw && !(flags & 0x20) ? slotYaw : yaw;
        if (flags & 0x20) partYaw = yaw + unit.heading;
        switch (picture.partKind[i]) {
            case 0: index = base; break;
            case 1:
                // Kind 1 is a shadow under a tilted camera, and only for classes with the shadow
                // bit; seen flat it is an ordinary part in the caller's colour. The continue
                // inside the switch moves on to the next part.
                if (tilt > 0.0f) {
                    if (!(unitClass.classFlags2 & kClassShadowParts)) continue;
                    colour = kShadow;  // this part and the later ones
                }
                index = base;
                break;
            case 2: case 5: case 6: case 10: case 11: case 12: case 13: break;
            // Fixed orientation, whatever the unit's facing, heading or slot.
            case 3: partYaw = kPi / 2.0f; break;
            default: continue;
        }
        const std::uint32_t meshNumber = (flags & 0x40) ? picture.meshB : picture.meshA;
        // Unit meshes have the first thousand slots; any other number draws nothing.
        if (meshNumber >= std::uint32_t(kUnitMeshSlots)) continue;
        char path[48];
        std::snprintf(path, sizeof path, "GRAPHICS\\MESHES\\UNIT%03u.x", meshNumber);
        // Meshes load on first use, and the slot number is also the file number: mesh 7 is
        // UNIT007.x.
        Mesh* mesh = display.MeshAt(std::int32_t(meshNumber));
        if (mesh == nullptr) mesh = display.LoadMesh(std::int32_t(meshNumber), path);
        Texture* texture = picture.textures[index] ? display.TextureById(picture.textures[index]) : nullptr;
        // The owner's skin takes precedence over the picture's texture. Picture 42 with letter 3
        // looks for UNIT042C.DDS; picture 0 has no region skins.
        if (pictureNumber != 0 && letter >= 1 && letter <= 26) {
            // The skin's texture id is cached in the picture, which arrives const, hence the cast.
            // 0 means not found yet, so the lookup is repeated on the next draw.
            std::uint32_t& skin = const_cast<PicNum&>(picture).skins[letter - 1];
            Texture* skinTexture = nullptr;
            if (skin == 0) {
                char skinPath[64];
                std::snprintf(skinPath, sizeof skinPath, "-GRAPHICS\\MESHES\\UNIT%03d%c.DDS", pictureNumber,
                              char('A' + letter - 1));
                skinTexture = display.FindOrLoadTexture(skinPath);
                if (skinTexture) skin = skinTexture->id;
            } else {
                skinTexture = display.TextureById(skin);
            }
            // A failed texture can still have had its id cached, so the flag is tested on each
            // draw and the picture's own texture stays in use.
            if (skinTexture && !skinTexture->Has(Texture::TEX_FAILED)) texture = skinTexture;
        }
        if (mesh == nullptr || !mesh->Loaded()) continue;
        const MeshPlacement placement{size, size, size, partYaw, 0.0f, 0.0f, 0.0f, 0.0f, offsetZ};
        // The low four bits choose the subset; 15 becomes -1, the value the region markers also
        // pass, and 0 to 14 go through unchanged.
        const std::int32_t subset = (picture.partSubset[i] & 0x0F) == 15 ? -1 : picture.partSubset[i] & 0x0F;
        // Callers work with y southward; the flip to the northward map plane happens only here.
        mesh->Draw(x, worldHeight - y, subset, placement, texture, colour, nullptr);
    }
}

// Goes through the visible hexes once and draws, hex by hex, the marker, then the facilities, then
// the units. A larger zoom value means further out: models fade out as it grows while the region
// markers fade in.
void MapView::DrawUnits() {
    World& world = TheWorld();
    const Options& options = TheOptions();
    const std::uint32_t flags = options.overlayFlags;
    const bool showUnits = flags & Options::OverlayFlag::ovshowunits;
    const bool showFacilities = flags & Options::OverlayFlag::ovshowupgrades;
    // With both options off the region markers are not drawn either.
    if (!showUnits && !showFacilities) return;
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    if (width <= 0 || height <= 0 || world.hexes == nullptr || world.picNums == nullptr) return;
    Display& display = TheDisplay();
    const float z = Zoom();
    const float* zv = options.zoomvalues;
    const std::int32_t localSlot = world.simulation.localSlot;
    const Region* local = world.RegionAtSlot(localSlot);
    // Fog needs a local region, and this condition is what lets the unit loop dereference local
    // without a check of its own.
    const bool fog = (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) && local != nullptr;
    const bool noSphere = world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::nosphere;
    Mesh* flatMesh = display.MeshAt(kFlatMeshSlot);
    // Markers start at half of zoom entry 8, so between there and entry 8 they share the view with
    // the facilities.
    const bool markers = z > zv[8] * 0.5f;
    if (markers) {
        // Looked up once and kept in the view; while the pointer is null, later frames try again.
        if (starTexture == nullptr) starTexture = display.FindOrLoadTexture(kStarTextureFile);
        if (colourTexture == nullptr) colourTexture = display.FindOrLoadTexture(kColourTextureFile);
    }
    const bool drawFacilities = showFacilities && z <= zv[8];
    const bool drawUnits = showUnits && z <= zv[6];

    // One hold of the chain lock for the layer: the simulation links and unlinks between frames.
    std::lock_guard<std::recursive_mutex> chains(world.Lock(WorldLock::HexChains));
    const std::int32_t col0 = VisibleCol0(), col1 = VisibleCol1(), row0 = VisibleRow0(), row1 = VisibleRow1();
    // Rows are cut to the map, but columns may run past its edge and are wrapped below.
    for (std::int32_t row = std::max(row0, 0); row < std::min(row1, height); ++row) {
        for (std::int32_t column = col0; column < col1; ++column) {
            const std::int32_t x = WrapHexColumn(column, width);
            // Hex (0, 0) is left out of the whole layer, its marker, facilities and units alike.
            if (x == 0 && row == 0) continue;
            // A wrapped column smaller than col0 lies beyond the seam and is drawn one world width
            // east. On a map 100 wide with columns 90 to 109 in view, column 103 wraps to 3 and is
            // shifted.
            const float east = x < col0 ? worldWidth : 0.0f;
            // Columns are 18 units apart and rows 22, with odd columns half a row further south:
            // hex (2, 2) is centred at (48, 44) and hex (3, 2) at (66, 55).
            const float cx = float(x) * 18.0f + 12.0f + east;
            const float cy = float(row) * 22.0f + 11.0f - ((x & 1) ? 0.0f : 11.0f);
            const Hex& hex = world.hexes[std::int64_t(row) * width + x];
            const Region* ownerRegion = world.RegionAtSlot(hex.ownerSlot);
            // Hexes shown as the player's own use the pending copy of the orders, others the
            // confirmed copy.
            const bool mine = HexShownAsOwn(world, hex);
            const StateCopy copy = mine ? StateCopy::kPending : StateCopy::kConfirmed;

            // A. The region marker.
            if (markers && ownerRegion && flatMesh && flatMesh->Loaded()) {
                const std::uint32_t packed = std::uint32_t(x) | std::uint32_t(row) << 16;
                const bool capital = packed == ownerRegion->confirmedState.PackedCapital();
                const bool marked = packed == world.simulation.eventHighlightHex ||
                                    packed == world.simulation.victoryHex.Packed();
                if (capital || marked) {
                    std::uint32_t relation = options.optioncolors[20 + RelationCode(local, hex.ownerSlot)];
                    // Maps the sphere value to one of five colours with 2 in the middle: 0.5 gives
                    // 2 + 1 = 3, -0.7 gives 2 - 2 = 0. The clamp keeps the index within entries 24
                    // to 28.
                    const std::int32_t k = std::clamp(2 + TruncateToInt32(3.0f * ownerRegion->sphere), 0, 4);
                    std::uint32_t sphere = options.optioncolors[24 + k];
                    std::uint32_t white = kWhite;
                    // Fades in from nothing at half of entry 8 to full at entry 8. If entry 8 were
                    // 4, zoom 3 would give (3 - 2) / 2 * 255, truncated to 127.
                    if (z < zv[8]) {
                        const float half = zv[8] * 0.5f;
                        const std::int32_t a = TruncateToInt32((z - half) / (zv[8] - half) * 255.0f);
                        relation = WithAlpha(relation, a);
                        sphere = WithAlpha(sphere, a);
                        white = WithAlpha(white, a);
                    }
                    // Size grows in step with the zoom up to 1 and with its square root beyond: 4
                    // at zoom 0.5, 16 at zoom 4.
                    const float s = 8.0f * (z > 1.0f ? std::sqrt(z) : z);
                    const MeshPlacement placement{s, s, s, kPi / 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f};
                    const bool hasMaster = ownerRegion->parentregion != 0;
                    // The star goes down first, and only for the capital of a region without a
                    // parent. The second draw then adds the relation colour for a capital, or
                    // white for a hex that is merely marked.
                    if (capital && !hasMaster && !noSphere)
                        flatMesh->Draw(cx, worldHeight - cy, -1, placement, starTexture, sphere, nullptr);
                    flatMesh->Draw(cx, worldHeight - cy, -1, placement, capital && hasMaster ? colourTexture : nullptr,
                                   capital ? relation : white, nullptr);
                }
            }
            if (!drawFacilities && !drawUnits) continue;
            const Unit* first = FirstUnitOnHex(world, hex);
            if (first == nullptr) continue;

            // B. The facilities.
            if (drawFacilities) {
                // Facilities are gathered before any is drawn, because a class drawn alone may
                // come late in the chain and must displace those before it, and the complex's size
                // depends on whether place 0 is filled.
                const Unit* places[kFacilityPlaces] = {};
                int firstPlace = 0, filled = 0;
                for (const Unit* u = first; u; u = NextUnitOnHex(*u)) {
                    if (!(u->unitFlags & kUnitFacility) || (u->unitFlags & kUnitDestroyed) || u->unitClass == 0) continue;
                    // Unregistered facilities show only on the player's own hexes.
                    if (!mine && (u->unitFlags & kUnitUnregistered)) continue;
                    const UnitClass* c = UnitClassAt(world, u->unitClass);
                    if (c == nullptr) continue;
                    if (c->classFlags2 & kClassDrawnAlone) {
                        std::fill(std::begin(places), std::end(places), nullptr);
                        places[7] = u;
                        firstPlace = 7;
                        break;
                    }
                    // Kept for place 7 so that it is drawn after the others; a later one in the
                    // chain replaces an earlier one.
                    if (u->facilitySlot == kComplexSlot) {
                        places[7] = u;
                        continue;
                    }
                    // The place is only the drawing order; the position in the hex comes from
                    // facilitySlot. Stopping at seven keeps ordinary facilities out of place 7.
                    places[filled++] = u;
                    if (filled == 7) break;
                }
                for (int p = firstPlace; p < kFacilityPlaces; ++p) {
                    const Unit* u = places[p];
                    if (u == nullptr) continue;
                    const std::uint8_t slot = u->facilitySlot;
                    // This check also bounds the kSlotX and kSlotY lookups, whose seven entries
                    // require kComplexSlot to be at most 6.
                    if (slot > kComplexSlot) continue;  // no place in the hex
                    const UnitClass& c = *UnitClassAt(world, u->unitClass);
                    const UnitOrder& order = u->Order(copy);
                    std::uint32_t colour = (order.orderState & kOrderStateInactive) ? kInactiveFacility : kWhite;
                    if (order.orderFlags & kStoodDownFlag) colour &= kStoodDownMask;
                    std::int32_t alpha = std::int32_t(colour >> 24);
                    const std::uint32_t low = c.classFlags2 & 0xFF;
                    // The view's facility fade applies when bit 0x10 is clear and either 0x80 is
                    // clear or 0x40 is set. It scales the alpha so far: an inactive facility's 79
                    // at 0.5 becomes 39.
                    if (facilityAlpha < 1.0f && (!(low & 0x80) || (low & 0x40)) && !(low & 0x10))
                        alpha = TruncateToInt32(float(alpha) * facilityAlpha);
                    // A picture set on the unit overrides its class's picture; 0 means none is
                    // set.
                    const std::int32_t pictureNumber = u->pictureNumber != 0 ? u->pictureNumber : c.pictureNumber;
                    if (pictureNumber < 0 || pictureNumber >= kPicNums) continue;
                    const PicNum& picture = world.picNums[pictureNumber];
                    const float kind = KindScale(c.kind);
                    float size = picture.pictureScale;
                    if (slot == kComplexSlot) {
                        // Place 0 fills first, so when it is empty no ordinary facility shares the
                        // hex. Only then does a class with the keep-scale bit stay at full size
                        // here.
                        if (!((c.classFlags2 & kClassKeepsScale) && places[0] == nullptr)) size *= 0.65f;
                    } else if (!(c.classFlags2 & kClassKeepsScale)) {
                        // The kind factor is applied here and again below, so it counts squared
                        // for ordinary slots: kind 14 gives 0.8 * 0.8 = 0.64. A class with the
                        // keep-scale bit gets it once.
                        size *= kind;
                    }
                    size *= kind;
                    if (!(c.classFlags & kClassEdgeFacility)) size = ZoomedSize(size, z, options);
                    // Fades to nothing at entry 8, where facilities stop being drawn. It
                    // multiplies the alpha already reduced above, so inactive ones stay fainter
                    // than the rest throughout.
                    if (z > zv[9]) alpha = TruncateToInt32((1.0f - (z - zv[9]) / (zv[8] - zv[9])) * float(alpha));
                    colour = WithAlpha(colour, alpha);
                    const float px = float(x) * 18.0f + kSlotX[slot] + east + u->markerOffset[0];
                    const float py = float(row) * 22.0f + kSlotY[slot] - ((x & 1) ? 0.0f : 11.0f) + u->markerOffset[1];
                    // Only edge classes in a ring slot turn with the slot, and the mapnoedgerot
                    // option switches that off; otherwise the facility's own facing is used.
                    const bool slotYaw = (c.classFlags & kClassEdgeFacility) && slot < kComplexSlot &&
                                         !(flags & Options::OverlayFlag::mapnoedgerot);
                    DrawModel(*u, c, picture, pictureNumber, px, py, size, u->facing, slot < 6 ? kSlotYaw[slot] : 0.0f,
                              slotYaw, slot == kComplexSlot ? -0.1f : 0.0f, colour);
                }
            }

            // C. The units.
            if (drawUnits) {
                for (const Unit* u = first; u; u = NextUnitOnHex(*u)) {
                    // Facilities were handled above, and carried units are not drawn on their own.
                    if ((u->unitFlags & (kUnitDestroyed | kUnitFacility)) || u->unitClass == 0 || IsCarried(*u)) continue;
                    if (u->Order(copy).orderState & kOrderStateInactive) continue;
                    // Under fog a foreign unit shows if the local region has spotted it, or if the
                    // local region's accessSets[3] holds its owner or any region that spotted it.
                    if (fog && u->ownerSlot != localSlot && !u->spottedBy.Has(localSlot) &&
                        !local->confirmedState.accessSets[3].Has(u->ownerSlot) &&
                        !local->confirmedState.accessSets[3].Intersects(u->spottedBy))
                        continue;
                    // Landed units are not drawn, apart from those with sea movement.
                    if ((u->unitFlags & kUnitLanded) && u->movementType != kSeaMovement) continue;
                    const UnitClass* c = UnitClassAt(world, u->unitClass);
                    if (c == nullptr) continue;
                    float offsetZ = 0.0f;
                    if (u->movementType == kAirMovement) {
                        // For aircraft the unit type sets the drawing height, and combat lowers
                        // it: air-engaged types 4 and 5 drop to 3, a dogfighting 5 drops to 4.
                        // Type 5 is thus drawn at -12.1, or at -10.1 in a dogfight.
                        std::int32_t t = c->unitType;
                        // Landing is judged from the confirmed order even where the pending copy
                        // is shown. Class group 13 never counts as landed here.
                        const bool landed = u->queueIndex == 1 && !(u->confirmedOrder.orderWord & kMovingOrderWord) &&
                                            !(u->unitFlags & kUnitInMotion) && c->group != 13;
                        if (landed) {
                            t = 0;
                        } else {
                            if ((t == 4 || t == 5) && (u->unitFlags & kUnitAirEngaged)) t = 3;
                            else if (t == 5 && (u->unitFlags & kUnitDogfighting)) t = 4;
                        }
                        offsetZ = t == 3 ? -5.0f : t == 4 ? -10.0f : t == 5 ? -12.0f : 0.0f;
                    }
                    offsetZ -= 0.1f;
                    std::uint32_t colour = kWhite;
                    // Units fade from entry 7 to nothing at entry 6, the zoom beyond which they
                    // are not drawn.
                    if (z > zv[7])
                        colour = WithAlpha(colour, TruncateToInt32((1.0f - (z - zv[7]) / (zv[6] - zv[7])) * 255.0f));
                    const std::int32_t pictureNumber = u->pictureNumber != 0 ? u->pictureNumber : c->pictureNumber;
                    if (pictureNumber < 0 || pictureNumber >= kPicNums) continue;
                    const PicNum& picture = world.picNums[pictureNumber];
                    // Units take the kind factor once and a further 30 that facilities do not
                    // have: kind 16 gives 0.15 * 30 = 4.5 times the picture's scale.
                    float size = KindScale(c->kind) * picture.pictureScale * 30.0f;
                    if (!(c->classFlags & kClassEdgeFacility)) size = ZoomedSize(size, z, options);
                    // Units are turned half a circle from their facing, unlike facilities, and
                    // never use a slot yaw.
                    DrawModel(*u, *c, picture, pictureNumber, cx + u->markerOffset[0], cy + u->markerOffset[1], size,
                              u->facing - kPi, 0.0f, false, offsetZ, colour);
                }
            }
        }
    }
}

}  // namespace vt
