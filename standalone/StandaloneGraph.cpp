/*
 * Runs a stereo pipeline of a pre Tavlin processor, a chain of hosted plug-in stages and a post
 * processor, and lets the message thread edit that chain while process() plays it. Each edit
 * changes the message-thread `slots` vector and then calls publish(), which packs the slots, the
 * input choice and the file audio into a Snapshot. process() swaps that snapshot in from the
 * `pending` atomic and hands the one it replaces back through the retired FIFO, and
 * collectRetired() deletes it there. Slots are shared, so a removed plug-in lives on until every
 * snapshot holding it is deleted. prepare() rebuilds every plug-in at a new rate with its state,
 * and saveSetup/loadSetup write and read the whole graph as XML with base64 states.
 */
#include "StandaloneGraph.h"

#include "ChainError.h"
#include "Measurement/AudioFileOpening.h"

// One chain position. bypassed is atomic because the message thread sets it while process() reads
// it; it is not part of the snapshot, so toggling it takes effect without a publish.
struct StandaloneGraph::Slot
{
    std::unique_ptr<PluginStage> stage;
    std::atomic<bool> bypassed { false };
    juce::String name;
};

// What process() reads about the chain; it is not changed after publish(). file is set only when
// the input is the file.
struct StandaloneGraph::Snapshot
{
    std::vector<std::shared_ptr<Slot>> slots;
    Input input = Input::generator;
    std::shared_ptr<const juce::AudioBuffer<float>> file;
};

namespace
{
// Processor state as base64 text, so it can sit in an XML attribute.
juce::String stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block.toBase64Encoding();
}

// An empty or undecodable string leaves the processor as it is.
void restoreState (juce::AudioProcessor& processor, const juce::String& base64)
{
    juce::MemoryBlock block;
    if (base64.isNotEmpty() && block.fromBase64Encoding (base64))
        processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Lock-free maximum: it retries only while value is still above the stored peak. With peak 0.5, a
// value of 0.8 stores 0.8, and 0.3 leaves 0.5.
void raiseTo (std::atomic<float>& peak, float value) noexcept
{
    auto seen = peak.load (std::memory_order_relaxed);
    while (value > seen && ! peak.compare_exchange_weak (seen, value, std::memory_order_relaxed))
    {
    }
}

// Names for the setup's Input kind; loadSetup reads "device" and "file" back and treats anything
// else as the generator.
const char* inputName (StandaloneGraph::Input input)
{
    switch (input)
    {
        case StandaloneGraph::Input::device: return "device";
        case StandaloneGraph::Input::file: return "file";
        case StandaloneGraph::Input::generator: break;
    }
    return "generator";
}
} // namespace

// Both Tavlin processors get group 0 and opposite roles so that they pair with each other, and
// they are prepared at the default rate and block so process() can run before any device starts.
StandaloneGraph::StandaloneGraph (PluginHost& hostToUse)
    : host (hostToUse), pre (std::make_unique<TavlinAudioProcessor>()), post (std::make_unique<TavlinAudioProcessor>())
{
    pre->parameters.isPre = true;
    post->parameters.isPre = false;
    pre->parameters.group = 0;
    post->parameters.group = 0;
    midi.ensureSize (2048);
    prepare (sampleRate, blockSize);
}

// Frees the retired, pending and active snapshots before the slots, then post and pre; active is
// deleted without a hand-back, so processing must have stopped.
StandaloneGraph::~StandaloneGraph()
{
    collectRetired();
    delete pending.exchange (nullptr);
    delete active;
    slots.clear();
    post.reset();
    pre.reset();
}

// Deletes active directly, so it must only be called while process() is not running.
void StandaloneGraph::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = juce::jmax (1, newBlockSize);
    // One block of scratch audio; process() splits longer calls into pieces of this size.
    work.setSize (numChannels, blockSize, false, true, false);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    for (auto* processor : { pre.get(), post.get() })
    {
        processor->setBusesLayout (layout);
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    // Plug-ins are loaded anew at the new rate, with the state they had.
    std::vector<std::shared_ptr<Slot>> rebuilt;
    // Captures every instance's state so each plug-in is rebuilt at the new rate as it was.
    for (auto& slot : slots)
    {
        juce::StringArray states;
        for (int i = 0; i < slot->stage->getNumInstances(); ++i)
            states.add (stateOf (slot->stage->getInstance (i)));

        try
        {
            auto again = makeSlot (slot->stage->getIdentifier(), states);
            again->bypassed.store (slot->bypassed.load());
            rebuilt.push_back (std::move (again));
        }
        catch (const ChainError&)
        {
            rebuilt.push_back (slot); // keeps running at the old settings rather than vanish
        }
    }
    slots = std::move (rebuilt);

    // The audio is stopped: the snapshot in use can go at once.
    collectRetired();
    delete active;
    active = nullptr;
    // Nothing is active now, so the next process() takes this snapshot at once.
    publish();
}

