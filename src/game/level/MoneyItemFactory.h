#pragma once
// Builds money items from the scene's list of templates, by the MoneyItem.ID on each.
#include <map>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

class MoneyItem;

class MoneyItemFactory : public engine::Component {
    ENGINE_COMPONENT(MoneyItemFactory)
public:
    std::vector<engine::PrefabRef> templates;
    std::map<std::string, engine::PrefabRef> moneyObjectDic;

    // Registers every template under its MoneyItem's ID. Throws for a duplicate ID or a
    // template without a MoneyItem on its root. Called first when the game controller starts.
    void Init();
    // A new copy at the scene root; an unregistered id is a missing-key error.
    MoneyItem* Create(const std::string& id);

    static void Reflect(engine::TypeBuilder<MoneyItemFactory>& t) {
        t.Field("templates", &MoneyItemFactory::templates);
    }
};
