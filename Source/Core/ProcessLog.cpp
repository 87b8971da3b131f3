#include "ProcessLog.h"

#include "OrloCommon.h"

ProcessLog::ProcessLog()
{
    const auto logFolder = getDefaultDirectory ("Tavlin");
    logger.reset (juce::FileLogger::createDefaultAppLogger (logFolder, "Tavlin.log", "Welcome to Tavlin log", 1048576));
    juce::Logger::setCurrentLogger (logger.get());
}

ProcessLog::~ProcessLog()
{
    // Another logger may have been made current since (a host's own); that one stays.
    if (juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger (nullptr);
}
