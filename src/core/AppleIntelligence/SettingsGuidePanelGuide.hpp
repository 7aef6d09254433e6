#pragma once

namespace vorlo {

// The step in System Settings the guide panel walks the user through.
enum class SettingsGuidePanelGuide { installProfile, removeProfile };

}  // namespace vorlo
