// The program's three windows: each is created the first time it is shown
// and kept, shown or hidden, until the program ends. One window is shown at a
// time.
#pragma once

#include "navigation.h"
#include "toolkit.h"
#include "wayland_hiding.h"

#include <memory>
#include <vector>

class Form1;
class Form2;
class Form3;
class QWidget;

namespace windowset {
class ExposureWait;
}

class WindowSet final : public Navigation {
public:
    explicit WindowSet(toolkit::Platform platform);
    ~WindowSet();
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // Loads and shows the menu.
    void Start();

    // Makes the window the one shown, loading (and maximising) it the first
    // time. The window shown until then is hidden only once the new one is on
    // screen, so the desktop never shows through between the two.
    Form1& ShowForm1();
    Form2& ShowForm2();
    Form3& ShowForm3();
    void ShowMenu() override { ShowForm1(); }
    void ShowNominalEffective() override { ShowForm2(); }
    void ShowFrequencyChange() override { ShowForm3(); }

    // nullptr until the window has been shown once.
    Form1* form1() const { return form1_.get(); }
    Form2* form2() const { return form2_.get(); }
    Form3* form3() const { return form3_.get(); }

private:
    template <class Form>
    Form& Show(std::unique_ptr<Form>& slot);
    void HideOthersOnceOnScreen(QWidget* shown, bool alreadyShown);
    void HideAllBut(const QWidget* shown);
    // The windows visible other than shown, in the middle of a switch too.
    std::vector<QWidget*> OthersShown(const QWidget* shown) const;

    toolkit::Platform platform_;
    std::unique_ptr<Form1> form1_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form3> form3_;
    // The latest switch still waiting for its window; it goes before the windows.
    std::unique_ptr<windowset::ExposureWait> pendingSwitch_;
    wayland_hiding::WindowsGoing going_;
};
