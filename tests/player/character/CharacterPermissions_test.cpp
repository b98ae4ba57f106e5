// Which actions the hands may start, flag by flag, as one table.
#include "player/character/CharacterPermissions.h"

#include <gtest/gtest.h>

#include <string>

using namespace CharacterRules;

namespace {

// Tests the permission rules as plain functions, with no world or character. A table lists, for
// each rule, the flags that refuse it; the first test sets the flags one at a time and compares
// every answer with the table. The other tests cover the extra arguments and the movement input.
// The enum's order ties together the names, the field list in With and the table columns, so all
// four must change together.
enum Flag { Holstered, Holstering, Meleeing, Throwing, Reloading, Bolting, Inspecting, Aiming, FlagCount };
const char* const FlagNames[] = {"holstered", "holstering", "meleeing",   "throwing",
                                 "reloading", "bolting",    "inspecting", "aiming"};

// Returns flags with exactly one set, picked by position: With(Throwing) is index 3 and sets
// throwingGrenade.
ActionFlags With(Flag flag) {
    ActionFlags f;
    bool* fields[] = {&f.holstered, &f.holstering, &f.meleeing,   &f.throwingGrenade,
                      &f.reloading, &f.bolting,    &f.inspecting, &f.aiming};
    *fields[flag] = true;
    return f;
}

struct Rule {
    const char* name;
    bool (*allowed)(const ActionFlags&);
    // 1: refused while that flag alone is set, in Flag order.
    int refused[FlagCount];
};

// Plain forward movement with no crouching or firing, so in the table a refused run can come from
// the flags alone.
const RunInput Forward{.moveY = 1};

// Rules with extra arguments get values that do not refuse by themselves, such as three grenades.
// Reading a row: changing weapon is allowed while holstered (0) but refused while holstering (1).
const Rule Rules[] = {
    {"fire/melee/inspect", [](const ActionFlags& f) { return CanFire(f); }, {1, 1, 1, 1, 1, 1, 1, 0}},
    {"reload", [](const ActionFlags& f) { return CanReload(f, false, false); }, {0, 0, 1, 1, 1, 1, 1, 0}},
    {"grenade", [](const ActionFlags& f) { return CanThrowGrenade(f, false, 3); }, {1, 1, 1, 1, 1, 1, 1, 0}},
    {"holster", [](const ActionFlags& f) { return CanHolster(f); }, {0, 0, 1, 1, 1, 1, 1, 0}},
    {"change weapon", [](const ActionFlags& f) { return CanChangeWeapon(f); }, {0, 1, 1, 1, 1, 1, 1, 0}},
    {"aim", [](const ActionFlags& f) { return CanAim(f, false); }, {1, 1, 1, 1, 1, 0, 1, 0}},
    {"run", [](const ActionFlags& f) { return CanRun(f, Forward); }, {0, 0, 1, 1, 1, 1, 1, 1}},
};

}  // namespace

TEST(CharacterPermissionsTest, EachActionIsRefusedExactlyWhileItsListedFlagsAreSet) {
    for (const Rule& rule : Rules) {
        // Without this check, a rule that refused everything could pass all its columns marked 1.
        EXPECT_TRUE(rule.allowed(ActionFlags{})) << rule.name << " with nothing going on";
        for (int flag = 0; flag < FlagCount; ++flag)
            EXPECT_EQ(rule.allowed(With(Flag(flag))), rule.refused[flag] == 0)
                << rule.name << " while " << FlagNames[flag];
    }
}

TEST(CharacterPermissionsTest, ExtraConditions) {
    const ActionFlags idle;
    EXPECT_FALSE(CanReload(idle, true, false)) << "full and may not reload when full";
    EXPECT_TRUE(CanReload(idle, true, true));
    EXPECT_FALSE(CanThrowGrenade(idle, false, 0));
    EXPECT_TRUE(CanThrowGrenade(idle, true, 0)) << "unlimited grenades";
    EXPECT_TRUE(CanAim(With(Reloading), true)) << "a weapon that reloads aimed";
    EXPECT_FALSE(CanRun(idle, {.crouching = true, .moveY = 1}));
    EXPECT_FALSE(CanRun(idle, {.holdingFire = true, .hasAmmunition = true, .moveY = 1}));
    EXPECT_TRUE(CanRun(idle, {.holdingFire = true, .hasAmmunition = false, .moveY = 1})) << "empty gun held";
}

TEST(CharacterPermissionsTest, RunNeedsForwardMovementThatIsNotFullySideways) {
    struct Case {
        float x, y;
        bool runs;
    };
    // The sideways limit counts in both directions and lies between 0.98 and 0.995: (0.98, 0.2)
    // runs, while (0.995, 0.1) does not, although both move forward.
    const Case cases[] = {
        {0, 1, true},      {0.5f, 0.5f, true},    {0, -1, false},      {0, 0, false},       {1, 0.2f, false},
        {-1, 0.2f, false}, {0.995f, 0.1f, false}, {0.98f, 0.2f, true}, {-0.7f, 0.7f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanRun(ActionFlags{}, {.moveX = c.x, .moveY = c.y}), c.runs)
            << "move (" << c.x << ", " << c.y << ")";
}
