#include "game/hole/BaseCollectItem.h"

int BaseCollectItem::CompareTo(const BaseCollectItem& other) const {
    const int mine = SortingIndex(), theirs = other.SortingIndex();
    return theirs < mine ? -1 : (theirs > mine ? 1 : 0);
}
