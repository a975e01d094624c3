// The converter between compounding frequencies.
#pragma once

#include "controls.h"

class WindowSet;

class Form3 : public controls::FormWindow {
public:
    explicit Form3(WindowSet& windows);

private:
    void Calculate();
    void Clear();

    WindowSet& windows_;
    controls::Controls controls_;
};
