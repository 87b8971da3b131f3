#pragma once

/** Implemented by the window that holds the displays: its zoom in percent (100 to 200). The
    displays find it among their parents. Message thread. */
class InterfaceScaleSource
{
public:
    virtual ~InterfaceScaleSource() = default;
    virtual int getScalePercent() const = 0;
};
