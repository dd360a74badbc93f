#pragma once
// Merges the meshes under a root into a few: a map's scenery is hundreds of renderers that
// never move, and each one costs a drawer a walk and an instance. Everything under the root
// must stay put from then on; call it once, when the root starts. Merged by region, so a
// view still culls what it does not see, and by what a drawer tells apart (lit or not,
// faces, layer). Only where something draws (GraphicsSystem::batchMesh is set): headless
// it does nothing and makes no objects.
namespace engine {

class GameObject;

struct StaticBatch {
    // Returns how many renderers it took in; `cellSize` is the region's side on x and z.
    static int Merge(GameObject& root, float cellSize = 24);
};

}  // namespace engine
