#pragma once
// Which vehicle's upgrade values a vehicle model shows: in the menu the one browsed in the garage (the
// shop's), elsewhere the selected one. n is the one-based vehicle number.

#include <string>
#include <string_view>

namespace upgrades {

int shownVehicleNumber();

// A composed key of the shown vehicle, kept between frames: most frames compose nothing.
class ShownVehicleKey {
public:
    ShownVehicleKey(std::string_view prefix, std::string_view suffix) : prefix_(prefix), suffix_(suffix) {}
    const std::string& get();

private:
    std::string_view prefix_;
    std::string_view suffix_;
    int n_ = -1;
    std::string key_;
};

}  // namespace upgrades
