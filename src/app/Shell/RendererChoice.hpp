#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vorlo::RendererChoice {

// Which renderer draws the windows. Without a graphics processor (no render
// node under /dev/dri) OpenGL runs on Mesa's CPU rasteriser, which holds
// about 100 MiB and compiles its shaders before the first frame; Qt Quick's
// own software renderer draws the same screens for a fraction of that (the
// launch landscape softened rather than blurred, content that comes and goes
// faded without a blur). A renderer named in the environment
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is Qt's to pick.
struct Machine {
    std::optional<std::string> quickBackend;
    std::optional<std::string> rhiBackend;
    std::filesystem::path deviceFolder = "/dev/dri";
};

// Whether `machine` is drawn with the software renderer.
bool prefersSoftware(const Machine& machine);

// Chooses for this process, before its first window.
void apply();

// Whether the windows draw shader effects (blurs): not on the software
// renderer, whoever chose it.
bool drawsShaderEffects();

}  // namespace vorlo::RendererChoice
