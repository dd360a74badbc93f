/*
 * Arranges units in a near-square block of rows, centred on the start point in x and extending
 * towards negative z.
 */
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/battle/Unit.h"
#include "game/data/GameSetting.h"

void BattleGrid::PlaceUnits(const std::vector<Unit*>& units, const engine::Vector3& start) const {
    const int n = static_cast<int>(units.size());
    // Nearest integer to sqrt(n), halves away from zero (never met: sqrt of an integer).
    int columns = std::min(MaxWidth, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
    // At least one column, so an empty list gives no negative width and the divisions by columns
    // below stay defined.
    columns = std::max(1, std::min(columns, n));
    const float width = spacingX * static_cast<float>(columns - 1);
    std::ostringstream line;
    line << "xWidth: " << width;
    engine::Debug::Log(line.str());
    const engine::Vector3 right(1, 0, 0), back(0, 0, -1);
    for (int i = 0; i < n; ++i) {
        // Seven units, if MaxWidth allows, get three columns (sqrt is about 2.65). Unit 4 lands in
        // column 1 of row 1, centred and one spacingZ back; unit 6 starts the last row at the left
        // edge.
        const engine::Vector3 p = start + right * (spacingX * static_cast<float>(i % columns) - width / 2) +
                                  back * (spacingZ * static_cast<float>(i / columns));
        units[i]->transform()->setPosition(p);
    }
}

void BattleGrid::Place(const std::vector<Unit*>& units, const engine::Vector3& start) {
    GameSetting::Instance()->BattleGrid.PlaceUnits(units, start);
}
