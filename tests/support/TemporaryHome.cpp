/*
 * Keeps one process-wide path, set by redirectHomeToTemporaryFolder and read by temporaryHome.
 * Putting the process id in the folder name keeps test binaries that run at the same time in
 * separate homes.
 */
#include "TemporaryHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace tavlin::test
{
namespace
{
std::string& homePath()
{
    // A function-local static, so the string exists before any caller reads it; it stays empty
    // until the redirect runs.
    static std::string path;
    return path;
}
} // namespace

const std::string& temporaryHome()
{
    return homePath();
}

void redirectHomeToTemporaryFolder()
{
    const auto base = std::filesystem::temp_directory_path()
                      / ("tavlin-test-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / ".config");
    homePath() = base.string();
    ::setenv("HOME", homePath().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (base / ".config").c_str(), 1);
}
} // namespace tavlin::test
