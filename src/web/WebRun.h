#pragma once
// One run of the game in a browser, stepped by the browser's frame loop: Start sets it up as the
// command line's windowed run does, Step is one frame, Finish quits and saves. The same shape as
// the runner's GameRun, which replaces it once the runner offers it.

#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace tf {
class Runtime;
}

namespace tidefang::web {

class WebRun {
public:
    /// Null, with the reason in `error`, when the options or the scene are refused.
    static std::unique_ptr<WebRun> Start(const RunOptions& options, std::string& error);
    ~WebRun();

    /// One frame; false once the run has ended (the game quit, the bot is through).
    bool Step();
    /// Ends the run: quit hooks, the store saved; the exit code as the command line's.
    int Finish();
    tf::Runtime& Runtime();

    struct State;

private:
    std::unique_ptr<State> m_State;
};

}  // namespace tidefang::web
