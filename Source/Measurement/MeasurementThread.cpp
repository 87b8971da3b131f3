/*
 * Owns a background thread that prints the lines queued by RealtimeDebugLog about every 50 ms, and
 * prints any left once the thread stops.
 */
#include "MeasurementThread.h"

#include "RealtimeDebugLog.h"

MeasurementThread::MeasurementThread()
    : juce::TimeSliceThread ("MeasurementThread")
{
    addTimeSliceClient (&debugLinePrinter);
    startThread();
}

MeasurementThread::~MeasurementThread()
{
    removeTimeSliceClient (&debugLinePrinter);
    stopThread (4000);
    RealtimeDebugLog::printWaitingLines();
}

int MeasurementThread::DebugLinePrinter::useTimeSlice()
{
    RealtimeDebugLog::printWaitingLines();
    return 50;
}
