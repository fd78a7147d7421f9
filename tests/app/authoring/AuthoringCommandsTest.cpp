// The authoring commands: the scene-file schema and the file check.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/AuthoringCommands.h"
#include "app/NavCommand.h"
#include "app/Runner.h"
#include "platform/scene/ComponentRegistry.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;
// Both folder constants end in a slash, because the tests append a bare file name to them with +.
const std::string kFixtures = std::string(TIDEFANG_TEST_DIR) + "/app/fixtures/";
const std::string kScenes = std::string(TIDEFANG_ASSETS_DIR) + "/scenes/";

// What one command run leaves behind. The two streams are kept apart, so a test can tell a verdict
// printed to out from an error printed to err.
struct Output {
    int code;
    std::string out, err;
};

// Runs the command in this process with string streams in place of the console.
Output Check(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = CheckCommand(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(CheckCommand, ReportsEveryFileAndFailsOnAnyError) {
    // The good file comes first and the broken ones after it. Its ok line, both errors and the
    // final count are all expected from one run, so a failing file must not end the check early.
    const auto r = Check({kScenes + "SeaShowcase.json", kFixtures + "BadScene.json", kFixtures + "missing.json"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("SeaShowcase.json: ok"), std::string::npos) << r.out;
    // The bad scene's error names the file and the path inside it.
    EXPECT_NE(r.err.find("BadScene.json: objects["), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing.json: not a file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 of 3 files have errors"), std::string::npos) << r.err;
}

TEST(CheckCommand, ShippedScenesPass) {
    std::vector<std::string> files;
    // Takes whatever the folder holds, so a newly added scene is covered without a change here.
    // The scene list lies in the same folder and goes through the same call, but gets its own
    // verdict text.
    for (const auto& e : fs::directory_iterator(kScenes))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    const auto r = Check(files);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("list.json: ok (scene list)"), std::string::npos) << r.out;
}

TEST(CheckCommand, ChecksASceneListsNames) {
    // The process id keeps test processes running at the same time apart. Leftovers under the same
    // name are removed first, since copy_file and create_symlink fail on an existing target.
    const fs::path dir = fs::temp_directory_path() / ("tidefang-list-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(kScenes + "Splash.json", dir / "Splash.json");
    // Listed scenes that exist but are no scenes: each is checked as `check FILE` would.
    fs::create_symlink("/etc/passwd", dir / "Passwd.json");
    // The JSON stops before its closing brackets. The temporary stream closes at the end of the
    // statement, so the text is on disk before any check reads it.
    std::ofstream(dir / "Cut.json") << R"({"objects": [{"id": "a")";
    std::ofstream(dir / "Unknown.json") << R"({"objects": [{"id": "a", "components": [{"type": "Nothing"}]}]})";
    // An empty problem means the list must pass. Otherwise the text must follow the list's own
    // path and a colon. Indexes count from zero: in "Splash", "Missing" the absent scene is
    // scenes[1]. A duplicate is reported at the later entry and points back to the earlier one.
    const struct {
        std::string text, problem;
    } cases[] = {
        {R"({"scenes": ["Splash"]})", ""},
        {R"({"scenes": ["Splash", "Missing"]})", "scenes[1]: no scene file " + (dir / "Missing.json").string()},
        {R"({"scenes": ["Splash", "Splash"]})", "scenes[1]: \"Splash\" is listed already at scenes[0]"},
        {R"({"scenes": ["Splash", 3]})", "scenes[1]: must be a scene name"},
        {R"({"scenes": ["../Splash"]})", "scenes[0]: \"../Splash\" is not a scene name"},
        {R"({"scenes": []})", "scenes: lists no scene"},
        {R"({"scenes": "Splash"})", "scenes: must be an array"},
        {R"({"scenes": ["Splash"], "first": 0})", "first: unknown key"},
        {R"({"scenes": ["Splash", "Passwd"]})", "scenes[1]: " + (dir / "Passwd.json").string() + ": not valid JSON"},
        {R"({"scenes": ["Splash", "Cut"]})", "scenes[1]: " + (dir / "Cut.json").string() + ": not valid JSON"},
        {R"({"scenes": ["Unknown", "Splash"]})", "scenes[0]: " + (dir / "Unknown.json").string() + ": objects[0].components[0]"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same list file, while the scenes beside it stay. Names are
        // looked up in the list's own folder, as the expected paths under dir show.
        std::ofstream(dir / "list.json", std::ios::trunc) << c.text;
        const auto r = Check({(dir / "list.json").string()});
        if (c.problem.empty()) {
            EXPECT_EQ(r.code, 0) << c.text << "\n" << r.err;
        } else {
            EXPECT_EQ(r.code, 2) << c.text;
            EXPECT_NE(r.err.find((dir / "list.json").string() + ": " + c.problem), std::string::npos) << c.text << "\n" << r.err;
        }
    }
    fs::remove_all(dir);
}

TEST(CheckCommand, RefusesOptionsAndNoFiles) {
    EXPECT_EQ(Check({}).code, 2);
    // The scene is one that passes by itself, so the code 2 comes from the option.
    EXPECT_EQ(Check({"--fast", kScenes + "Splash.json"}).code, 2);
}

TEST(SchemaCommand, DescribesEveryComponentWithDefaultsAndRanges) {
    // Must come before the loop, which walks the registry and would check nothing if it were
    // empty.
    tidefang::RegisterAllComponents();
    const tf::Json schema = SceneSchema();
    const tf::Json& components = schema["$defs"]["components"];
    for (const tf::ComponentInfo* info : tf::ComponentRegistry::Instance().All()) {
        // ASSERT rather than EXPECT, because the lookups below need the key to be present.
        ASSERT_TRUE(components.contains(info->name)) << info->name;
        const tf::Json& properties = components[info->name]["properties"];
        EXPECT_EQ(properties["type"]["const"], info->name);
        for (const auto& f : info->fields) {
            ASSERT_TRUE(properties.contains(f.name)) << info->name << "." << f.name;
            const tf::Json& p = properties[f.name];
            EXPECT_EQ(p["default"], *f.defaultValue) << info->name << "." << f.name;
            // A property without the x-required key counts as optional.
            EXPECT_EQ(p.value("x-required", false), f.required) << info->name << "." << f.name;
            // A range shows on the number itself or on the numbers of an array.
            const tf::Json& numbers = p.contains("items") ? p["items"] : p;
            // For an array field the type and minimum are read from its items, for a plain number
            // from the property itself. Fields of other types are skipped even when they have a
            // minimum.
            if (f.min && (numbers.value("type", "") == "number" || numbers.value("type", "") == "integer")) {
                EXPECT_EQ(numbers["minimum"].get<double>(), *f.min) << info->name << "." << f.name;
            }
        }
    }
}

TEST(SchemaCommand, WritesTheFileWholeOrNotAtAll) {
    const fs::path dir = fs::temp_directory_path() / ("tidefang-schema-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ostringstream out, err;
    EXPECT_EQ(SchemaCommand({(dir / "scene.schema.json").string()}, out, err), 0) << err.str();
    std::ifstream in(dir / "scene.schema.json");
    const tf::Json written = tf::Json::parse(in);
    EXPECT_EQ(written["required"], tf::Json::array({"objects"}));

    // A missing parent folder is an error, and the command must not create it.
    EXPECT_EQ(SchemaCommand({(dir / "no-such-folder" / "s.json").string()}, out, err), 2);
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    fs::remove_all(dir);
}

// The commands that write a file refuse one of the data folder's store files by any name: the
// player's progress and reminders would be gone.
TEST(AuthoringOutputs, AFileOfTheDataFoldersStoreIsRefused) {
    const fs::path dir = fs::temp_directory_path() / ("tidefang-store-outputs-" + std::to_string(::getpid()));
    const fs::path data = dir / "tidefang";
    fs::create_directories(data);
    const char* const before = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the setenv below may invalidate the pointer from getenv. Afterwards
    // the pointer serves only to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::ofstream(data / "prefs.sqlite") << "the player's store";
    // The link lies outside the data folder, so the refusal has to follow it to its target, yet
    // the message names the path as given.
    fs::create_symlink(data / "prefs.sqlite", dir / "to-store");
    const std::string scene = kFixtures + "Reef.json";
    const struct {
        std::vector<std::string> args;
        // A function pointer lets both commands share one table, though their argument lists
        // differ.
        int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&);
        std::string message;
    } cases[] = {
        {{(data / "prefs.sqlite").string()}, SchemaCommand, (data / "prefs.sqlite").string() + " is the preferences store"},
        {{(dir / "to-store").string()}, SchemaCommand, (dir / "to-store").string() + " is the preferences store"},
        {{(data / "reminders.json").string()}, SchemaCommand, (data / "reminders.json").string() + " is the reminder schedule"},
        {{"bake", scene, (data / "prefs.sqlite-wal").string()}, NavCommand,
         (data / "prefs.sqlite-wal").string() + " is the preferences store's write-ahead log"},
        {{"bake", scene, (dir / "to-store").string()}, NavCommand, (dir / "to-store").string() + " is the preferences store"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::ostringstream out, err;
        EXPECT_EQ(c.command(c.args, out, err), 2);
        EXPECT_NE(err.str().find(c.message + " in the data folder " + data.string()), std::string::npos) << err.str();
        std::ifstream in(data / "prefs.sqlite");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's store");
        // These two files never existed, so the refusal rests on the name alone and must not leave
        // an empty file behind.
        EXPECT_FALSE(fs::exists(data / "reminders.json") || fs::exists(data / "prefs.sqlite-wal"));
    }
    // The environment belongs to the whole process, so later tests would otherwise see the
    // temporary folder.
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(dir);
}

// The target keeps its kind: a link stays a link, a pipe's reader gets the schema, a folder is
// named in the refusal.
TEST(SchemaCommand, WritesThroughLinksAndPipesAndRefusesAFolder) {
    const fs::path dir = fs::temp_directory_path() / ("tidefang-schema-kinds-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // Reads to end of file. On a pipe that means waiting for a writer to open it and then close
    // it.
    const auto read = [](const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::ostringstream out, err;
    ASSERT_EQ(SchemaCommand({(dir / "direct.json").string()}, out, err), 0) << err.str();
    const std::string schema = read(dir / "direct.json");

    fs::create_symlink("direct.json", dir / "link.json");
    // Leaves the link dangling, so the next write has to create the target through it. Replacing
    // the link with a regular file would fail the is_symlink check.
    fs::remove(dir / "direct.json");
    EXPECT_EQ(SchemaCommand({(dir / "link.json").string()}, out, err), 0) << err.str();
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(read(dir / "direct.json"), schema);

    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string piped;
    // Opening a pipe for writing normally blocks until someone reads, so the reader needs its own
    // thread. piped may be looked at only after the join.
    std::thread reader([&] { piped = read(dir / "pipe"); });
    EXPECT_EQ(SchemaCommand({(dir / "pipe").string()}, out, err), 0) << err.str();
    reader.join();
    EXPECT_EQ(piped, schema);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));

    // A fresh stream, so that text from the earlier calls cannot affect the two searches below.
    std::ostringstream folderErr;
    EXPECT_EQ(SchemaCommand({(dir / "folder").string()}, out, folderErr), 2);
    EXPECT_NE(folderErr.str().find("cannot write " + (dir / "folder").string() + ": it is a folder"), std::string::npos)
        << folderErr.str();
    // "Success" is the system's text for error number zero, which would mean the message was built
    // from an errno that no call had set.
    EXPECT_EQ(folderErr.str().find("Success"), std::string::npos) << folderErr.str();
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tftest
