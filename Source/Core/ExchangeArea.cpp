#include "PluginProcessor.h"

// The exchange area: process-wide, alive before the first instance and after the last one.

LockFreeQueue<float> TavlinAudioProcessor::globalBuffer[TavlinAudioProcessor::numGroups] = {
    { (size_t) exchangeCapacity, 2 }, { (size_t) exchangeCapacity, 2 },
    { (size_t) exchangeCapacity, 2 }, { (size_t) exchangeCapacity, 2 },
    { (size_t) exchangeCapacity, 2 }, { (size_t) exchangeCapacity, 2 },
    { (size_t) exchangeCapacity, 2 }, { (size_t) exchangeCapacity, 2 },
};

std::atomic<uint32_t> TavlinAudioProcessor::genericSignalling[TavlinAudioProcessor::numGroups] {};
std::atomic<int32_t> TavlinAudioProcessor::intSignalling[TavlinAudioProcessor::numGroups] {};
SeqLockedRecord<VandrelParameterSharedBetweenBeforeAndAfter> TavlinAudioProcessor::sharedParam[TavlinAudioProcessor::numGroups];
