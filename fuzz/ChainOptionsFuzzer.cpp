#include "FuzzMain.h"

#include "ChainError.h"
#include "ChainOptions.h"

// The command line of tavlin-chain: arguments separated by zero bytes. Parsing either succeeds
// or throws ChainError; nothing else may escape.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    try
    {
        juce::StringArray arguments;
        size_t start = 0;
        for (size_t i = 0; i <= size; ++i)
        {
            if (i == size || data[i] == 0)
            {
                arguments.add (ChainOptions::argumentFromBytes (reinterpret_cast<const char*> (data + start), i - start));
                start = i + 1;
            }
        }

        ChainOptions::parse (arguments);
    }
    catch (const ChainError&)
    {
    }
    return 0;
}
