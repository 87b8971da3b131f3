#include "FuzzMain.h"

#include "ChainError.h"
#include "ChainOptions.h"
#include "SurveyOptions.h"

// The command line of tavlin-chain and of its survey: arguments separated by zero bytes. Parsing
// either succeeds or throws ChainError; nothing else may escape.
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

        if (arguments[0] == "survey")
            SurveyOptions::parse (juce::StringArray (arguments.begin() + 1, arguments.size() - 1));
        else
            ChainOptions::parse (arguments);
    }
    catch (const ChainError&)
    {
    }
    return 0;
}
