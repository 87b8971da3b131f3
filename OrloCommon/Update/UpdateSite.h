#pragma once

#include <juce_core/juce_core.h>

/** Where the update document is fetched from, and the limits of one download. The product always
    uses maker(); tests give a loopback address instead. */
struct UpdateSite
{
    /** The document's address: https, or http on the loopback address only. */
    juce::URL document;
    /** Connection time-out, and how long the transfer may stall. */
    int timeoutMs = 5000;
    /** The longest a whole check may run before it is cancelled. */
    int deadlineMs = 10000;
    /** Largest document accepted, in bytes. */
    juce::int64 maxBytes = 1024 * 1024;

    /** The maker's web site. */
    static UpdateSite maker();

    /** True when the document may be fetched: https, or plain http to this machine. */
    bool isFetchable() const;
};

/** True for a download page that may be handed to the web browser: https with a host, and only
    characters that need no quoting (the browser is started through a shell on some systems). */
bool isOpenableDownloadPage (const juce::String& url);
