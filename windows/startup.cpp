#include "startup.h"

#include "messages.h"

#include <QByteArray>
#include <QScreen>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace startup {
namespace {

void* LoadFontConfiguration(void*) {
    FcInit();
    // Reading the configuration leaves freed memory behind in the thread's arena.
    malloc_trim(0);
    return nullptr;
}

// Reading the font configuration is the slowest step before the first
// caption can be measured. A thread of its own reads it on another processor
// while Qt starts; nobody waits for it, and if the menu needs the fonts first,
// Qt reads the configuration itself, as it would without the thread.
//
// With scheduling attributes of its own (the usual ones), the C library
// creates the thread held and lets it go once created. Measured, the menu
// then comes up 3 to 4 ms sooner than with a thread created plainly, which
// delays the main thread; a thread that waited on a semaphore did not help.
void StartLoadingFonts() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    pthread_create(&thread, &attributes, LoadFontConfiguration, nullptr);
    pthread_attr_destroy(&attributes);
}

// Qt draws a window into an image of the screen's format, and has none for
// fewer bits: on an 8-bit screen nothing is drawn and its style crashes.
constexpr int kLeastDepth = 15;

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// What Qt says while it starts, held back. Qt's message handler is a plain
// function: this is where it keeps them, from any of Qt's threads.
struct StartingMessages {
    std::mutex lock;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};

StartingMessages& Starting() {
    static StartingMessages messages;
    return messages;
}

void Tell(const QString& line) { std::fputs(qPrintable(line + QLatin1Char('\n')), stderr); }

// The screen Qt was told to use, as the variables that name it.
QString WhatNamesTheScreen() {
    QStringList settings;
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (qEnvironmentVariableIsSet(name)) {
            settings << QString::fromLatin1(name) + QLatin1Char('=') + qEnvironmentVariable(name);
        }
    }
    return settings.join(QStringLiteral(", "));
}

// While the application is made, the only fatal message Qt has is that no
// platform could show windows; it would then abort.
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const QString settings = WhatNamesTheScreen();
        Tell(settings.isEmpty() ? messages::kNoScreen : messages::ScreenNotOpened(settings));
        std::_Exit(1);
    }
    StartingMessages& starting = Starting();
    const std::lock_guard guard(starting.lock);
    starting.held.push_back({type, QByteArray(context.category), text});
}

// Gives the held messages to Qt's handler, once Qt has started.
void ReleaseHeldMessages() {
    StartingMessages& starting = Starting();
    const std::lock_guard guard(starting.lock);
    qInstallMessageHandler(starting.previous);
    for (const HeldMessage& message : starting.held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (starting.previous) starting.previous(message.type, context, message.text);
    }
    starting.held.clear();
}

}  // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char* argv[]) {
    Starting().previous = qInstallMessageHandler(HoldWhileStarting);
    auto application = std::make_unique<QApplication>(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < kLeastDepth) {
        qInstallMessageHandler(Starting().previous);
        Tell(messages::TooFewColours(screen->depth(), kLeastDepth));
        return nullptr;
    }
    ReleaseHeldMessages();
    return application;
}

void PrepareProcess() {
    // Qt's helper threads would each get a malloc arena of their own, and the
    // program allocates little: two arenas keep its memory small. Not one, as
    // the main thread would then wait on the font configuration's thousands
    // of small allocations.
    mallopt(M_ARENA_MAX, 2);
    StartLoadingFonts();
}

}  // namespace startup
