#pragma once
// A character that shows the experience the player earns on it (a floating label over its head). The
// player's monster shows it on every hit of its damage zone; the character itself sits above combat.

class IAddExpLabel {
public:
    virtual ~IAddExpLabel() = default;
    /// Shows the label unless it is already flying.
    virtual void ShowAddExpUI() = 0;
};
