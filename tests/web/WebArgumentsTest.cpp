/*
 * Checks how a web page's query string becomes command-line arguments, first through ParseQuery
 * alone and then with its result handed on to ParseCommandLine. One parse yields the argument
 * list, the console-log switch and the record of fetched files, which NameAddresses needs to turn
 * local file names in a message back into what was given. Bad input surfaces as a UsageError from
 * either stage. The tests share no fixture, so each stands by itself.
 */
#include "web/WebArguments.h"

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace tidefang::web {
namespace {

using Args = std::vector<std::string>;

TEST(WebArguments, ParametersBecomeTheCommandLinesOptions) {
    struct Case {
        const char* query;
        Args args;
    };
    // The leading question mark is optional and empty pieces between ampersands are skipped. A
    // switch that is on gives a bare option, while one that is off gives nothing at all. File
    // parameters give a fixed local name instead of their value, so "?input=steps.json" becomes
    // "--input" followed by kInputFile.
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?scene=MainMenu", {"--scene", "MainMenu"}},
        {"scene=Main%20Menu", {"--scene", "Main Menu"}},
        {"?dt=0.02&seed=1", {"--dt", "0.02", "--seed", "1"}},
        {"?autoplay", {"--autoplay"}},
        {"?autoplay=1&offline=true", {"--autoplay", "--offline"}},
        {"?autoplay=0&record=no", {}},
        {"?input=steps.json", {"--input", kInputFile}},
        {"?replay=https%3A%2F%2Fexample.org%2Frun.json", {"--replay", kReplayFile}},
        {"?record&dump", {"--record", kRecordFile, "--dump", kDumpFile}},
        {"?digest=objects", {"--digest", "objects"}},
        {"?frames=300&window=800x600", {"--frames", "300", "--window", "800x600"}},
        {"?&&scene=GamePlay&", {"--scene", "GamePlay"}},
    };
    // Vector equality also checks order, so options must come out in the order the query gave
    // them.
    for (const Case& c : cases) EXPECT_EQ(ParseQuery(c.query).args, c.args) << c.query;
}

TEST(WebArguments, LogIsAPageSwitchNotAnOption) {
    EXPECT_TRUE(ParseQuery("?log").logToConsole);
    EXPECT_TRUE(ParseQuery("?log=1").logToConsole);
    EXPECT_FALSE(ParseQuery("?log=0").logToConsole);
    EXPECT_FALSE(ParseQuery("?scene=Splash").logToConsole);
    EXPECT_TRUE(ParseQuery("?log").args.empty());
}

TEST(WebArguments, BadParametersAreNamed) {
    struct Case {
        const char* query;
        const char* message;
    };
    // The text must match exactly, starting with the parameter's name. Both broken escapes lack
    // two hex digits after the percent sign: "%2" ends early and "%zz" has none.
    const Case cases[] = {
        {"?headless", "headless: unknown parameter (see docs/web.md)"},
        {"?seed=1&seed=2", "seed: given twice"},
        {"?scene=", "scene: needs a value (scene=...)"},
        {"?seed", "seed: needs a value (seed=...)"},
        {"?input", "input: needs a value (input=...)"},
        {"?autoplay=maybe", "autoplay: must be 1, true or yes (on), 0, false or no (off), not \"maybe\""},
        {"?scene=a%2", "scene: a broken %-escape"},
        {"?scene=%zz", "scene: a broken %-escape"},
    };
    for (const Case& c : cases) {
        try {
            ParseQuery(c.query);
            // This failure is non-fatal, so the remaining rows still run.
            ADD_FAILURE() << c.query << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.query;
        }
    }
}

// A fault in a fetched file names what the player gave, not the page's folder for it.
TEST(WebArguments, MessagesNameTheFetchedAddresses) {
    // The escape is decoded before the address is recorded, which is why "runs%2Fa.json" is
    // reported below as "runs/a.json".
    const WebArguments web = ParseQuery("?replay=runs%2Fa.json&input=steps.json");
    EXPECT_EQ(NameAddresses(std::string("--replay: ") + kReplayFile + " line 2: bad; " + kInputFile + ": cannot be read",
                            web.fetched),
              "--replay: replay=runs/a.json line 2: bad; input=steps.json: cannot be read");
    EXPECT_EQ(NameAddresses("--ads: /run/ads.json: bad", web.fetched), "--ads: /run/ads.json: bad") << "not fetched";
}

// The values go through the command line's own checks, so the page refuses what it refuses.
TEST(WebArguments, ValuesMeetTheCommandLinesChecks) {
    const RunOptions o = ParseCommandLine(ParseQuery("?dt=0.02&seed=7&frames=10&autoplay").args);
    EXPECT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.frames, 10);
    EXPECT_TRUE(o.autoplay);
    // These values are well-formed as query text and are refused for their size.
    EXPECT_THROW(ParseCommandLine(ParseQuery("?dt=5").args), UsageError);
    EXPECT_THROW(ParseCommandLine(ParseQuery("?frames=0").args), UsageError);
    EXPECT_THROW(ParseCommandLine(ParseQuery("?window=10x10").args), UsageError);
}

}  // namespace
}  // namespace tidefang::web
