#include "desktop/uMainView.h"

#include "controller/uUpdateController.h"

namespace {

// What a condition is while the program is ending (closing confirmed).
enum class TWhileClosing { asState, on, off };

struct TConditionSource {
    TCondition condition;
    bool TControllerState::*flag; // the controller's flag; null: always holds
    TWhileClosing whileClosing;
};

// The one table from the controller's state to the window's conditions.
constexpr TConditionSource cMainViewTable[] = {
    {TCondition::always, nullptr, TWhileClosing::asState},
    {TCondition::updateEnabled, &TControllerState::updateEnabled, TWhileClosing::off},
    {TCondition::closeShown, &TControllerState::closeShown, TWhileClosing::off},
    {TCondition::cancelShown, &TControllerState::cancelShown, TWhileClosing::on},
    {TCondition::cancelEnabled, nullptr, TWhileClosing::off},
    {TCondition::portEnabled, &TControllerState::portEnabled, TWhileClosing::off},
    {TCondition::fileShown, &TControllerState::fileShown, TWhileClosing::asState},
    {TCondition::fileEnabled, &TControllerState::fileEnabled, TWhileClosing::off},
    {TCondition::readInfoOnlyShown, &TControllerState::readInfoOnlyShown, TWhileClosing::asState},
    {TCondition::busyCursor, &TControllerState::busyCursor, TWhileClosing::on},
};

// Every condition has its row, in the order of the conditions.
constexpr bool everyConditionOnce() {
    if (std::size(cMainViewTable) != static_cast<std::size_t>(TCondition::count)) return false;
    for (std::size_t i = 0; i < std::size(cMainViewTable); ++i)
        if (cMainViewTable[i].condition != static_cast<TCondition>(i)) return false;
    return true;
}
static_assert(everyConditionOnce());

} // namespace

TMainView mainView(const TControllerState& s) {
    TMainView v;
    for (const TConditionSource& row : cMainViewTable) {
        bool holds = row.flag ? s.*row.flag : true;
        if (s.closing && row.whileClosing != TWhileClosing::asState)
            holds = row.whileClosing == TWhileClosing::on;
        v[row.condition] = holds;
    }
    return v;
}
