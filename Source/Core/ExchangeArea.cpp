#include "PluginProcessor.h"

// The exchange area: process-wide, alive before the first instance and after the last one.

ExchangeQueue TavlinAudioProcessor::globalBuffer[TavlinAudioProcessor::numGroups] = {
    { exchangeCapacity, 2 }, { exchangeCapacity, 2 },
    { exchangeCapacity, 2 }, { exchangeCapacity, 2 },
    { exchangeCapacity, 2 }, { exchangeCapacity, 2 },
    { exchangeCapacity, 2 }, { exchangeCapacity, 2 },
};

std::atomic<uint32_t> TavlinAudioProcessor::genericSignalling[TavlinAudioProcessor::numGroups] {};
std::atomic<int32_t> TavlinAudioProcessor::intSignalling[TavlinAudioProcessor::numGroups] {};
SeqLockedRecord<VandrelParameterSharedBetweenBeforeAndAfter> TavlinAudioProcessor::sharedParam[TavlinAudioProcessor::numGroups];
