/*
 * Registers the asset type from which MoneyItem takes its values.
 */
#include "game/hole/MoneyItemData.h"

ENGINE_REGISTER_TYPE(MoneyItemData)
