#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return tidefang::Run(tidefang::ParseCommandLine(args));
    } catch (const tidefang::UsageError& e) {
        std::fprintf(stderr, "tidefang: %s\n", e.what());
        return 2;
    }
}
