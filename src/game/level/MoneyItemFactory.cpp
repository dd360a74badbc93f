/*
 * Indexes the money-item templates by the ID found on a throwaway copy of each, then clones the
 * matching template on request. Init fills the dictionary that Create searches, so until Init has
 * run Create throws for whatever id it is given.
 */
#include "game/level/MoneyItemFactory.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/hole/MoneyItem.h"

ENGINE_REGISTER_TYPE(MoneyItemFactory)

void MoneyItemFactory::Init() {
    // Each template is built once under an inactive holder, so nothing in it wakes, just to
    // read its ID.
    engine::World& world = engine::World::Get();
    engine::GameObject* holder = world.CreateGameObject("MoneyItemTemplates");
    holder->SetActive(false);
    try {
        for (const engine::PrefabRef& t : templates) {
            engine::GameObject* copy = t.Instantiate(holder->transform());
            MoneyItem* item = copy->GetComponent<MoneyItem>();
            if (!item)
                throw std::runtime_error(t.path() + ": a money-item template needs a MoneyItem on its root");
            // Taken as a string copy, because the component it comes from is destroyed with the
            // template copy on the next line.
            const std::string id = item->ID;
            world.DestroyImmediate(copy);
            if (moneyObjectDic.count(id))
                throw std::invalid_argument("An item with the same key has already been added. Key: " + id);
            moneyObjectDic.emplace(id, t);
        }
    } catch (...) {
        // A throw from inside the loop can leave a copy under the holder; destroying the holder
        // takes it along before the error goes on to the caller.
        world.DestroyImmediate(holder);
        throw;
    }
    world.DestroyImmediate(holder);
}

MoneyItem* MoneyItemFactory::Create(const std::string& id) {
    auto it = moneyObjectDic.find(id);
    if (it == moneyObjectDic.end())
        throw std::out_of_range("The given key '" + id + "' was not present in the dictionary.");
    return it->second.Instantiate()->GetComponent<MoneyItem>();
}
