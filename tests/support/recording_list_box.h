// A list box that records what is done to it, one line per call: "save", "clear", "text | item |
// kind" for each row, "restore".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "regions/trade_item_list.h"

namespace vt {

class RecordingListBox : public TradeItemListBox {
public:
    void SaveSelection() override { calls.push_back("save"); }
    void Clear() override { calls.push_back("clear"); }
    void AddTextRow(const std::string& text, std::uint32_t item, std::uint8_t kind) override {
        calls.push_back(text + " | " + std::to_string(item) + " | " + std::to_string(kind));
    }
    void RestoreSelection() override { calls.push_back("restore"); }
    std::vector<std::string> calls;
};

}  // namespace vt
