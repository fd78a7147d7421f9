#pragma once
// Scene files and prefabs (JSON). The format is described in docs/scene-format.md.
//
// Loading is all or nothing: a file is read and checked, every object and component is built
// "staged" (outside the world, no lifecycle calls), settings are applied and references resolved;
// only then do the objects join a scene. Any error throws SceneError naming the file and the path
// inside it, and the staged objects are thrown away.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

class Runtime;
class SceneObject;

class SceneError : public std::runtime_error {
public:
    SceneError(std::string file, std::string path, std::string message);
    const std::string& File() const { return m_File; }
    /// Where in the file, e.g. "objects[3].components[0].idleSpeed"; empty for the whole file.
    const std::string& Path() const { return m_Path; }
    const std::string& Message() const { return m_Message; }

private:
    std::string m_File, m_Path, m_Message;
};

struct SceneDocument {
    std::string file;  ///< as shown in messages
    nlohmann::json root;
};

/// Reads and parses a scene (or prefab) file; checks only that it is a JSON object with "objects".
std::shared_ptr<const SceneDocument> ReadSceneFile(const std::filesystem::path& file);
std::shared_ptr<const SceneDocument> ParseSceneText(const std::string& text, std::string fileLabel);

/// The most objects one load may build, prefab contents included: prefabs that include each
/// other several times multiply, and are refused before memory runs out.
inline constexpr std::size_t MaxSceneObjects = 100000;

struct StagedScene {
    std::vector<SceneObject*> objects;  ///< in authoring order
    std::vector<SceneObject*> keepAcrossScenes;
};

/// Builds the document's objects staged in `runtime`. Throws SceneError; leaves nothing behind.
StagedScene StageScene(Runtime& runtime, const SceneDocument& document);
/// Staged copy of an object tree (for Clone); the root first.
std::vector<SceneObject*> CloneStaged(Runtime& runtime, const SceneObject& original);

/// assets/scenes/list.json: the scene names, in index order.
const std::vector<std::string>& SceneList();
/// Why the scene list could not be read ("scene: <file>: ..."), or nothing. Asked before the list
/// is first read, the problem is the caller's to report: it is not logged as well.
std::string SceneListProblem();
/// assets/scenes/<name>.json
std::filesystem::path SceneFileFor(const std::string& name);
/// Forgets the cached scene list and prefabs (tests that change the assets folder).
void ResetSceneCaches();

}  // namespace tf
