#include <cstdio>

#include "engine/core/World.h"

int main() {
    engine::World world;
    world.RunFrames(1);
    std::puts("sinkhole");
    return 0;
}
