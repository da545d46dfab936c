#pragma once
// Operations a scene asks for by itself, without a press: its bindings run on the first frame,
// or a delay of game time later (a level loading its interstitial as it starts, say).
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Calls its bindings once, delay seconds of game time after its first frame.
class SceneEvents final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "SceneEvents";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<SceneEvents>& f);

    float delay = 0;             ///< seconds of game time after the first frame
    std::vector<Binding> calls;  ///< called in order

    void onStart() override;
};

}  // namespace sidearm
