#include "app/Shell/RendererChoice.hpp"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdlib>
#include <system_error>

namespace vorlo::RendererChoice {
namespace {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// A render node is what a graphics processor's driver offers unprivileged
// programs; display-only devices (card*) have none.
bool hasRenderNode(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool prefersSoftware(const Machine& machine) {
    if (machine.quickBackend || machine.rhiBackend) {
        return false;
    }
    return !hasRenderNode(machine.deviceFolder);
}

void apply() {
    const Machine machine{environmentValue("QT_QUICK_BACKEND"),
                          environmentValue("QSG_RHI_BACKEND")};
    if (prefersSoftware(machine)) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

bool drawsShaderEffects() {
    // Chosen here, the backend is named; chosen in the environment, Qt reads
    // the name only when it draws the first window.
    QString backend = QQuickWindow::sceneGraphBackend();
    if (backend.isEmpty()) {
        backend = QString::fromStdString(environmentValue("QT_QUICK_BACKEND").value_or(""));
    }
    // "softwarecontext" is the software renderer's older name.
    return !backend.startsWith(QStringLiteral("software"));
}

}  // namespace vorlo::RendererChoice
