// What the mail and news list tests share: the list fixture's world (local slot 1, regions 1..3),
// news templates, items put into the local inbox by hand (each named by its minute), scenario
// events, and the options and interface fields they touch given back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "record_panel_list_fixture.h"
#include "regions/news.h"
#include "screens/mail_items.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/scenario_event.h"

namespace vt::test {

class NewsInboxTest : public RecordPanelListTest {
protected:
    static constexpr int kLocal = 1;

    void SetUp() override {
        RecordPanelListTest::SetUp();
        savedOptions_ = TheOptions();
        Options& options = TheOptions();
        for (std::int32_t& level : options.showlevels) level = 0;
        options.interfaceFlags &= ~Options::InterfaceFlag::bnewsatbottom;
    }
    void TearDown() override {
        TheInterface().Clear();
        TheOptions() = savedOptions_;
        RecordPanelListTest::TearDown();
    }

    NewsTemplate& Template(std::uint16_t id, std::uint8_t flags, std::uint8_t category = 0, std::uint8_t priority = 0) {
        NewsTemplate::Destroy(world_->newsTemplates[id]);
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = id;
        t->flags = flags;
        t->category = category;
        t->priority = priority;
        world_->newsTemplates[id] = t;
        return *t;
    }
    // An item of the local inbox, added at the tail (the oldest end) so that items added in turn
    // list newest first in the order they were added.
    NewsItem* Item(std::uint32_t minute, std::uint32_t templateId, std::uint32_t newsFlags, std::uint8_t priority = 50,
                   std::uint8_t sender = 0, int slot = kLocal) {
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->minute = minute;
        item->templateId = templateId;
        item->newsFlags = newsFlags;
        item->priority = priority;
        item->sender = sender;
        item->recipient = std::uint8_t(slot);
        world_->regionNews[slot].PushBack(item);
        return item;
    }
    ScenarioEvent& Event(std::uint32_t eventId, std::int8_t status, std::int32_t subjectId = 9999) {
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = eventId;
        event->choice = status;
        event->subjectId = subjectId;
        world_->scenarioEvents.PushBack(ScenarioEventNode::MakeFor(event));
        return *event;
    }
    // The minutes of the items the list's rows name, in row order (-1 for a row naming none).
    std::vector<std::int64_t> ListedMinutes() const {
        std::vector<std::int64_t> minutes;
        for (HapObject* r = list_.FirstRow(); r; r = r->next) {
            const NewsItem* item = ResolveNewsItemWord(std::uint32_t(r->obUdef));
            minutes.push_back(item ? std::int64_t(item->minute) : -1);
        }
        return minutes;
    }
    IntrusiveList<NewsItem>& Inbox(int slot = kLocal) { return world_->regionNews[slot]; }

    Options savedOptions_{};
};

}  // namespace vt::test
