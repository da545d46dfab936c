#pragma once
// The count at the start of a level: whole seconds left, then "GO!", then the object removes itself.
// It only displays; nothing waits for it.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Text;

/// Counts CountdownFrom seconds of the level clock down in CountdownText.
class Countdown final : public Component {
public:
    static constexpr const char* kName = "Countdown";
    static void fields(Fields<Countdown>& f);

    // Fields in declaration order.
    float CountdownFrom = 0;  ///< seconds, counted from the level's load
    Ref<Text> CountdownText;  ///< the text that shows the count

    /// Reports a missing text.
    void onStart() override;
    /// Shows what is left and removes the object once the time is over.
    void onUpdate() override;

    /// Removes the countdown's object with its children.
    void TimeUp();

    /// What the text shows with that many seconds left: the nearest whole number (halves away
    /// from zero), or "GO!" below 1.
    static std::string label(double remaining);

private:
    bool gone_ = false;
};

}  // namespace sidearm
