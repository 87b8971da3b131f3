#pragma once

#include <stdexcept>
#include <string>

/** A problem the user can fix (bad option, unknown plug-in, unusable file). Carries the exit
    code the program ends with. */
class ChainError : public std::runtime_error
{
public:
    enum Code
    {
        usage = 2,
        plugin = 3,
        input = 4,
        run = 5
    };

    ChainError (Code code, const std::string& message) : std::runtime_error (message), exitCode (code) {}

    const Code exitCode;
};
