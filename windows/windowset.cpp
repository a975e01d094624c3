#include "windowset.h"

#include "form1.h"
#include "form2.h"
#include "form3.h"

WindowSet::WindowSet(toolkit::Platform platform) : platform_(std::move(platform)) {}

WindowSet::~WindowSet() = default;

void WindowSet::Start() { ShowForm1(); }

Form1& WindowSet::ShowForm1() { return Show(form1_); }
Form2& WindowSet::ShowForm2() { return Show(form2_); }
Form3& WindowSet::ShowForm3() { return Show(form3_); }

template <class Form>
Form& WindowSet::Show(std::unique_ptr<Form>& slot) {
    if (!slot) {
        slot = std::make_unique<Form>(*this);
        slot->setWindowState(slot->windowState() | Qt::WindowMaximized);
    }
    slot->show();
    slot->activateWindow();
    return *slot;
}
