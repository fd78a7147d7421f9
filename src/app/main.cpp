/*
 * Chooses between the command-line tools and the game by looking at the first argument only. The
 * chosen function's return value becomes the process exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/AuthoringCommands.h"
#include "app/NavCommand.h"
#include "app/PrefsCommand.h"
#include "app/ProgressCommand.h"
#include "app/RemindersCommand.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Authoring commands: the words after the verb go to the command.
    if (!args.empty() && args[0] == "prefs") return PrefsCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "navmesh") return NavCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "schema") return SchemaCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "check") return CheckCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "progress")
        return ProgressCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    // The verb is dropped: "reminders list" passes just "list", and "reminders" alone passes an
    // empty list, which the command refuses itself.
    if (!args.empty() && args[0] == "reminders")
        return RemindersCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    // Anything else lands here, including no arguments at all or a verb placed after an option.
    return tidefang::RunArguments(args);
}
