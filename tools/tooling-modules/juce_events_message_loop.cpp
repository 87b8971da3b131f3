// juce_events for tests and tools: the message loop may run on demand (they pump it while
// instances pair). Compiled from this file rather than by a source property on the module's own
// path, which would reach the plug-in's compile of that same path.
#define JUCE_MODAL_LOOPS_PERMITTED 1
#include <juce_events/juce_events.cpp>
