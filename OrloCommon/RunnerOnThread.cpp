#include "RunnerOnThread.h"

#include <exception>

RunnerOnThread::RunnerOnThread (const juce::String& name)
    : juce::Thread (name)
{
}

RunnerOnThread::~RunnerOnThread()
{
    // Owners stop the thread first; this only guards against a forgotten stop.
    stopThread (-1);
}

void RunnerOnThread::run()
{
    if (! task)
    {
        jassertfalse;
        return;
    }

    try
    {
        task (*this);
    }
    catch (const std::exception& e)
    {
        juce::ignoreUnused (e);
        DBG ("RunnerOnThread task threw: " << e.what());
        jassertfalse;
    }
}
