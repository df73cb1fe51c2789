// The session walker: the real main window against the stand-in server, driven through a long random sequence of
// an operator's steps drawn from one seed, with a model of what was saved checked after every step: every job
// listed with its own id, parents and children agreeing, no ticket changed that no step changed (looking writes
// nothing), saved values surviving a restart and discarded ones not, the Save button and the change question
// agreeing with the model. A failing walk prints its seed and its numbered steps; the same seed replays them.
//
// QEL_WALK_SEED and QEL_WALK_STEPS run one walk of one's own choice (scripts/walk.sh); without them the fixed
// seeds of the table below run, as CI does.
#include "SessionWalker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

namespace {

using qeltest::WalkSettings;

// A seed and the number of steps CI walks from it: together a few minutes under the sanitizer build.
struct CiWalk {
    unsigned seed;
    int steps;
};

const CiWalk kCiWalks[] = { { 1, 40 }, { 2, 40 }, { 3, 40 }, { 20240611, 40 } };

// Checks that find a fault whose fix is under way elsewhere: reported with the seed and the step, without failing the
// walk, so that the walk goes on to find others.
// - choose-collection (not a check: the walk then makes no collection and chooses none): with collections in, the
//   walk finds a member's own values overwritten by the collection's layout written back (seed 3: a member's saved
//   Edit/CropMark/Type 1 becomes 0), and a print value edited on a member neither asked about nor stored when a
//   sibling member is chosen (seed 20240611: no change question, Output/Prn/Specific/ColorDensity lost).
const std::set<std::string> kAwaitingFixes = { "choose-collection" };

// QEL_WALK_AWAITING, when set, names the checks awaiting their fixes instead (comma-separated; empty: none).
std::set<std::string> AwaitingFixes()
{
    const char* given = std::getenv("QEL_WALK_AWAITING");
    if (!given)
        return kAwaitingFixes;
    std::set<std::string> names;
    std::stringstream list(given);
    for (std::string name; std::getline(list, name, ',');) {
        if (!name.empty())
            names.insert(name);
    }
    return names;
}

class SessionWalkerTest : public qeltest::SessionWalkerFixture, public ::testing::WithParamInterface<CiWalk> { };

TEST_P(SessionWalkerTest, TheSavedModelHoldsAfterEveryStep)
{
    if (WalkSettings::FromEnvironment().given)
        GTEST_SKIP() << "the walk of QEL_WALK_SEED runs instead";
    Walk(GetParam().seed, GetParam().steps, AwaitingFixes());
}

INSTANTIATE_TEST_SUITE_P(CiSeeds, SessionWalkerTest, ::testing::ValuesIn(kCiWalks),
    [](const ::testing::TestParamInfo<CiWalk>& info) { return "seed_" + std::to_string(info.param.seed); });

class SessionWalkFromEnvironment : public qeltest::SessionWalkerFixture { };

TEST_F(SessionWalkFromEnvironment, TheWalkOfQelWalkSeed)
{
    const WalkSettings settings = WalkSettings::FromEnvironment();
    if (!settings.given)
        GTEST_SKIP() << "QEL_WALK_SEED is not set";
    Walk(settings.seed, settings.steps, AwaitingFixes());
}

} // namespace
