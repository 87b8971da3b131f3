#include "FuzzMain.h"

#include "Update/SemanticVersion.h"
#include "Update/UpdateDocument.h"
#include "Update/UpdateSite.h"

// An update document as the network or a damaged cache may deliver it: screen and parse it, read
// Tavlin's entries as several running versions see them, and read the whole text as a version, an
// address and a download page. Nothing may crash, hang or overflow.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::createStringFromData (data, (int) size);

    if (const auto document = parseUpdateDocument (text))
    {
        for (const auto* running : { "1.1.0", "0.0.0", "2147483647.2147483647.2147483647" })
        {
            UpdateInfoResult result;
            if (readUpdateDocument (*document, "Tavlin", running, result))
            {
                const auto latest = getVersionFromString (result.latestVer);
                const auto current = getVersionFromString (running);
                if ((latest < current) == (latest >= current))
                    __builtin_trap();
                (void) isOpenableDownloadPage (result.downloadpage);
                (void) result.toString();
            }
        }
    }

    const auto version = getVersionFromString (text);
    if (version.major < 0 || version.minor < 0 || version.patch < 0)
        __builtin_trap();

    (void) isOpenableDownloadPage (text);
    (void) UpdateSite { juce::URL (text) }.isFetchable();
    return 0;
}
