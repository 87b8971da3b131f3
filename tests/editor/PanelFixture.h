#pragma once

#include "EditorFixture.h"

#include "Display/Osilloscope.h"
#include "Display/SpectrumAnalyzer.h"
#include "Editor/Panels/AnalyzerHeaderComponents.h"
#include "Editor/Panels/OsilloscopeControlComponents.h"
#include "Editor/Panels/PanelParts.h"
#include "Editor/Panels/SignalGeneratorEditor.h"

namespace tavlin::test
{
/** The real displays and panels, as the plug-in's window holds them. */
inline AnalyzerParts realPanels (TavlinAudioProcessor& processor, SpotHelpViewIF& help)
{
    AnalyzerParts parts;
    auto& settings = processor.parameters.speAnaOscillo;
    auto scope = std::make_unique<Osilloscope> (processor, settings, processor.scopeQueue);
    scope->prepare (processor.getSampleRate(), true);
    parts.spectrumAnalyzer = std::make_unique<SpectrumAnalyzer> (processor, settings, processor.spectrumQueue);
    parts.oscilloscope = std::move (scope);
    addPanels (parts, processor, help);
    return parts;
}

/** A prepared post processor (48 kHz) holding its group's post slot, and its window with the
    real panels. */
class PanelWindow : public testing::Test
{
protected:
    static constexpr int group = 6;

    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        auto& p = processor.parameters;
        p.group = group;
        p.isPre = false;
        p.withAnalyzers = true;
        TavlinAudioProcessor::genericSignalling[group].store (0);
        processor.connection.onClock();
    }

    void TearDown() override { editor.reset(); }

    TavlinAudioProcessorEditor& open (int scalePercent = 100)
    {
        processor.parameters.scalePercent = scalePercent;
        editor = std::make_unique<TavlinAudioProcessorEditor> (processor, realPanels);
        editor->resized();
        return *editor;
    }

    void switchMode (int mode) { editor->configureMeasurementEquipment (mode, false); }

    SignalGeneratorEditor& generator() const
    {
        return dynamic_cast<SignalGeneratorEditor&> (*editor->getAnalyzerParts().signalGeneratorPanel);
    }
    AnalyzerHeaderComponents& header() const
    {
        return dynamic_cast<AnalyzerHeaderComponents&> (*editor->getAnalyzerParts().analyzerHeader);
    }
    OsilloscopeControlComponents& scopePanel() const
    {
        return dynamic_cast<OsilloscopeControlComponents&> (*editor->getAnalyzerParts().oscilloscopeControls);
    }

    /** What the group's exchange holds for the pre instance, and whether it was signalled. */
    VandrelParameterSharedBetweenBeforeAndAfter published() const
    {
        VandrelParameterSharedBetweenBeforeAndAfter record;
        EXPECT_TRUE (TavlinAudioProcessor::sharedParam[group].tryRead (record));
        return record;
    }
    bool settingsSignalled() const { return (TavlinAudioProcessor::genericSignalling[group].load() & SignalSharedParam) != 0; }
    void clearSignal() { TavlinAudioProcessor::genericSignalling[group].store (0); }

    /** Every record of the settings tree as text, to see which ones an edit touched. */
    std::vector<juce::String> records() const
    {
        std::vector<juce::String> all;
        const auto& p = processor.parameters;

        for (const auto& r : p.analysisModeParameters)
            all.push_back (std::unique_ptr<juce::XmlElement> (r.serialize())->toString());
        for (const auto& r : p.speAnaOscillo.modeDependent)
            all.push_back (std::unique_ptr<juce::XmlElement> (r.serialize())->toString()
                           + (r.showDiffPower ? " showDiffPower" : "")); // not in the document

        return all;
    }

    /** Indices into records() that differ between two calls. */
    static std::vector<int> changed (const std::vector<juce::String>& before, const std::vector<juce::String>& after)
    {
        std::vector<int> indices;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                indices.push_back ((int) i);
        return indices;
    }

    TavlinAudioProcessor processor;
    std::unique_ptr<TavlinAudioProcessorEditor> editor;
};

/** records() index of a mode's generator record and of its display record. */
inline int generatorRecordIndex (int mode)
{
    return mode == AnalysisFrequencyResponse ? 1 : mode == AnalysisDynamicsTest ? 2 : 0;
}
inline int displayRecordIndex (int mode)
{
    return VandrelParameterForSerialization::numModeRecords + mode;
}
} // namespace tavlin::test
