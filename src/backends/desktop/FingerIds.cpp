/*
 * Maps SDL's finger ids to small touch ids, held from Press until Release or Clear.
 */
#include "backends/desktop/FingerIds.h"

#include <set>

int FingerIds::Press(int64_t sdlFinger, bool mouseHeld) {
    // A repeated press keeps the id the finger already has.
    if (auto known = Find(sdlFinger))
        return *known;
    std::set<int> taken;
    for (auto& [finger, id] : ids)
        taken.insert(id);
    if (mouseHeld)
        taken.insert(0);
    // With 0 and 2 taken, the new finger gets 1.
    int id = 0;
    while (taken.contains(id))
        ++id;
    ids[sdlFinger] = id;
    return id;
}

std::optional<int> FingerIds::Find(int64_t sdlFinger) const {
    auto found = ids.find(sdlFinger);
    return found == ids.end() ? std::nullopt : std::optional<int>(found->second);
}

std::optional<int> FingerIds::Release(int64_t sdlFinger) {
    auto id = Find(sdlFinger);
    ids.erase(sdlFinger);
    return id;
}
