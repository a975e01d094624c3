// What a window may ask of the window set: to show another window. The
// windows know the set only through this.
#pragma once

class Navigation {
public:
    virtual void ShowMenu() = 0;
    virtual void ShowNominalEffective() = 0;
    virtual void ShowFrequencyChange() = 0;

protected:
    ~Navigation() = default;
};
