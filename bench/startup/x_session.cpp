/*
 * Runs Xvfb and openbox as child processes and turns X events into the time a measured program
 * first draws. Start must succeed before anything that talks to the server, because it fills in
 * the connection, the root window and the id bases that the rest relies on. One measurement is
 * Reset, launching the program, then WaitForFirstFrame, which puts a damage object on each foreign
 * top-level window as it appears and returns at the first damage event. The ids of those objects
 * stay in damages_ until the next Reset.
 */
#include "x_session.h"

#include <xcb/damage.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

extern char** environ;

namespace bench {
namespace {

// Applied separately to the server and to the window manager, so a failing Start can take about
// twice this long.
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr int kPassedDescriptor = 3;

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> Own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// Builds the null-terminated array that posix_spawnp expects. The pointers refer into texts, which
// must outlive them and stay unmodified.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The display number Xvfb writes once it accepts connections.
std::optional<std::string> ReadDisplayNumber(int fd) {
    std::string text;
    char buffer[32];
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    const auto deadline = Clock::now() + kStartTimeout;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The time left is worked out afresh each round, so a number that arrives in pieces cannot
        // stretch the deadline.
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) return std::nullopt;
        const ssize_t count = read(fd, buffer, sizeof buffer);
        // A count of 0 means that no write end is open any more, for instance because the server
        // exited before reporting.
        if (count <= 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    text.resize(text.find('\n'));
    return text;
}

// Creates the atom if it does not exist yet, so this also works before the window manager has
// started.
xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    const auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

pid_t Spawn(const std::string& file, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, bool keepMessages, int pass) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!keepMessages) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The duplicate does not inherit close-on-exec, so it stays open in the child while the
    // O_CLOEXEC originals are closed.
    if (pass != -1) posix_spawn_file_actions_adddup2(&actions, pass, kPassedDescriptor);
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = environment;
    pid_t pid = -1;
    if (posix_spawnp(&pid, file.c_str(), &actions, nullptr, Pointers(argumentTexts).data(),
                     Pointers(environmentTexts).data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::vector<std::string> EnvironmentFor(const std::string& display) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        // Besides DISPLAY, these variables could steer a program to Wayland or another Qt
        // platform, where this server would not see its windows.
        if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") ||
            text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("XDG_SESSION_TYPE=")) {
            continue;
        }
        environment.emplace_back(text);
    }
    environment.push_back("DISPLAY=" + display);
    return environment;
}

void Stop(pid_t pid) {
    // To kill, 0 means the whole process group and -1 every process it may signal, so a pid that
    // was never set must stop here.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
}

XSession::~XSession() {
    // Clients go before the server they depend on. This also cleans up after a Start that failed
    // halfway, as Stop ignores a pid of -1.
    if (connection_) xcb_disconnect(connection_);
    Stop(windowManager_);
    Stop(server_);
}

bool XSession::Start(std::string& error) { return StartServer(error) && StartWindowManager(error); }

bool XSession::StartServer(std::string& error) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = "no pipe";
        return false;
    }
    server_ = Spawn("Xvfb",
                    {"Xvfb", "-displayfd", std::to_string(kPassedDescriptor), "-screen", "0", "1920x1080x24",
                     "-nolisten", "tcp", "-noreset"},
                    EnvironmentFor(""), false, ends[1]);
    // The parent's copy of the write end must be closed before reading; otherwise a server that
    // dies early would give no end of file and the full timeout would pass.
    close(ends[1]);
    const std::optional<std::string> number = server_ == -1 ? std::nullopt : ReadDisplayNumber(ends[0]);
    close(ends[0]);
    if (!number) {
        error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    display_ = ":" + *number;
    connection_ = xcb_connect(display_.c_str(), nullptr);
    // xcb_connect returns an object even on failure, so the error has to be asked for, and the
    // destructor still disconnects it.
    if (xcb_connection_has_error(connection_)) {
        error = "no connection to Xvfb on " + display_;
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    root_ = xcb_setup_roots_iterator(setup).data->root;
    idMask_ = setup->resource_id_mask;
    ownIdBase_ = setup->resource_id_base;

    xcb_prefetch_extension_data(connection_, &xcb_damage_id);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    const auto version = Own(xcb_damage_query_version_reply(
        connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    if (!damage || !damage->present || !version) {
        error = "Xvfb has no DAMAGE extension";
        return false;
    }
    // The server assigns extension event numbers at run time, so the type to compare with is
    // computed from its reply.
    damageNotify_ = static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
    return true;
}

std::optional<xcb_window_t> XSession::WindowManagerCheckWindow() {
    const xcb_atom_t check = Atom(connection_, "_NET_SUPPORTING_WM_CHECK");
    const auto reply = Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A missing property or one of another type yields length 0, which simply means the window
    // manager is not ready yet.
    if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t)) return std::nullopt;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool XSession::StartWindowManager(std::string& error) {
    windowManager_ = Spawn("openbox", {"openbox", "--sm-disable"}, EnvironmentFor(display_));
    const auto deadline = Clock::now() + kStartTimeout;
    while (windowManager_ != -1 && Clock::now() < deadline) {
        if (const std::optional<xcb_window_t> check = WindowManagerCheckWindow()) {
            windowManagerIdBase_ = *check & ~idMask_;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error = "openbox did not start (is the openbox package installed?)";
    return false;
}

bool XSession::CreatedByOthers(xcb_window_t window) const {
    // Ids from one client share the bits outside the mask. With a mask of 0x1fffff, window
    // 0x60000a has base 0x600000, which is then compared with the two known clients.
    const uint32_t base = window & ~idMask_;
    return base != windowManagerIdBase_ && base != (ownIdBase_ & ~idMask_);
}

void XSession::Watch(xcb_window_t window) {
    const uint32_t damage = xcb_generate_id(connection_);
    // At this level an event is sent when the damage goes from empty to non-empty. Nothing here
    // empties it again, so a window does not flood the queue while it draws.
    xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection_);
    damages_.push_back(damage);
}

void XSession::Reset() {
    // A damage object goes with its window; one whose window is gone only earns an ignored error.
    for (const uint32_t damage : damages_) xcb_damage_destroy(connection_, damage);
    damages_.clear();
    // The reply arrives only after the server has handled the earlier requests, so their errors
    // and pending events are already queued and the loop below discards them.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) free(event);
}

std::optional<Clock::time_point> XSession::WaitForFirstFrame(Clock::time_point deadline) {
    pollfd ready{.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0};
    for (;;) {
        // XCB may already hold events it has read from the socket, so the queue is emptied before
        // poll, which would not wake for them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const auto when = Clock::now();
            // The top bit only marks events sent by another client, so it is masked off.
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
                if (created->parent == root_ && CreatedByOthers(created->window)) Watch(created->window);
            }
            free(event);
            if (type == damageNotify_) return when;
        }
        // Without this check a broken connection could make poll return at once, over and over,
        // until the deadline.
        if (xcb_connection_has_error(connection_)) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        poll(&ready, 1, static_cast<int>(left));
    }
}

void XSession::Settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Waits until the server has caught up. Events queued meanwhile are left for Reset to drop.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace bench
