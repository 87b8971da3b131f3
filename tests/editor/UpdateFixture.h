#pragma once

#include "EditorFixture.h"
#include "LocalHttpServer.h"
#include "UpdateDocuments.h"
#include "WaitFor.h"

namespace tavlin::test
{
/** A post window whose update check asks a local server; the cache starts empty. */
class UpdateFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        removeCache();
        processor.parameters.isPre = false;
        processor.parameters.withAnalyzers = true;
        processor.parameters.scalePercent = 100;
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        removeCache();
    }

    /** Opens a window on the given site without running its timer. */
    TavlinAudioProcessorEditor& openWindow (UpdateSite site)
    {
        editor.reset();
        editor = std::make_unique<TavlinAudioProcessorEditor> (processor, recordingParts (recorders), std::move (site));
        return *editor;
    }

    /** Opens a window, lets its first tick start the check and waits for the answer. */
    TavlinAudioProcessorEditor& openAndAwaitCheck (UpdateSite site)
    {
        auto& window = openWindow (std::move (site));
        const auto deadline = juce::Time::getMillisecondCounter() + 15000;

        while (! (window.getUpdateCheck() != nullptr && window.getUpdateCheck()->hasAnswered())
               && juce::Time::getMillisecondCounter() < deadline)
            pumpMessages (5);

        EXPECT_TRUE (window.getUpdateCheck() != nullptr && window.getUpdateCheck()->hasAnswered()) << "the check did not answer";
        return window;
    }

    TavlinAudioProcessorEditor& openAndAwaitCheck() { return openAndAwaitCheck (server.site()); }

    /** The notice's text and the page its click opens; both empty without a notice. */
    std::pair<juce::String, juce::String> notice()
    {
        auto& bar = editor->getCommonBar();
        return { bar.getUpdateButton().getButtonText(), bar.getUpdateUrl() };
    }

    LocalHttpServer server;
};
} // namespace tavlin::test
