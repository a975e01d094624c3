// The menu: leads to the two converters and ends the program.
#pragma once

#include "controls.h"

class WindowSet;

class Form1 : public controls::FormWindow {
public:
    explicit Form1(WindowSet& windows);

private:
    WindowSet& windows_;
    controls::Controls controls_;
};
