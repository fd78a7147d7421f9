// The authoring commands: the scene-file schema and the file check.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AuthoringCommands.h"
#include "app/Runner.h"
#include "platform/scene/ComponentRegistry.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;
const std::string kFixtures = std::string(TIDEFANG_TEST_DIR) + "/app/fixtures/";
const std::string kScenes = std::string(TIDEFANG_ASSETS_DIR) + "/scenes/";

struct Output {
    int code;
    std::string out, err;
};

Output Check(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = CheckCommand(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(CheckCommand, ReportsEveryFileAndFailsOnAnyError) {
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
    for (const auto& e : fs::directory_iterator(kScenes))
        if (e.path().extension() == ".json" && e.path().filename() != "list.json") files.push_back(e.path().string());
    const auto r = Check(files);
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST(CheckCommand, RefusesOptionsAndNoFiles) {
    EXPECT_EQ(Check({}).code, 2);
    EXPECT_EQ(Check({"--fast", kScenes + "Splash.json"}).code, 2);
}

TEST(SchemaCommand, DescribesEveryComponentWithDefaultsAndRanges) {
    tidefang::RegisterAllComponents();
    const tf::Json schema = SceneSchema();
    const tf::Json& components = schema["$defs"]["components"];
    for (const tf::ComponentInfo* info : tf::ComponentRegistry::Instance().All()) {
        ASSERT_TRUE(components.contains(info->name)) << info->name;
        const tf::Json& properties = components[info->name]["properties"];
        EXPECT_EQ(properties["type"]["const"], info->name);
        for (const auto& f : info->fields) {
            ASSERT_TRUE(properties.contains(f.name)) << info->name << "." << f.name;
            const tf::Json& p = properties[f.name];
            EXPECT_EQ(p["default"], *f.defaultValue) << info->name << "." << f.name;
            EXPECT_EQ(p.value("x-required", false), f.required) << info->name << "." << f.name;
            // A range shows on the number itself or on the numbers of an array.
            const tf::Json& numbers = p.contains("items") ? p["items"] : p;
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

    EXPECT_EQ(SchemaCommand({(dir / "no-such-folder" / "s.json").string()}, out, err), 2);
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tftest