// States are applied by position: extra states are ignored and instances without one keep their
// defaults. Callers catch a ChainError from building the stage.
std::shared_ptr<StandaloneGraph::Slot> StandaloneGraph::makeSlot (const juce::String& identifier, const juce::StringArray& states)
{
    auto slot = std::make_shared<Slot>();
    slot->stage = std::make_unique<PluginStage> (host, PluginSpec { identifier, {} }, sampleRate, blockSize, numChannels);

    for (int i = 0; i < slot->stage->getNumInstances() && i < states.size(); ++i)
        restoreState (slot->stage->getInstance (i), states[i]);

    slot->stage->setRealtime (true);
    // The slot is named after its first instance.
    slot->name = slot->stage->getInstance().getName();
    return slot;
}

void StandaloneGraph::publish()
{
    auto next = std::make_unique<Snapshot>();
    next->slots = slots;
    next->input = input;
    // process() sees a file only when the input is the file.
    next->file = input == Input::file ? fileAudio : nullptr;

    // A snapshot the audio thread has not taken yet was never used: it goes now.
    delete pending.exchange (next.release());
    collectRetired();
}

// Reads every ready entry, in both halves of the ring when it wraps, and deletes them; deleting a
// snapshot drops its slot references, which frees plug-ins no longer in the chain.
void StandaloneGraph::collectRetired()
{
    const auto scope = retiredFifo.read (retiredFifo.getNumReady());
    for (auto i = scope.startIndex1; i < scope.startIndex1 + scope.blockSize1; ++i)
        delete std::exchange (retired[i], nullptr);
    for (auto i = scope.startIndex2; i < scope.startIndex2 + scope.blockSize2; ++i)
        delete std::exchange (retired[i], nullptr);
}

void StandaloneGraph::process (const float* const* input, int numInputs, float* const* output, int numOutputs,
                               int numFrames) noexcept
{
    // A new snapshot is taken only while the old one can be handed back.
    if (retiredFifo.getFreeSpace() > 0)
    {
        if (auto* next = pending.exchange (nullptr))
        {
            // The very first snapshot has nothing to hand back.
            if (active != nullptr)
            {
                const auto scope = retiredFifo.write (1);
                retired[scope.startIndex1] = active;
            }
            active = next;
        }
    }

    // Silence until the first snapshot arrives.
    if (active == nullptr)
    {
        for (int ch = 0; ch < numOutputs; ++ch)
            juce::FloatVectorOperations::clear (output[ch], numFrames);
        return;
    }

    // A different file buffer, or none, restarts playback from the start.
    if (active->file.get() != playingFile)
    {
        playingFile = active->file.get();
        filePosition = 0;
    }

    for (int done = 0; done < numFrames;)
    {
        // Pieces are at most blockSize long: 1000 frames with blockSize 512 run as 512 and then
        // 488.
        const auto n = juce::jmin (blockSize, numFrames - done);
        // Refers to work's channels without copying them.
        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), numChannels, n);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Device audio is copied only for the device input; every other channel starts at
            // zero.
            if (active->input == Input::device && ch < numInputs && input[ch] != nullptr)
                block.copyFrom (ch, 0, input[ch] + done, n);
            else
                block.clear (ch, 0, n);
        }

        // Copies in runs that stop at the file's end and wrap: a 100-sample file at position 90
        // with n = 32 copies 10 and then 22 samples, leaving the position at 22. A mono file feeds
        // both channels.
        if (active->input == Input::file && playingFile != nullptr && playingFile->getNumSamples() > 0)
        {
            const auto length = playingFile->getNumSamples();
            for (int i = 0; i < n;)
            {
                const auto run = juce::jmin (n - i, length - filePosition);
                for (int ch = 0; ch < numChannels; ++ch)
                    block.copyFrom (ch, i, *playingFile, juce::jmin (ch, playingFile->getNumChannels() - 1), filePosition, run);
                i += run;
                filePosition = (filePosition + run) % length;
            }
        }

        // The input level is the source before the pre instance; the output level is taken after
        // the post instance.
        raiseTo (inputPeak, block.getMagnitude (0, n));
        pre->processBlock (block, midi);

        for (const auto& slot : active->slots)
            if (! slot->bypassed.load (std::memory_order_relaxed))
                slot->stage->process (block);

        post->processBlock (block, midi);
        raiseTo (outputPeak, block.getMagnitude (0, n));

        // Output channels beyond the graph's repeat its last channel.
        for (int ch = 0; ch < numOutputs; ++ch)
            if (output[ch] != nullptr)
                juce::FloatVectorOperations::copy (output[ch] + done, block.getReadPointer (juce::jmin (ch, numChannels - 1)), n);

        done += n;
    }
}

