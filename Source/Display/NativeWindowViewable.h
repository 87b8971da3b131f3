#pragma once

/** Whether a native window can be seen at all: on X11, mapped with every ancestor mapped.
    A plug-in's window lives inside the host's; when the host's window is minimised, the
    window manager unmaps that one and marks only that one as minimised, so the plug-in's own
    peer never reports itself minimised. True where it cannot tell. Message thread. */
bool isNativeWindowViewable (void* nativeHandle);
