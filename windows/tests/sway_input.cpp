#include "real_input.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QWidget>

#include <optional>

namespace {

// The output position of the content of the visible window titled title, in sway's tree.
std::optional<QPoint> FindWindow(const QJsonObject& node, const QString& title) {
    if (node.value(QLatin1String("name")).toString() == title && node.value(QLatin1String("visible")).toBool()) {
        const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
        const QJsonObject content = node.value(QLatin1String("window_rect")).toObject();
        return QPoint(rect.value(QLatin1String("x")).toInt() + content.value(QLatin1String("x")).toInt(),
                      rect.value(QLatin1String("y")).toInt() + content.value(QLatin1String("y")).toInt());
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = FindWindow(child.toObject(), title)) return found;
        }
    }
    return std::nullopt;
}

// Where sway placed the window titled title: tiled windows fill the output, a
// dialog floats in its middle.
QPoint WindowOrigin(const QString& title) {
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("-r")});
    if (!swaymsg.waitForFinished(5000)) return {};
    return FindWindow(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object(), title).value_or(QPoint());
}

// The helper's pointer and keyboard, one command at a time, each answered once
// the compositor has handled it.
class SwayInput final : public RealInput {
public:
    bool Start() {
        helper_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/wayland/virtual_input"), {});
        return helper_.waitForStarted() && helper_.waitForReadyRead(5000) && helper_.readLine().startsWith("ready");
    }
    ~SwayInput() override {
        helper_.write("quit\n");
        if (!helper_.waitForFinished(2000)) helper_.kill();
    }
    SwayInput() = default;
    SwayInput(const SwayInput&) = delete;
    SwayInput& operator=(const SwayInput&) = delete;

    // A list's place is its window's, which Qt gives relative to the window it opens from.
    QPoint ScreenPixel(const QWidget* widget, QPoint at) override {
        const QWidget* window = widget->window();
        if (window->windowType() == Qt::Popup) return widget->mapToGlobal(at);
        return WindowOrigin(window->windowTitle()) + widget->mapTo(window, at);
    }
    bool MoveTo(QPoint pixel) override { return Send(QStringLiteral("move %1 %2").arg(pixel.x()).arg(pixel.y())); }
    bool Press() override { return Send(QStringLiteral("press")); }
    bool Release() override { return Send(QStringLiteral("release")); }
    bool Key(const QString& keysym) override { return Send(QStringLiteral("key ") + keysym); }
    bool Type(const QString& text) override { return Send(QStringLiteral("type ") + text); }

private:
    bool Send(const QString& command) {
        helper_.write(command.toUtf8() + '\n');
        return helper_.waitForReadyRead(5000) && helper_.readLine().trimmed() == "ok";
    }

    QProcess helper_;
};

}  // namespace

std::unique_ptr<RealInput> StartSwayInput(QString& error) {
    auto input = std::make_unique<SwayInput>();
    if (input->Start()) return input;
    error = QStringLiteral("virtual_input did not start");
    return nullptr;
}
