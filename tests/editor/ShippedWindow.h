#pragma once

#include "EditorFixture.h"

#include "Display/Osilloscope.h"
#include "Display/SpectrumAnalyzer.h"

namespace tavlin::test
{
/** The post window as the plug-in ships it: the real displays in the analyzer area. */
class ShippedWindow : public EditorFixture
{
protected:
    TavlinAudioProcessorEditor& openShipped()
    {
        processor.parameters.isPre = false;
        processor.parameters.withAnalyzers = true;
        processor.parameters.scalePercent = 100;
        processor.connection.onClock(); // holding the post slot, as in a host
        // No update site: a test asks no server.
        editor = std::make_unique<TavlinAudioProcessorEditor> (processor, makeAnalyzerParts);
        return *editor;
    }

    SpectrumAnalyzer& spectrum() { return dynamic_cast<SpectrumAnalyzer&> (*editor->getAnalyzerParts().spectrumAnalyzer); }
    Osilloscope& scope() { return dynamic_cast<Osilloscope&> (*editor->getAnalyzerParts().oscilloscope); }
};
} // namespace tavlin::test
