// Real input for a Wayland compositor that offers the virtual pointer and
// virtual keyboard protocols: one pointer and one keyboard for as long as it
// runs, so that no key is lost to a keyboard that has just appeared.
//
// Reads one command a line from standard input and answers "ok" once the
// compositor has handled it (or "error ..."):
//   move X Y      the pointer to X, Y in the output's pixels
//   press         the left button down;  release: up;  click: both
//   key NAME      presses and releases the key of an X keysym name (Return, Tab, a)
//   type TEXT     types each character of TEXT, with Shift where the layout needs it
//   sleep MS
//   quit
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    wl_output* output = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !globals->output) {
        globals->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, version >= 2 ? 2 : 1));
    }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The output's size in pixels, for absolute pointer motion.
struct OutputMode {
    int width = 0;
    int height = 0;
};

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT) *static_cast<OutputMode*>(data) = {width, height};
}
void OnDone(void*, wl_output*) {}
void OnScale(void*, wl_output*, int32_t) {}

constexpr wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};  // version 1

uint32_t Now() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class VirtualInput {
public:
    VirtualInput(wl_display* display, const Globals& globals, OutputMode mode)
        : display_(display),
          mode_(mode),
          keyboard_(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat)),
          pointer_(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat)) {}

    ~VirtualInput() {
        if (keymap_) xkb_keymap_unref(keymap_);
        if (context_) xkb_context_unref(context_);
    }
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;

    // The US layout, given to the compositor as the keyboard's keymap.
    bool LoadKeymap() {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        keymap_ = context_ ? xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (!keymap_) return false;
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (!written) return false;
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
        close(fd);
        shift_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
        return true;
    }

    // Runs one command; an empty answer is success.
    std::string Run(const std::string& line) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "move") {
            int x = -1, y = -1;
            words >> x >> y;
            if (x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return "outside the output";
            zwlr_virtual_pointer_v1_motion_absolute(pointer_, Now(), static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                                    static_cast<uint32_t>(mode_.width),
                                                    static_cast<uint32_t>(mode_.height));
            zwlr_virtual_pointer_v1_frame(pointer_);
        } else if (verb == "press" || verb == "release" || verb == "click") {
            if (verb != "release") Button(WL_POINTER_BUTTON_STATE_PRESSED);
            if (verb != "press") Button(WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (verb == "key") {
            std::string name;
            words >> name;
            const xkb_keysym_t keysym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
            if (keysym == XKB_KEY_NoSymbol || !TypeKeysym(keysym)) return "no key " + name;
        } else if (verb == "type") {
            std::string text;
            std::getline(words >> std::ws, text);
            for (const char character : text) {
                const auto code = static_cast<unsigned char>(character);  // the text is ASCII
                if (!TypeKeysym(xkb_utf32_to_keysym(code))) return std::string("no key for ") + character;
            }
        } else if (verb == "sleep") {
            int ms = 0;
            words >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        } else {
            return "unknown command " + verb;
        }
        return wl_display_roundtrip(display_) < 0 ? "the compositor went away" : "";
    }

private:
    void Button(uint32_t state) {
        zwlr_virtual_pointer_v1_button(pointer_, Now(), BTN_LEFT, state);
        zwlr_virtual_pointer_v1_frame(pointer_);
    }

    // The key and level at which the layout gives keysym, looked up in the first group.
    struct KeyAt {
        xkb_keycode_t keycode;
        bool shifted;
    };
    std::optional<KeyAt> Find(xkb_keysym_t keysym) const {
        for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap_); keycode <= xkb_keymap_max_keycode(keymap_);
             ++keycode) {
            for (xkb_level_index_t level = 0; level < 2; ++level) {
                const xkb_keysym_t* symbols = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, level, &symbols);
                if (count == 1 && symbols[0] == keysym) return KeyAt{keycode, level == 1};
            }
        }
        return std::nullopt;
    }

    bool TypeKeysym(xkb_keysym_t keysym) {
        const std::optional<KeyAt> key = Find(keysym);
        if (!key) return false;
        const uint32_t shiftMask = key->shifted ? 1u << shift_ : 0;
        if (shiftMask) zwp_virtual_keyboard_v1_modifiers(keyboard_, shiftMask, 0, 0, 0);
        // Keymaps number keys 8 above the evdev codes the protocol carries.
        const uint32_t code = key->keycode - 8;
        zwp_virtual_keyboard_v1_key(keyboard_, Now(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard_, Now(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (shiftMask) zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
        return true;
    }

    wl_display* display_;
    OutputMode mode_;
    zwp_virtual_keyboard_v1* keyboard_;
    zwlr_virtual_pointer_v1* pointer_;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_mod_index_t shift_ = 0;
};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cerr << "virtual_input: no Wayland display\n";
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.output || !globals.keyboards || !globals.pointers) {
        std::cerr << "virtual_input: the compositor offers no seat, output or virtual input\n";
        return 1;
    }
    OutputMode mode;
    wl_output_add_listener(globals.output, &kOutputListener, &mode);
    wl_display_roundtrip(display);

    VirtualInput input(display, globals, mode);
    if (!input.LoadKeymap()) {
        std::cerr << "virtual_input: no keymap\n";
        return 1;
    }
    wl_display_roundtrip(display);
    // Each answer is flushed at once: the test waits for it.
    std::cout << "ready " << mode.width << ' ' << mode.height << '\n' << std::flush;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty()) continue;
        if (line == "quit") break;
        const std::string error = input.Run(line);
        std::cout << (error.empty() ? std::string("ok") : "error " + error) << '\n' << std::flush;
    }
    wl_display_disconnect(display);
    return 0;
}
