#include <CLI/CLI.hpp>

#include "build_info.h"

int main(int argc, char** argv) {
    CLI::App app{std::string(build_info::kProductName) + " - a harvester-train arcade game"};
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    return 0;
}
