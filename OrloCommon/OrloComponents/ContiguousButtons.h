#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <utility>
#include <vector>

/** A grid of cells drawn as one block whose outer corners are rounded; neighbouring cells touch.
    Holds a state and an enabled flag per cell, tracks hover and press, and reports through
    the callbacks below (empty ones are skipped). Subclasses draw one cell each.
    Cell index: col + row * numColumns. Message thread only. */
class ConitguousButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    ConitguousButton (bool toggleMode, int numColumns, int numRows, float cornerRadius);

    virtual juce::String getTooltipString (int col, int row);
    virtual std::pair<int, int> getBtnIndexFromPoint (const juce::Point<int>&);
    virtual void drawSubButton (int state, bool enabled, bool hovered, bool pressed, int col, int row,
                                juce::Graphics&, const juce::Path& cellShape,
                                const juce::Rectangle<float>& cellArea) = 0;
    /** Stores the state; notifies onStateChange when notify is set; repaints on change. */
    virtual void setState (int col, int row, int state, bool notify);

    int getState (int col, int row) const { return states[(size_t) index (col, row)]; }
    bool isCellEnabled (int col, int row) const { return enabled[(size_t) index (col, row)]; }
    int getNumColumns() const noexcept { return numColumns; }
    int getNumRows() const noexcept { return numRows; }

    void activateAll();
    void deactivateAll();

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<juce::String (int col, int row)> tooltipProvider;
    std::function<void (bool inside, int col, int row)> onHover;
    std::function<void (int state, int col, int row)> onStateChange;
    std::function<void (int col, int row)> onClick;   // called last on a press
    std::function<void (int col, int row)> onPress;   // called first on a press
    std::function<void (int col, int row)> onRelease;

protected:
    int index (int col, int row) const noexcept { return col + row * numColumns; }
    void notifyPress (int col, int row);

    bool toggleMode;
    int numColumns, numRows;
    float cornerRadius;
    std::vector<int> states;
    std::vector<bool> enabled;
    bool mouseOver = false;
    bool mousePressed = false;
    std::pair<int, int> hoveredCell { -1, -1 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConitguousButton)
};

/** Exactly one selected cell, or none when deselecting is allowed. */
class ContiguousRadioButton : public ConitguousButton
{
public:
    ContiguousRadioButton (int numColumns, int numRows, int selectedCol, int selectedRow, float cornerRadius,
                           bool allowDeselect);

    /** The last argument is kept for callers' symmetry with setState; it has no effect. */
    void select (int col, int row, bool);

    /** First cell with state 1, scanning rows then columns; (-1, -1) when none. */
    std::pair<int, int> getSelected() const;

    void mouseDown (const juce::MouseEvent&) override;

    bool allowDeselect;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContiguousRadioButton)
};

/** Radio cells with a text label each; disabled cells are not drawn at all. */
class ContiguousTextRadioButton : public ContiguousRadioButton
{
public:
    ContiguousTextRadioButton (int numColumns, int numRows, std::vector<juce::String> labels, int selectedCol,
                               int selectedRow, float cornerRadius, bool allowDeselect);

    void drawSubButton (int state, bool enabled, bool hovered, bool pressed, int col, int row, juce::Graphics&,
                        const juce::Path& cellShape, const juce::Rectangle<float>& cellArea) override;

    std::vector<juce::String> labels;

private:
    juce::TextButton fontProbe; // never shown: asks the look-and-feel for a text-button font

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContiguousTextRadioButton)
};

/** Radio cells with a vector icon each, loaded from the framework's binary path format. */
class ContiguousSVGRadioButton : public ContiguousRadioButton
{
public:
    struct SVGSet
    {
        SVGSet (const unsigned char* d, int s, float sc, float ox, float oy)
            : data (d), size (s), scale (sc), offsetX (ox), offsetY (oy)
        {
        }

        const unsigned char* data;
        int size;
        float scale;
        float offsetX, offsetY;

        JUCE_LEAK_DETECTOR (SVGSet)
    };

    struct DrawProp
    {
        DrawProp (const juce::Colour& onBg, const juce::Colour& onFg) : onBackground (onBg), onForeground (onFg) {}

        juce::Colour offBackground = juce::Colours::transparentBlack;
        juce::Colour onBackground;
        juce::Colour offForeground = juce::Colours::white;
        juce::Colour onForeground;

        JUCE_LEAK_DETECTOR (DrawProp)
    };

    ContiguousSVGRadioButton (int numColumns, int numRows, std::vector<SVGSet> sets, int selectedCol,
                              int selectedRow, float cornerRadius, bool fitToCell, const DrawProp&);

    void drawSubButton (int state, bool enabled, bool hovered, bool pressed, int col, int row, juce::Graphics&,
                        const juce::Path& cellShape, const juce::Rectangle<float>& cellArea) override;

    std::vector<SVGSet> sets;
    std::vector<std::unique_ptr<juce::DrawablePath>> drawables;
    bool fitToCell;
    DrawProp drawProp;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContiguousSVGRadioButton)
};

/** Momentary cells with a text label each. */
class ContiguousTextButton : public ConitguousButton
{
public:
    ContiguousTextButton (int numColumns, int numRows, std::vector<juce::String> labels, float cornerRadius);

    void drawSubButton (int state, bool enabled, bool hovered, bool pressed, int col, int row, juce::Graphics&,
                        const juce::Path& cellShape, const juce::Rectangle<float>& cellArea) override;

    std::vector<juce::String> labels;

private:
    juce::TextButton fontProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContiguousTextButton)
};

/** A column of two momentary cells: an up triangle (onUp) above a down triangle (onDown). */
class UpDownButtons : public ConitguousButton
{
public:
    explicit UpDownButtons (float inset);

    void drawSubButton (int state, bool enabled, bool hovered, bool pressed, int col, int row, juce::Graphics&,
                        const juce::Path& cellShape, const juce::Rectangle<float>& cellArea) override;

    float inset;
    std::function<void()> onUp;
    std::function<void()> onDown;

    static const juce::Colour pressedColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpDownButtons)
};
