// The action chains a figure plays over and over (a hop, a walk, a hit flash), built once and run
// again instead of being built anew each time, so a busy battlefield allocates nothing per frame.
// A chain that runs itself again from its own last call-back is still running at that moment, so
// a few are kept and one that is idle is handed out.
#pragma once

#include <array>
#include <cstddef>

// `Chain` holds the chain in `action` (a RefPtr to an action) and whatever parts of it the figure
// sets again before each run.
template <class Chain, std::size_t Kept = 2> class KeptChains {
public:
    // A kept chain that is not running; else one made by `make()` and kept in place of an empty
    // or, when every chain is running, of the oldest (the action manager keeps that one alive until
    // it ends). Its `action` is null when `make()` failed.
    template <class Make> Chain& idleOr(Make make)
    {
        for (Chain& chain : m_chains) {
            if (chain.action && !chain.action->getTarget()) {
                return chain;
            }
        }
        for (Chain& chain : m_chains) {
            if (!chain.action) {
                chain = make();
                return chain;
            }
        }
        Chain& replaced = m_chains[m_next];
        m_next = (m_next + 1) % Kept;
        replaced = make();
        return replaced;
    }

    // Forgets every kept chain (one that is running goes on).
    void clear() { m_chains = {}; }

private:
    std::array<Chain, Kept> m_chains{};
    std::size_t m_next = 0;
};
