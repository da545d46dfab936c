#pragma once
// What the folders below the level flow ask of the level's controller. The game master implements it;
// an enemy, a gold box, the soldier or the rewarded advert finds it on the game master's object as this
// interface, so none of them includes the level flow and the folders depend one way.
namespace sidearm {

/// The level's controller as the pieces of a level see it.
class LevelFlow {
public:
    virtual ~LevelFlow() = default;

    /// Credit coins to the balance and the store (a kill, an opened gold box).
    virtual void CoinAdd(int coins) = 0;
    /// The soldier reached the finish: raise "bwin" to the active level when that is higher.
    virtual void recordWin() = 0;
    /// A continue was earned: hide the panel offered at death.
    virtual void hideLosePanel() = 0;
};

}  // namespace sidearm
