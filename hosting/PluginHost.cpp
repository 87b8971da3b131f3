/*
 * Finds LV2 and VST3 plug-ins through a JUCE format manager and turns user text into parameter
 * values. An identifier is read as a VST3 bundle path when it ends in ".vst3", is absolute or
 * starts with "."; anything else is taken as an LV2 URI. load goes through describe, which picks
 * the format and resolves the bundle, before the manager creates the instance. applySettings maps
 * each NAME=VALUE pair to a parameter by name, ID or LV2 symbol, converts the value to the
 * normalised 0..1 range and reports each failure it detects as a ChainError of the plugin kind.
 */
#include "PluginHost.h"

#include "ChainError.h"

namespace
{
// The failures this file detects all end here, so callers catch them as ChainError (plugin).
[[noreturn]] void fail (const juce::String& message)
{
    throw ChainError (ChainError::plugin, message.toStdString());
}

// Accepts digits, signs, points and exponent letters with at least one digit: " 2.5 " and "-1e3"
// pass, "e" and "-" do not. The order of the characters is not checked; the value is then read
// with getDoubleValue.
bool isNumber (const juce::String& text)
{
    const auto t = text.trim();
    return t.isNotEmpty() && t.containsOnly ("0123456789.-+eE") && t.containsAnyOf ("0123456789");
}

// inverted marks a match whose normalised value must be flipped (1 - v) before it is set.
struct FoundParameter
{
    juce::AudioProcessorParameter* parameter = nullptr;
    bool inverted = false;
};

// Tries each parameter in order and the first hit wins: the display name first,
// case-insensitively, then the hosted parameter ID, whole or without its "sym:" prefix. Returns a
// null parameter when nothing matches.
FoundParameter findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
    {
        if (parameter->getName (256).equalsIgnoreCase (name))
            return { parameter, false };

        // LV2 control ports are known by their symbol, which the hosting wraps as "sym:<symbol>".
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        {
            const auto id = hosted->getParameterID();
            if (id.equalsIgnoreCase (name) || (id.startsWith ("sym:") && id.substring (4).equalsIgnoreCase (name)))
            {
                // The hosting turns an LV2 "enabled" port into a bypass switch of the opposite
                // sense; by its symbol the user means the port itself.
                return { parameter, parameter == instance.getBypassParameter() };
            }
        }
    }

    return {};
}

// Gives every display name, comma-separated, for the unknown-parameter message.
juce::String parameterNames (juce::AudioPluginInstance& instance)
{
    juce::StringArray names;
    for (auto* parameter : instance.getParameters())
        names.add (parameter->getName (256));
    return names.joinIntoString (", ");
}

// Gets the normalised value in one of three ways: on/off words for a boolean, a label or index for
// a parameter with value strings, otherwise a number checked against the range the parameter
// displays at 0 and 1. The final conversion is left to the parameter's getValueForText; where
// prefixes every error message.
float normalisedValueFor (juce::AudioProcessorParameter& parameter, const juce::String& value, const juce::String& where)
{
    if (parameter.isBoolean())
    {
        const auto v = value.trim().toLowerCase();
        if (v == "1" || v == "on" || v == "true")
            return 1.0f;
        if (v == "0" || v == "off" || v == "false")
            return 0.0f;
        fail (where + ": \"" + value + "\" is not on/off (1/0)");
    }

    const auto labels = parameter.getAllValueStrings();

    // Items are chosen by label (any case) or by their index.
    if (! labels.isEmpty())
    {
        auto index = labels.indexOf (value, true);
        // An index counts only as a whole number: with labels Low, Mid, High, "2" and "2.0" pick
        // High, while "3", "-1" and "1.5" are rejected.
        if (index < 0 && isNumber (value) && value.getDoubleValue() == std::floor (value.getDoubleValue()))
            index = value.getIntValue() < labels.size() ? value.getIntValue() : -1;
        if (index < 0)
            fail (where + ": \"" + value + "\" is not one of " + labels.joinIntoString (", ") + " (or their index)");

        return parameter.getValueForText (labels[index]);
    }

    if (! isNumber (value))
        fail (where + ": \"" + value + "\" is not a number");

    // The bounds come from the parameter's own text at the ends of its range, so "-24.0 dB" reads
    // as -24; min and max are taken below because the text may run downward.
    const auto low = parameter.getText (0.0f, 64).getDoubleValue();
    const auto high = parameter.getText (1.0f, 64).getDoubleValue();
    const auto number = value.getDoubleValue();
    // Allows for rounding in the displayed bounds: for 0 to 100 the slack is 0.0001, so 100.00005
    // passes; below a span of 1 it stays at 1e-6.
    const auto tolerance = 1e-6 * juce::jmax (1.0, std::abs (high - low));

    if (number < juce::jmin (low, high) - tolerance || number > juce::jmax (low, high) + tolerance)
        fail (where + ": " + value + " is out of range " + juce::String (low) + " to " + juce::String (high));

    return parameter.getValueForText (value.trim());
}
} // namespace

PluginHost::PluginHost()
{
    // Only these two formats are known; formatFor and addLv2Folders find them by name.
    formats.addFormat (new juce::LV2PluginFormat());
    formats.addFormat (new juce::VST3PluginFormat());
}

