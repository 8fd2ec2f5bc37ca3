// The station's rules with ports and times in the test's hands: which ports
// are due, the wait for a port that another program holds, a port updated
// again only after it went and came back, --count, the tally and the exit
// status.
#include "session/uExceptions1V0.h"
#include "station/stationRules.h"

#include <gtest/gtest.h>

namespace {

using V = std::vector<std::string>;

std::vector<TPortSighting> ports(const V& names, const std::string& instance = {}) {
    std::vector<TPortSighting> s;
    for (const auto& n : names)
        s.push_back({n, instance});
    return s;
}

TEST(StationRules, APortIsUpdatedOnceWhileItStaysPluggedIn) {
    TStationRules rules;
    auto look = [&](const V& present) {
        EXPECT_EQ(rules.seen(ports(present), 0), V{});
        return rules.due(0);
    };
    // Present at the start: every port is due, in the list's order.
    EXPECT_EQ(look({"A", "B"}), (V{"A", "B"}));
    rules.started("A");
    rules.started("B");
    // Still there, running or ended: nothing again.
    EXPECT_EQ(look({"A", "B"}), V{});
    rules.ended("B", TRunWord::pass, 0);
    EXPECT_EQ(look({"B", "A"}), V{});
    // C arrives; B is pulled.
    EXPECT_EQ(look({"A", "C"}), V{"C"});
    rules.started("C");
    // A is pulled and plugged in again while its run still goes on: it is
    // due once that run has ended.
    EXPECT_EQ(look({"C"}), V{});
    EXPECT_EQ(look({"C", "A"}), V{});
    rules.ended("A", TRunWord::fail, cEX_PORT_IO);
    EXPECT_EQ(rules.due(0), V{"A"});
    rules.started("A");
    // B comes back: due again.
    EXPECT_EQ(look({"C", "A", "B"}), V{"B"});
    rules.started("B");
    // Pulled while running and not back when its run ends: nothing due.
    EXPECT_EQ(look({"A", "B"}), V{});
    rules.ended("C", TRunWord::pass, 0);
    EXPECT_EQ(rules.due(0), V{});
    EXPECT_EQ(look({"A", "B", "C"}), V{"C"});
}

// A device made anew between two looks (the same name, another instance)
// went and came back.
TEST(StationRules, APortMadeAnewBetweenTwoLooksIsDueAgain) {
    TStationRules rules;
    rules.seen(ports({"A"}, "1"), 0);
    rules.started("A");
    rules.ended("A", TRunWord::pass, 0);
    rules.seen(ports({"A"}, "1"), 0);
    EXPECT_EQ(rules.due(0), V{});
    rules.seen(ports({"A"}, "2"), 0);
    EXPECT_EQ(rules.due(0), V{"A"});
    rules.started("A");
    // During its run: due once the run has ended.
    rules.seen(ports({"A"}, "3"), 0);
    EXPECT_EQ(rules.due(0), V{});
    rules.ended("A", TRunWord::pass, 0);
    EXPECT_EQ(rules.due(0), V{"A"});
}

// Another program holds the port: tried again every second until it opens
// or goes; a port that goes while it waits ends with its result, and is a
// new port when it comes back.
TEST(StationRules, ABusyPortIsTriedEverySecondUntilItOpensOrGoes) {
    TStationRules rules;
    rules.seen(ports({"A", "B"}), 0);
    ASSERT_EQ(rules.due(0), (V{"A", "B"}));
    rules.busy("A", 0);
    rules.busy("B", 10);
    EXPECT_EQ(rules.waiting(), (V{"A", "B"}));
    EXPECT_EQ(rules.nextTryMs(), 1000);
    EXPECT_EQ(rules.due(999), V{});
    EXPECT_EQ(rules.due(1000), V{"A"});
    rules.busy("A", 1000);
    EXPECT_EQ(rules.due(1500), V{"B"});
    rules.started("B"); // B opened
    EXPECT_EQ(rules.due(2000), V{"A"});
    EXPECT_FALSE(rules.idle());

    // A goes while it waits.
    EXPECT_EQ(rules.seen(ports({"B"}), 2100), V{"A"});
    rules.ended("A", TRunWord::fail, cEX_PORT_NOT_READY);
    EXPECT_EQ(rules.waiting(), V{});
    EXPECT_EQ(rules.nextTryMs(), std::nullopt);
    EXPECT_EQ(rules.seen(ports({"B", "A"}, "1"), 2200), V{});
    EXPECT_EQ(rules.due(2200), V{"A"});
    rules.busy("A", 2200);
    // Back with another instance while it waits: tried at once.
    rules.seen(ports({"B", "A"}, "2"), 2300);
    EXPECT_EQ(rules.due(2300), V{"A"});
}

TEST(StationRules, StopEndsTheWaitsAndStartsNothingMore) {
    TStationRules rules;
    rules.seen(ports({"A", "B"}), 0);
    rules.busy("A", 0);
    rules.started("B");
    EXPECT_EQ(rules.stop(), V{"A"});
    rules.ended("A", TRunWord::fail, cEX_PORT_NOT_READY);
    rules.seen(ports({"B", "C"}), 5000);
    EXPECT_EQ(rules.due(5000), V{});
    rules.ended("B", TRunWord::cancelled, cEX_CANCELLED);
    EXPECT_TRUE(rules.idle());
    EXPECT_FALSE(rules.done()); // no --count: the stop ends the station
}

// --count N: N ports are taken on (a port that waits is one of them), no
// more; the station is done when each has its result.
TEST(StationRules, CountTakesOnThatManyPortsAndIsDoneWhenTheyEnded) {
    TStationRules rules(TStationSetup{.count = 2});
    rules.seen(ports({"A", "B", "C"}), 0);
    ASSERT_EQ(rules.due(0), (V{"A", "B"}));
    rules.busy("A", 0);
    rules.started("B");
    EXPECT_EQ(rules.due(1000), V{"A"}); // the waiting one, not C
    rules.started("A");
    rules.ended("B", TRunWord::pass, 0);
    EXPECT_FALSE(rules.done());
    rules.seen(ports({"A", "C"}), 1000); // B pulled and back: not taken on
    rules.seen(ports({"A", "B", "C"}), 1100);
    EXPECT_EQ(rules.due(1100), V{});
    rules.ended("A", TRunWord::pass, 0);
    EXPECT_TRUE(rules.done());
}

// The exit status is 0 only when every port passed; else the status of the
// first one to end otherwise.
TEST(StationRules, TallyAndExitStatus) {
    struct Case {
        std::vector<std::pair<TRunWord, int>> ends;
        TStationTally tally;
        int exit;
    };
    const auto pass = std::pair{TRunWord::pass, 0};
    const auto noAnswer = std::pair{TRunWord::fail, cEX_COMM_ERROR};
    const auto busy = std::pair{TRunWord::fail, cEX_PORT_NOT_READY};
    const auto cancelled = std::pair{TRunWord::cancelled, cEX_CANCELLED};
    for (const Case& c : {Case{{}, {0, 0, 0}, 0}, Case{{pass, pass}, {2, 0, 0}, 0},
                          Case{{pass, noAnswer, cancelled}, {1, 1, 1}, cEX_COMM_ERROR},
                          Case{{cancelled, busy}, {0, 1, 1}, cEX_CANCELLED},
                          Case{{pass, busy, noAnswer}, {1, 2, 0}, cEX_PORT_NOT_READY}}) {
        TStationRules rules;
        V names;
        for (std::size_t i = 0; i < c.ends.size(); ++i)
            names.push_back("P" + std::to_string(i));
        rules.seen(ports(names), 0);
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            rules.started(names[i]);
            rules.ended(names[i], c.ends[i].first, c.ends[i].second);
        }
        EXPECT_EQ(rules.tally(), c.tally);
        EXPECT_EQ(rules.exitStatus(), c.exit);
    }
}

} // namespace
