// Static facades over the current Runtime: Time and Scenes.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneFile.h"

namespace tf {

namespace {
Runtime::TimeState& T() { return Runtime::Current().TimeData(); }
}  // namespace

// Inside a physics step this gives the fixed step, and Now() the physics clock, so the two agree
// in either kind of hook. The unscaled values do not switch.
float Time::DeltaTime() { return T().inPhysicsStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::SmoothDeltaTime() { return T().smoothDeltaTime; }
float Time::TimeScale() { return T().timeScale; }
// A negative scale is stored as 0: game time can stop but not run backwards.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
std::string Time::DescribeSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}
// Finds the shortest text, from 6 to 17 significant digits, that reads back as the given value.
// 0.1f arrives as 0.10000000149, yet "0.1" converts to the same float, so the first try ends the
// loop.
std::string Time::DescribeGivenSeconds(double seconds) {
    // A float constant widened to double would need 17 digits; it reads back as a float in fewer.
    const auto fits = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
    // The range test comes first because converting a double beyond float's range is undefined;
    // NaN fails it too.
    const bool isFloat = fits(seconds) && static_cast<double>(static_cast<float>(seconds)) == seconds;
    char text[40];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, seconds);
        const double back = std::strtod(text, nullptr);
        if (back == seconds || (isFloat && fits(back) && static_cast<float>(back) == static_cast<float>(seconds))) break;
    }
    return std::string(text) + " s";
}
void Time::SetFixedDeltaTime(float seconds) {
    // A refused step leaves the old one in force. The given value is printed with as many digits
    // as it needs, since six could round one just outside a limit to the limit itself.
    if (!IsValidFixedDeltaTime(seconds)) {
        Log::Error("time: a physics step of " + DescribeGivenSeconds(seconds) + " is refused; it must be between " +
                   DescribeSeconds(MinimumFixedDeltaTime) + " and " + DescribeSeconds(MaximumFixedDeltaTime));
        return;
    }
    T().fixedDeltaTime = seconds;
}
// Checks for a runtime first, so it can be asked without one and gives 0.
long Time::FrameCount() { return Runtime::Exists() ? T().frameCount : 0; }
double Time::Now() { return T().inPhysicsStep ? T().physicsTime : T().time; }
double Time::UnscaledNow() { return T().unscaledTime; }
double Time::RealtimeSinceStartup() { return Runtime::Current().Realtime(); }

// Scenes -----------------------------------------------------------------------------------------

void SceneLoad::AwaitRead() const {
    // Without m_WaitForRead the queries below answer at once with the state so far; with it they
    // block until the reader has finished.
    if (!m_WaitForRead || !m_Reader.valid()) return;
    m_Reader.wait();  // never under m_Mutex: the reader takes it last
    m_Observed = true;
}

bool SceneLoad::IsDone() const {
    AwaitRead();
    std::lock_guard lock(m_Mutex);
    return m_Done;
}

float SceneLoad::Progress() const {
    AwaitRead();
    std::lock_guard lock(m_Mutex);
    // Being done is not enough for 1, since a load can be done and hold an error; it then reports
    // 0.9 or 0, depending on whether the read succeeded.
    if (m_Done && m_Error.empty()) return 1.0f;
    return m_Read ? 0.9f : 0.0f;  // a failed load stays where it stopped
}

bool SceneLoad::Failed() const {
    AwaitRead();
    std::lock_guard lock(m_Mutex);
    return !m_Error.empty();
}

std::string SceneLoad::Error() const {
    AwaitRead();
    std::lock_guard lock(m_Mutex);
    return m_Error;
}

void Scenes::Load(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Error("scene: \"" + std::string(name) + "\" is not in the scene list");
        return;
    }
    Runtime::Current().RequestSceneLoad(std::string(name), index);
}

void Scenes::Load(int index) {
    const std::string name = NameOf(index);
    // NameOf gives an empty string for an index out of range, which is what stops the request
    // here.
    if (name.empty()) {
        Log::Error("scene: no scene at index " + std::to_string(index));
        return;
    }
    Runtime::Current().RequestSceneLoad(name, index);
}

void Scenes::Reload() { Runtime::Current().RequestSceneReload(); }

// Unlike Load, this does not stop an unknown name: it goes to the runtime with index -1.
std::shared_ptr<SceneLoad> Scenes::LoadInBackground(std::string_view name) {
    return Runtime::Current().RequestBackgroundLoad(std::string(name), IndexOf(name));
}

SceneInfo Scenes::Active() {
    Scene& s = Runtime::Current().ActiveScene();
    return {s.name, s.index};
}

int Scenes::SceneCount() { return static_cast<int>(SceneList().size()); }

int Scenes::IndexOf(std::string_view name) {
    const auto& list = SceneList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Scenes::NameOf(int index) {
    const auto& list = SceneList();
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : std::string();
}

std::vector<std::string> Scenes::LoadedNames() {
    std::vector<std::string> names;
    // A scene kept across loads is listed only while it holds root objects.
    for (const auto& s : Runtime::Current().LoadedScenes())
        if (!s->keptAcrossScenes || !s->roots.empty()) names.push_back(s->name);
    return names;
}

}  // namespace tf