bool PluginHost::looksLikeVst3 (const juce::String& identifier)
{
    return identifier.endsWithIgnoreCase (".vst3") || identifier.endsWithIgnoreCase (".vst3/")
           || juce::File::isAbsolutePath (identifier) || identifier.startsWith (".");
}

juce::AudioPluginFormat& PluginHost::formatFor (const juce::String& identifier)
{
    const auto wanted = looksLikeVst3 (identifier) ? juce::String ("VST3") : juce::String ("LV2");
    for (auto* format : formats.getFormats())
        if (format->getName() == wanted)
            return *format;

    // Reached only when the wanted format was not added to the manager.
    fail ("no " + wanted + " hosting in this build");
}

juce::PluginDescription PluginHost::describe (const juce::String& identifier)
{
    auto& format = formatFor (identifier);
    juce::String path = identifier;

    if (looksLikeVst3 (identifier))
    {
        // A relative path is taken from the working directory; an absolute identifier comes back
        // unchanged from getChildFile.
        const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (identifier);
        if (! bundle.exists())
            fail ("no VST3 bundle at " + identifier);
        path = bundle.getFullPathName();
    }

    juce::OwnedArray<juce::PluginDescription> found;
    // For an LV2 URI the identifier itself is passed; the first description found is the one used.
    format.findAllTypesForFile (found, path);

    if (found.isEmpty())
        fail (looksLikeVst3 (identifier) ? "no VST3 plug-in in " + identifier
                                         : "unknown LV2 plug-in URI " + identifier + " (see --list)");
    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (const juce::String& identifier, double sampleRate, int blockSize)
{
    const auto description = describe (identifier);

    juce::String error;
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
    // The format's own error text is appended when it gave one.
    if (instance == nullptr)
        fail ("cannot load " + identifier + " at " + juce::String (sampleRate) + " Hz, block " + juce::String (blockSize)
              + (error.isNotEmpty() ? ": " + error : juce::String()));

    return instance;
}

void PluginHost::addLv2Folders (const juce::FileSearchPath& folders)
{
    // Only the LV2 format scans these folders: not recursively, synchronously, and the returned
    // identifiers are dropped.
    for (auto* format : formats.getFormats())
        if (format->getName() == "LV2")
            format->searchPathsForPlugins (folders, false, false);
}

juce::StringArray PluginHost::listInstalled()
{
    juce::StringArray lines;

    for (auto* format : formats.getFormats())
    {
        // Each format scans its default locations recursively; an identifier whose description
        // cannot be read is listed with the name "?".
        const auto identifiers = format->searchPathsForPlugins (format->getDefaultLocationsToSearch(), true, false);

        for (const auto& identifier : identifiers)
        {
            juce::OwnedArray<juce::PluginDescription> found;
            format->findAllTypesForFile (found, identifier);
            const auto name = found.isEmpty() ? juce::String ("?") : found[0]->name;
            // Padding the format name to five characters lines up the identifier column, as "LV2
            // " and "VST3 ".
            lines.add (format->getName().paddedRight (' ', 5) + " " + identifier + "  " + name);
        }
    }

    // Sorting whole lines, ignoring case, groups them by format and then by identifier.
    lines.sort (true);
    return lines;
}

bool setMainLayout (juce::AudioPluginInstance& instance, const juce::AudioChannelSet& set)
{
    // A plug-in without an input or an output bus cannot sit in the chain.
    if (instance.getBusCount (true) == 0 || instance.getBusCount (false) == 0)
        return false;

    const auto current = instance.getBusesLayout();

    // Every bus but the main pair is disabled; setBusesLayout reports whether the plug-in accepted
    // the result.
    const auto tryLayout = [&] (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output) {
        auto layout = current;
        for (auto& bus : layout.inputBuses)
            bus = juce::AudioChannelSet::disabled();
        for (auto& bus : layout.outputBuses)
            bus = juce::AudioChannelSet::disabled();
        layout.inputBuses.getReference (0) = input;
        layout.outputBuses.getReference (0) = output;
        return instance.setBusesLayout (layout);
    };

    // Plug-ins often declare their channels without speaker names (LV2 ports, for one): the
    // channel count is what matters here.
    const auto& mainIn = current.inputBuses.getReference (0);
    const auto& mainOut = current.outputBuses.getReference (0);
    // The plug-in's own channel sets are tried first: with two discrete LV2 ports and a stereo
    // request the counts match and the discrete sets are kept. Only when that is refused or the
    // counts differ is `set` asked for on both sides.
    if (mainIn.size() == set.size() && mainOut.size() == set.size() && tryLayout (mainIn, mainOut))
        return true;

    return tryLayout (set, set);
}

void applySettings (juce::AudioPluginInstance& instance, const PluginSpec& request)
{
    // Settings are applied in the order given; the first bad one throws and those before it stay
    // applied.
    for (const auto& [name, value] : request.settings)
    {
        const auto found = findParameter (instance, name);
        auto* parameter = found.parameter;
        if (parameter == nullptr)
            fail ("unknown parameter \"" + name + "\" of " + request.identifier + "; it has: " + parameterNames (instance));

        const auto where = request.identifier + " " + name;
        const auto normalised = normalisedValueFor (*parameter, value, where);
        // For an inverted match, "on" (1) is written to the bypass parameter as 0, so the port
        // itself ends up enabled.
        parameter->setValueNotifyingHost (found.inverted ? 1.0f - normalised : normalised);
    }
}
