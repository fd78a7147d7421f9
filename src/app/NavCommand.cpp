/*
 * Bakes the navigation mesh of a scene into a file, or prints the summary of a baked one.
 * NavCommand checks the words and passes them to Bake or Info, whose result is the exit code. Bake
 * refuses bad paths before it changes anything, then sets up the setting override and the log
 * listener, and only after that creates the runtime and loads the scene. No frame is stepped: the
 * mesh is read from the surface straight after the load.
 */
#include "app/NavCommand.h"
#include "app/ToolArgs.h"

#include <filesystem>
#include <memory>
#include <sstream>

#include "app/Runner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

namespace {

constexpr const char* Usage = "usage: tidefang navmesh bake SCENE_FILE OUT_FILE | tidefang navmesh info FILE";

// Returns the exit code for bad usage or input, so that a caller can report and leave in one
// return statement.
int Bad(std::ostream& err, const std::string& problem) {
    err << "navmesh: " << problem << "\n";
    return 2;
}

// Keeps an error to one line: "a\nb" becomes "a b", and a "\r\n" pair becomes two spaces.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

/// Surfaces build from the scene for the length of a bake, whatever asset they name.
class BuildFromScenes {
public:
    // The old value is read in the initializer, before the body overrides it; the destructor puts
    // it back on every return from Bake.
    BuildFromScenes() : m_Previous(tf::Settings::GetBool("navigation", "loadBakedMeshes", true)) {
        tf::Settings::Override("navigation", "loadBakedMeshes", "false");
    }
    ~BuildFromScenes() { tf::Settings::Override("navigation", "loadBakedMeshes", m_Previous ? "true" : "false"); }
    BuildFromScenes(const BuildFromScenes&) = delete;
    BuildFromScenes& operator=(const BuildFromScenes&) = delete;

private:
    bool m_Previous;
};

int Bake(const std::filesystem::path& sceneFile, const std::filesystem::path& outFile, std::ostream& out,
         std::ostream& err) {
    std::error_code ec;
    // With the error code overload a path that cannot be examined counts as no scene file instead
    // of throwing.
    if (!std::filesystem::is_regular_file(sceneFile, ec)) return Bad(err, "no scene file " + sceneFile.string());
    // The bake replaces OUT_FILE whole: naming the scene itself would throw the scene away.
    if (SameFile(sceneFile, outFile))
        return Bad(err, "OUT_FILE " + outFile.string() + " is the scene file itself");
    const std::filesystem::path data = tf::Prefs::DefaultDataDir();
    if (const std::string store = StoreFileAt(outFile, data); !store.empty())
        return Bad(err, "OUT_FILE " + outFile.string() + " is " + store + " in the data folder " + data.string());
    if (tf::Runtime::Exists()) return Bad(err, "a runtime is already running");
    tidefang::RegisterAllComponents();
    tf::RegisterNavComponents(tf::ComponentRegistry::Instance());

    // Locals are destroyed in reverse order: the runtime goes first, then the log sink, then this
    // override, so both still hold while the scene is torn down.
    BuildFromScenes buildFromScenes;
    // The surface says why it could not build; keep its words for the one line of the answer.
    std::string reason;
    // Only errors starting with "nav: " count, and the last one wins; substr(5) drops those five
    // characters. The sink writes to reason by reference, so reason is declared before the guard.
    const int sink = tf::Log::AddSink([&](const tf::LogRecord& r) {
        if (r.level == tf::LogLevel::Error && r.message.starts_with("nav: ")) reason = r.message.substr(5);
    });
    struct SinkGuard {
        int id;
        ~SinkGuard() { tf::Log::RemoveSink(id); }
    } sinkGuard{sink};

    tf::RuntimeOptions options;
    options.fixedFrameDuration = 0.02f;
    tf::Runtime runtime(options);
    try {
        // The scene is named after its file: levels/Cave.json loads as "Cave".
        runtime.LoadSceneNow(sceneFile, sceneFile.stem().string(), -1);
    } catch (const tf::SceneError& e) {
        return Bad(err, OneLine(e.what()));
    }
    // Only the first surface found is baked, even if the scene has more.
    const tf::NavMeshSurface* surface = runtime.FindFirst<tf::NavMeshSurface>();
    if (!surface) return Bad(err, sceneFile.string() + " has no enabled NavMeshSurface");
    const std::shared_ptr<const tf::NavMeshData> mesh = surface->Mesh();
    if (!mesh) return Bad(err, "cannot bake " + sceneFile.string() + ": " + (reason.empty() ? "the mesh was not built" : reason));

    std::string error;
    // The input was good if this fails, hence code 1 and not 2.
    if (!mesh->SaveFile(outFile, error)) {
        err << error << "\n";
        return 1;
    }
    out << "baked " << mesh->PolygonCount() << " polygons from " << sceneFile.string() << " to " << outFile.string() << "\n";
    return 0;
}

int Info(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::unique_ptr<tf::NavMeshData> mesh = tf::NavMeshData::LoadFile(file, error);
    if (!mesh) {
        err << OneLine(error) << "\n";
        return 2;
    }
    const tf::NavMeshSummary s = mesh->Summary();
    const auto vec = [](const tf::Vec3& v) {
        std::ostringstream text;
        text << "(" << v.x << ", " << v.y << ", " << v.z << ")";
        return text.str();
    };
    out << "polygons: " << s.polygons << "\n"
        << "vertices: " << s.vertices << "\n"
        << "bounds: " << vec(s.boundsMin) << " to " << vec(s.boundsMax) << "\n"
        << "agent: radius " << s.agentRadius << ", height " << s.agentHeight << ", max climb " << s.agentMaxClimb << "\n";
    return 0;
}

}  // namespace

int NavCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Checked before the verb, so a word starting with "--" is refused in every position, file
    // names included.
    for (const std::string& a : args)
        if (a.starts_with("--")) return Bad(err, "unknown option " + a + " (" + Usage + ")");
    if (args.empty()) return Bad(err, std::string("missing command (") + Usage + ")");
    const std::string& verb = args[0];
    // An empty path counts as a missing one and falls through to the last message.
    if (verb == "bake" && args.size() == 3 && !args[1].empty() && !args[2].empty()) return Bake(args[1], args[2], out, err);
    if (verb == "info" && args.size() == 2 && !args[1].empty()) return Info(args[1], out, err);
    // Reached only when no form matched, so a known verb here has the wrong operands.
    if (verb != "bake" && verb != "info") return Bad(err, "unknown command " + verb + " (" + Usage + ")");
    return Bad(err, (verb == "bake" ? std::string("bake needs SCENE_FILE and OUT_FILE") : std::string("info needs exactly one FILE")) +
                        " (" + Usage + ")");
}
