#pragma once
// The inside of the hole as its MeshFilter draws it: an open tube of diameter 1 from y = 0 down
// to -depth, faces turned inward, closed by a floor facing up. Its corners line up with the
// ground's opening (the first straight ahead, +z). With the gradient material the rim takes
// the top colour and the depth the bottom one.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

class HoleRimMesh : public engine::Component {
    ENGINE_COMPONENT(HoleRimMesh)
public:
    int segments = 10;   // as many as the opening's corners
    float depth = 1.5f;  // local units

    static void Reflect(engine::TypeBuilder<HoleRimMesh>& t) {
        t.Field("segments", &HoleRimMesh::segments).Field("depth", &HoleRimMesh::depth);
    }
    // Throws for fewer than 3 segments or a depth that is not positive.
    void Awake() override;
};
