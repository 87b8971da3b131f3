#include "NativeWindowViewable.h"

#if defined(__linux__)
 #include <X11/Xlib.h>
 #include <dlfcn.h>
 #include <cstdint>

bool isNativeWindowViewable (void* nativeHandle)
{
    // The framework loads Xlib itself, privately: borrow the loaded library instead of linking
    // it, and ask through a connection of our own (window ids hold on every connection).
    using OpenDisplay = ::Display* (*) (const char*);
    using GetAttributes = Status (*) (::Display*, ::Window, XWindowAttributes*);
    static void* const library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    static const auto getAttributes = library != nullptr ? (GetAttributes) dlsym (library, "XGetWindowAttributes") : nullptr;
    static ::Display* const display = [] () -> ::Display*
    {
        const auto open = library != nullptr ? (OpenDisplay) dlsym (library, "XOpenDisplay") : nullptr;
        return open != nullptr ? open (nullptr) : nullptr;
    }();

    if (nativeHandle == nullptr || getAttributes == nullptr || display == nullptr)
        return true;

    XWindowAttributes attributes {};
    if (getAttributes (display, (::Window) reinterpret_cast<std::uintptr_t> (nativeHandle), &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
}
#else
bool isNativeWindowViewable (void*)
{
    return true;
}
#endif
