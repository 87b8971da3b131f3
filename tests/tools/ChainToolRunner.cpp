/*
 * Starts the built chain tool through the shell and captures its two output streams in files under
 * the temporary home. It also finds the built VST3 and LV2 bundles for the tests to host. The
 * binary paths come from build-time macros.
 */
#include "ChainToolRunner.h"

#include "TemporaryHome.h"

#include <cstdlib>

ChainToolRun runChainTool (const juce::StringArray& arguments, const juce::String& home)
{
    // The shell only redirects the two streams into files; every argument is quoted.
    const auto folder = juce::File (tavlin::test::temporaryHome()).getChildFile ("chain-tool-run");
    folder.createDirectory();
    const auto out = folder.getChildFile ("stdout.txt");
    const auto err = folder.getChildFile ("stderr.txt");

    juce::String command;
    if (home.isNotEmpty())
        command << "HOME=" << home.quoted ('\'') << " ";
    command << juce::String (TAVLIN_CHAIN_BINARY).quoted ('\'');
    for (const auto& argument : arguments)
        command << " " << argument.replace ("'", "'\\''").quoted ('\'');
    command << " --no-progress > " << out.getFullPathName().quoted ('\'') << " 2> " << err.getFullPathName().quoted ('\'');

    const auto status = std::system (command.toRawUTF8());

    ChainToolRun run;
    // A run that ends by a signal, or ends in any other abnormal way, gets -1, the same value as
    // the field's default.
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.output = out.loadFileAsString();
    run.errors = err.loadFileAsString();
    return run;
}

juce::File builtVst3Bundle()
{
    // .../Tavlin.vst3/Contents/x86_64-linux/Tavlin.so
    return juce::File (TAVLIN_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::File homeWithBuiltLv2Bundle()
{
    const auto home = juce::File (tavlin::test::temporaryHome()).getChildFile ("lv2-home");
    const auto link = home.getChildFile (".lv2/Tavlin.lv2");

    // The link is made on the first call in the process; later calls find it and return the same
    // home.
    if (! link.exists())
    {
        link.getParentDirectory().createDirectory();
        juce::File (TAVLIN_LV2_BINARY).getParentDirectory().createSymbolicLink (link, true);
    }

    return home;
}
