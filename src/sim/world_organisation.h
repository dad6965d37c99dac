// The world organisation's day (Region::RunWorldOrganisationDay on the slot-0 record): warnings and
// expulsion of members whose world integrity has fallen, aid offered to members in good standing,
// a mark on members at war, and the random disasters and windfalls of every live region.
//
// Every choice comes from a per-region seed made of the region's treasury, the game seed, the
// minute and the slot, never from the simulation's generators: drawing from them here would shift
// every later draw of the day.
#pragma once

#include <cstdint>

namespace vt {

struct Region;

// News templates the organisation raises.
inline constexpr std::uint32_t kNewsExpelled = 439;
inline constexpr std::uint32_t kNewsExpelledToAll = 249;
inline constexpr std::uint32_t kNewsIntegrityCollapseToAll = 162;
inline constexpr std::uint32_t kNewsIntegrityCollapse = 476;
inline constexpr std::uint32_t kNewsWarningAtWar = 227;
inline constexpr std::uint32_t kNewsWarningApproval = 226;
inline constexpr std::uint32_t kNewsWarningCredit = 228;
inline constexpr std::uint32_t kNewsWarningMember = 225;
inline constexpr std::uint32_t kNewsBackingWithdrawn = 390;
inline constexpr std::uint32_t kNewsBackingWithdrawnToAll = 435;
inline constexpr std::uint32_t kNewsBackingGiven = 108;
inline constexpr std::uint32_t kNewsBackingGivenToAll = 185;
inline constexpr std::uint32_t kNewsAidOffer = 219;
inline constexpr std::uint32_t kNewsSaleOffer = 189;

// One offer from the organisation to a region, as Region::ProposeOffer receives it (news flag 1,
// first parameter 0, sent rather than executed). Zero fields are absent from the offer.
struct WorldOrganisationOffer {
    std::uint8_t receiverSlot = 0;
    std::uint32_t templateId = 0;
    std::uint32_t unitClass = 0;
    std::uint32_t tech = 0;
    float proposerMoney = 0.0f;   // what the organisation pays, in total
    float receiverMoney = 0.0f;   // what the region pays
    std::int32_t product = 0;     // what the organisation delivers, with its total quantity
    float quantity = 0.0f;
    std::int32_t installments = 1;
};

// What the organisation's day asks of the region services, behind one seam: the game calls the
// region routines, a test installs a recording double for its own life.
class WorldOrganisationServices {
public:
    virtual ~WorldOrganisationServices() = default;
    // Every trade item the organisation pays to the region dies (confirmed pass).
    virtual void CancelTradeItemsWith(Region& organisation, std::uint8_t regionSlot);
    virtual void SpreadWorldOpinion(Region& region, float amount, const float (&weights)[6]);
    virtual void ProposeOffer(Region& organisation, const WorldOrganisationOffer& offer);
};

WorldOrganisationServices& TheWorldOrganisationServices();

class ScopedWorldOrganisationServices {
public:
    explicit ScopedWorldOrganisationServices(WorldOrganisationServices& services);
    ~ScopedWorldOrganisationServices();
    ScopedWorldOrganisationServices(const ScopedWorldOrganisationServices&) = delete;
    ScopedWorldOrganisationServices& operator=(const ScopedWorldOrganisationServices&) = delete;

private:
    WorldOrganisationServices* previous_;
};

// The region's seed for the day: the same on every machine, and no generator advances.
std::uint32_t WorldOrganisationSeed(const Region& region);

}  // namespace vt
