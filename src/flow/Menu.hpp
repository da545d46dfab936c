#pragma once
// The main menu: the level select, the coin display, the paid start through the continue panel,
// free and rewarded coins, quitting.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Button;
class RewardedAds;
class Text;

/// Runs the menu scene; its level buttons are the direct children of `buttons`, level 1 first.
class Menu final : public Component {
public:
    static constexpr const char* kName = "Menu";
    static void fields(Fields<Menu>& f);

    /// What starting a level through the continue panel costs.
    static constexpr std::int32_t kStartPrice = 50;
    /// What FakeCoin gives.
    static constexpr std::int32_t kFreeCoins = 100;
    /// Scale and colour of the highlighted (next) level's button.
    static constexpr float kHighlightScale = 1.3f;

    // Fields in declaration order.
    std::string bname;             ///< run time: name of the level button last pressed
    std::int32_t cointp = 0;       ///< run time: cached coin balance, refreshed every frame
    Ref<Text> coinText;            ///< the coin display
    Ref<Object> CntCanvas;         ///< the continue panel
    Ref<Object> shopCanvas;        ///< the shop panel, opened when the continue panel's payment fails
    std::int32_t bwin = 0;         ///< run time: cached "bwin", clamped to 0..20
    Ref<Object> buttons;           ///< the container of the level buttons
    std::vector<Ref<Button>> btn;  ///< run time: the level buttons in child order (none where a child has no button)
    Ref<RewardedAds> ra;           ///< asked to show a rewarded advert by WatchAds
    Ref<Text> notice;              ///< a line that says why a press did not do what was asked, shown for a while
    Ref<Button> payButton;         ///< the continue panel's pay button, shown unavailable while coins are short

    /// Seconds a notice stays up.
    static constexpr float kNoticeSeconds = 3;

    /// Collects the level buttons and opens them.
    void onStart() override;
    /// Coin display.
    void onUpdate() override;

    /// Opens level buttons 1 to "bwin" + 1 and highlights the next level to play.
    void ButtonsCheck();
    /// The menu starts over.
    void Play();
    /// Starts the highlighted (next) level as its own button would (the last level once all are won).
    void PlayNext();
    /// Ends the application.
    void Quit();
    /// Remembers the pressed level button and opens the continue panel.
    void LoadScene();
    /// Pays 50 coins and starts the remembered level, or opens the shop when coins are short.
    void Continue();
    /// Starts the pressed level free of charge.
    void FirstScene();
    /// 100 free coins.
    void FakeCoin();
    /// Shows a rewarded advert; in the menu it pays 100 coins.
    void WatchAds();
    /// A press on a locked level's button: says which level opens it.
    void Locked();
    /// Shows a notice for kNoticeSeconds.
    void say(const std::string& line);

    /// Refuses a file whose level buttons are not named "1", "2", ... in their container's order:
    /// a button's name is the level it starts, and its place the level it stands for.
    static std::optional<LoadProblem> checkLevelButtons(const LoadView& view);

    /// The scene of a level button's name when it is a level of the catalogue and the scene list ("7" gives "b7"), else "".
    std::string levelSceneOf(const std::string& buttonName) const;

private:
    // The name of the selected element, or "" when nothing is selected.
    std::string selectedName() const;
    // Marks a locked level's button with a padlock, and has its presses say why it is locked.
    void lock(Button& button);
};

}  // namespace sidearm
