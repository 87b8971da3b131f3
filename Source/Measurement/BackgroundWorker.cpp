/*
 * Runs a time-slice thread that prints waiting debug lines every 50 ms; on destruction it stops
 * the thread and prints any lines still left.
 */
#include "BackgroundWorker.h"

#include "RealtimeDebugLog.h"

BackgroundWorker::BackgroundWorker()
    : juce::TimeSliceThread ("BackgroundWorker")
{
    addTimeSliceClient (&debugLinePrinter);
    startThread();
}

BackgroundWorker::~BackgroundWorker()
{
    removeTimeSliceClient (&debugLinePrinter);
    stopThread (4000);
    RealtimeDebugLog::printWaitingLines();
}

int BackgroundWorker::DebugLinePrinter::useTimeSlice()
{
    RealtimeDebugLog::printWaitingLines();
    return 50;
}
