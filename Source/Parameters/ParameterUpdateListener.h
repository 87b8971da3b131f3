#pragma once

/** Observer of the parameter tree; the editor re-configures its displays when told. */
class ParameterUpdateListener
{
public:
    virtual ~ParameterUpdateListener() = default;
    virtual void parameterUpdated (int what) = 0;
};
