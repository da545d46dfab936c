#pragma once
// A button's way to another scene of the scene list: its Load operation asks for the named scene.
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Loads a scene of the scene list when its Load operation is called (names outside the list are refused).
class SceneSwitch final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "SceneSwitch";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<SceneSwitch>& f);

    std::string scene;  ///< a name of the scene list ("b1")

    /// Ask for the scene at the end of the frame.
    void Load();
};

}  // namespace sidearm
