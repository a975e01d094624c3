// The nominal/effective converter.
#pragma once

#include "controls.h"

class WindowSet;

class Form2 : public controls::FormWindow {
public:
    explicit Form2(WindowSet& windows);

private:
    void Calculate();
    void Clear();

    WindowSet& windows_;
    controls::Controls controls_;
};