// Steps each connection once, pre before post, and reports whether both are now connected.
bool StandaloneGraph::pairNow()
{
    pre->connection.onClock();
    post->connection.onClock();
    return pre->connection.getState() == Connection::connected && post->connection.getState() == Connection::connected;
}

//==============================================================================
std::vector<StandaloneGraph::Entry> StandaloneGraph::getChain() const
{
    std::vector<Entry> entries;
    for (const auto& slot : slots)
        entries.push_back ({ slot->stage->getIdentifier(), slot->name, slot->bypassed.load() });
    return entries;
}

void StandaloneGraph::checkIndex (int index, int size) const
{
    // The message counts from one: index 0 of an empty chain reads "position 1".
    if (index < 0 || index >= size)
        throw ChainError (ChainError::usage, "no plug-in at position " + std::to_string (index + 1) + " of the chain");
}

// The position is clamped: -1 inserts first and a large index appends. A plug-in that cannot be
// built throws before the chain changes.
void StandaloneGraph::insert (int index, const juce::String& identifier)
{
    auto slot = makeSlot (identifier, {});
    slots.insert (slots.begin() + juce::jlimit (0, (int) slots.size(), index), std::move (slot));
    publish();
}

void StandaloneGraph::remove (int index)
{
    checkIndex (index, (int) slots.size());
    slots.erase (slots.begin() + index);
    publish();
}

// to is an index into the chain after the removal: A B C with move(0, 2) gives B C A.
void StandaloneGraph::move (int from, int to)
{
    checkIndex (from, (int) slots.size());
    checkIndex (to, (int) slots.size());
    auto slot = slots[(size_t) from];
    slots.erase (slots.begin() + from);
    slots.insert (slots.begin() + to, std::move (slot));
    publish();
}

// No publish: the atomic flag is read by process() directly.
void StandaloneGraph::setBypassed (int index, bool bypassed)
{
    checkIndex (index, (int) slots.size());
    slots[(size_t) index]->bypassed.store (bypassed);
}

// Only the first instance of the slot; null outside the chain.
juce::AudioPluginInstance* StandaloneGraph::getInstance (int index)
{
    return index >= 0 && index < (int) slots.size() ? &slots[(size_t) index]->stage->getInstance() : nullptr;
}

// Every instance of the slot; empty outside the chain.
std::vector<juce::AudioPluginInstance*> StandaloneGraph::getInstances (int index)
{
    std::vector<juce::AudioPluginInstance*> instances;
    if (index >= 0 && index < (int) slots.size())
        for (int i = 0; i < slots[(size_t) index]->stage->getNumInstances(); ++i)
            instances.push_back (&slots[(size_t) index]->stage->getInstance (i));
    return instances;
}

//==============================================================================
void StandaloneGraph::setInput (Input newInput)
{
    input = newInput;
    publish();
}

