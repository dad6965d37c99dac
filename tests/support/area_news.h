// The one news seam as the tests of the areas that post news record it: every call reduced to
// its recipient (or subject), templates and four parameters. A test double overrides Posted and
// PostedToAll and is installed with ScopedNewsServices.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "regions/news_services.h"
#include "regions/region.h"

namespace vt {

class AreaNews : public NewsServices {
public:
    // News for one recipient about the region of `subjectSlot`.
    virtual void Posted(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1,
                        std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) {
        (void)recipient, (void)subjectSlot, (void)templateId, (void)p1, (void)p2, (void)p3, (void)p4;
    }
    // News about `subject` for every region, the template by relation (itself, allied, other, at war).
    virtual void PostedToAll(Region& subject, std::uint32_t templateSelf, std::uint32_t templateAllied,
                             std::uint32_t templateOther, std::uint32_t templateAtWar, std::uint32_t p1,
                             std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) {
        (void)subject, (void)templateSelf, (void)templateAllied, (void)templateOther, (void)templateAtWar, (void)p1,
            (void)p2, (void)p3, (void)p4;
    }

    void PostNews(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, const char*, std::uint32_t p1,
                  std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint8_t, std::uint32_t, std::uint32_t,
                  std::uint32_t) final {
        Posted(recipient, subjectSlot, templateId, p1, p2, p3, p4);
    }
    void PostNewsToAll(Region& subject, std::uint32_t templateSelf, std::uint32_t templateAllied,
                       std::uint32_t templateOther, std::uint32_t templateAtWar, std::uint32_t p1, std::uint32_t p2,
                       std::uint32_t p3, std::uint32_t p4, std::uint32_t, std::uint32_t) final {
        PostedToAll(subject, templateSelf, templateAllied, templateOther, templateAtWar, p1, p2, p3, p4);
    }
};

// A news line as the tests compare them: the recipient's slot (-1 for news to every region), the
// subject's slot, the template (for news to every region, the subject's own) and the parameters.
struct NewsLine {
    int recipient;
    int subject;
    std::uint32_t templateId;
    std::uint32_t p1, p2, p3, p4;
    bool operator==(const NewsLine&) const = default;
};

// Records every line posted; news to every region also keeps its four templates (itself, allied,
// other, at war).
class NewsLineRecorder : public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t p3, std::uint32_t p4) override {
        lines.push_back({recipient.slotIndex, subject, templateId, p1, p2, p3, p4});
    }
    void PostedToAll(Region& subject, std::uint32_t templateSelf, std::uint32_t templateAllied,
                     std::uint32_t templateOther, std::uint32_t templateAtWar, std::uint32_t p1, std::uint32_t p2,
                     std::uint32_t p3, std::uint32_t p4) override {
        lines.push_back({-1, subject.slotIndex, templateSelf, p1, p2, p3, p4});
        toAllTemplates.push_back({templateSelf, templateAllied, templateOther, templateAtWar});
    }
    std::vector<NewsLine> lines;
    std::vector<std::array<std::uint32_t, 4>> toAllTemplates;
};

}  // namespace vt
