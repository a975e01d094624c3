// What a window may ask of the window set: to show another window, and the
// platform that all of them share. The windows know the set only through this.
#pragma once

#include "toolkit.h"

class Navigation {
public:
    virtual void ShowMenu() = 0;
    virtual void ShowNominalEffective() = 0;
    virtual void ShowFrequencyChange() = 0;
    virtual const toolkit::Platform& platform() const = 0;

protected:
    ~Navigation() = default;
};