// Throws a ChainError, leaving the input and the file as they were, when the file cannot be
// opened, is empty or runs over ten minutes; otherwise it reads the whole file and switches to the
// file input.
void StandaloneGraph::setInputFile (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto opened = TestSignalFile::open (formats, file);
    if (opened.reader == nullptr)
        throw ChainError (ChainError::input, (file.getFileName() + ": " + opened.describeProblem()).toStdString());

    const auto length = opened.reader->lengthInSamples;
    // Ten minutes at most: the file is held in memory.
    if (length <= 0 || length > (juce::int64) (opened.reader->sampleRate * 600.0))
        throw ChainError (ChainError::input, (file.getFileName() + ": longer than ten minutes or empty").toStdString());

    // At most two channels; a mono file stays one channel, and process() copies it to both.
    auto audio = std::make_shared<juce::AudioBuffer<float>> ((int) juce::jmin (2u, opened.reader->numChannels), (int) length);
    // The right channel is read only when the buffer has two.
    opened.reader->read (audio.get(), 0, (int) length, 0, true, audio->getNumChannels() > 1);

    inputFile = file;
    fileAudio = std::move (audio);
    input = Input::file;
    publish();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> StandaloneGraph::saveSetup()
{
    auto setup = std::make_unique<juce::XmlElement> ("TavlinSetup");
    setup->setAttribute ("version", 1);
    setup->createNewChildElement ("Pre")->setAttribute ("state", stateOf (*pre));
    setup->createNewChildElement ("Post")->setAttribute ("state", stateOf (*post));

    auto* in = setup->createNewChildElement ("Input");
    in->setAttribute ("kind", inputName (input));
    // The file path is kept even when another input is selected.
    if (inputFile != juce::File())
        in->setAttribute ("file", inputFile.getFullPathName());

    auto* chain = setup->createNewChildElement ("Chain");
    for (const auto& slot : slots)
    {
        auto* plugin = chain->createNewChildElement ("Plugin");
        plugin->setAttribute ("id", slot->stage->getIdentifier());
        plugin->setAttribute ("bypassed", slot->bypassed.load());
        for (int i = 0; i < slot->stage->getNumInstances(); ++i)
            plugin->createNewChildElement ("Instance")->setAttribute ("state", stateOf (slot->stage->getInstance (i)));
    }

    return setup;
}

// Returns the problems found: a plug-in that fails is left out while the rest load. A wrong root
// element returns at once and changes nothing.
juce::StringArray StandaloneGraph::loadSetup (const juce::XmlElement& setup)
{
    juce::StringArray problems;
    if (! setup.hasTagName ("TavlinSetup"))
        return { "not a Tavlin setup" };

    if (auto* e = setup.getChildByName ("Pre"))
        restoreState (*pre, e->getStringAttribute ("state"));
    if (auto* e = setup.getChildByName ("Post"))
        restoreState (*post, e->getStringAttribute ("state"));
    // A restored state may carry another role or group: these two stay a pair.
    pre->parameters.isPre = true;
    post->parameters.isPre = false;
    // The post instance takes the pre's group so they stay a pair.
    post->parameters.group = pre->parameters.group.load();

    std::vector<std::shared_ptr<Slot>> loaded;
    if (auto* chain = setup.getChildByName ("Chain"))
    {
        for (auto* plugin : chain->getChildWithTagNameIterator ("Plugin"))
        {
            const auto identifier = plugin->getStringAttribute ("id");
            juce::StringArray states;
            for (auto* instance : plugin->getChildWithTagNameIterator ("Instance"))
                states.add (instance->getStringAttribute ("state"));

            try
            {
                auto slot = makeSlot (identifier, states);
                slot->bypassed.store (plugin->getBoolAttribute ("bypassed"));
                loaded.push_back (std::move (slot));
            }
            catch (const ChainError& e)
            {
                problems.add (e.what());
            }
        }
    }
    // The old chain is replaced as a whole; snapshots still in use keep the old plug-ins alive
    // until they are retired.
    slots = std::move (loaded);

    input = Input::generator;
    if (auto* in = setup.getChildByName ("Input"))
    {
        const auto kind = in->getStringAttribute ("kind");
        const auto file = in->getStringAttribute ("file");
        if (file.isNotEmpty())
        {
            try
            {
                // This publishes and selects the file input; the kind is settled below.
                setInputFile (juce::File (file));
            }
            catch (const ChainError& e)
            {
                problems.add (e.what());
            }
        }
        // device needs kind "device"; file needs kind "file" and loaded audio; anything else is
        // the generator.
        input = kind == "device" ? Input::device : kind == "file" && fileAudio != nullptr ? Input::file : Input::generator;
    }

    publish();
    return problems;
}
