/*
 * Tests a quadtree that sorts items by position on the ground plane and finds those within a
 * radius. A node takes four items before it splits, and queries look only at leaves, so the
 * results depend on when an item was inserted. The trees work with pointers to items that each
 * test owns, and most expected results are lists of names in the order the tree returns them.
 */
#include <deque>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/graphics/Renderer.h"
#include "framework/QuadTree/ArmyTreeNode.h"
#include "framework/QuadTree/QuadTree.h"

using engine::Vector3;
using namespace Tavo::QuadTree;

namespace {

struct Item : IQuadTreePosition {
    Item(std::string n, Vector3 p) : name(std::move(n)), p(p) {}
    Vector3 Position() const override { return p; }
    std::string name;
    Vector3 p;
};

std::vector<std::string> Names(const std::vector<Item*>& v) {
    std::vector<std::string> out;
    for (Item* i : v) out.push_back(i->name);
    return out;
}

// A 16 x 16 region centred on the origin: quadrant centres at (+-4, 0, +-4).
QuadTree<Item> MakeTree() {
    // The height of 5 is there to be dropped: the region is flattened to y = 0, as the first test
    // checks.
    return QuadTree<Item>(Bounds(Vector3(0), Vector3(16, 5, 16)));
}

TEST(QuadTree, FifthItemSplitsTheRootAndOnlyLeavesAreQueried) {
    auto tree = MakeTree();
    EXPECT_EQ(tree.Region().size.y, 0.0f);
    // a to d fill the root and e forces the split. The four stay in the root, which is no longer a
    // leaf, and only e moves down to the north-east.
    std::deque<Item> items{
        {"a", {-1, 0, 1}}, {"b", {1, 0, 1}}, {"c", {-1, 0, -1}}, {"d", {1, 0, -1}}, {"e", {5, 0, 5}}};
    for (auto& i : items) EXPECT_TRUE(tree.Insert(&i));
    ASSERT_FALSE(tree.IsLeaf());
    EXPECT_EQ(Names(tree.Items()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Names(tree.NorthEast()->Items()), (std::vector<std::string>{"e"}));

    std::vector<Item*> found;
    // Radius 20 reaches beyond the region's corners, about 11.3 away, so distance excludes nothing
    // here.
    tree.GetDataInRadius(Vector3(0), 20, found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"e"}));  // the root's four are not seen

    // After a clear and a refill every item sits in a leaf.
    tree.Clear();
    found.clear();
    tree.GetDataInRadius(Vector3(0), 20, found);
    EXPECT_TRUE(found.empty());
    for (auto& i : items) EXPECT_TRUE(tree.Insert(&i));
    tree.GetDataInRadius(Vector3(0), 20, found);
    // Quadrants answer north-east, north-west, south-east, south-west.
    EXPECT_EQ(Names(found), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
}

TEST(QuadTree, BoundaryItemsGoToTheFirstQuadrantThatHoldsThem) {
    struct Case {
        Vector3 p;
        const char* quadrant;
    };
    // An item on a shared edge fits several quadrants and goes into the first one tried. The cases
    // pin down NW before NE, NE before SE and SW before SE, which is not the order in which
    // queries answer.
    const Case cases[] = {
        {{0, 0, 0}, "NW"},   // on every inner edge
        {{4, 0, 0}, "NE"},   // between NE and SE
        {{0, 0, -4}, "SW"},  // between SW and SE
        {{8, 0, -8}, "SE"},  // the region's own corner
        {{-8, 0, 8}, "NW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quadrant);
        auto tree = MakeTree();
        // Four fillers take up the root, so the probe is the fifth item, causes the split and is
        // alone in its quadrant.
        std::deque<Item> filler(4, Item("f", Vector3(1, 0, 1)));
        for (auto& f : filler) tree.Insert(&f);
        Item probe("p", c.p);
        ASSERT_TRUE(tree.Insert(&probe));
        std::string where = !tree.NorthWest()->Items().empty()   ? "NW"
                            : !tree.NorthEast()->Items().empty() ? "NE"
                            : !tree.SouthWest()->Items().empty() ? "SW"
                                                                 : "SE";
        EXPECT_EQ(where, c.quadrant);
    }
}

TEST(QuadTree, RejectsItemsOffThePlaneOrOutsideTheRegion) {
    auto tree = MakeTree();
    // Height must be exactly 0, so even 0.01 is refused. The region's edges belong to it: 8 is
    // accepted, 8.01 is not.
    Item above("above", {1, 0.01f, 1}), outside("outside", {8.01f, 0, 0}), edge("edge", {8, 0, 8});
    EXPECT_FALSE(tree.Insert(&above));
    EXPECT_FALSE(tree.Insert(&outside));
    EXPECT_TRUE(tree.Insert(&edge));
}

TEST(QuadTree, RadiusIsStrict) {
    auto tree = MakeTree();
    // The distances from the origin are 3, 2.999 and about 3.54. The last has both coordinates
    // below 3, so a mere box test would let it in.
    Item at("at", {3, 0, 0}), inside("inside", {0, 0, 2.999f}), diagonal("diagonal", {2.5f, 0, 2.5f});
    for (Item* i : {&at, &inside, &diagonal}) tree.Insert(i);
    std::vector<Item*> found;
    tree.GetDataInRadius(Vector3(0), 3, found);
    // Exactly at the radius is out; inside the square but beyond the circle is out.
    EXPECT_EQ(Names(found), (std::vector<std::string>{"inside"}));
}

class ArmyTreeNodeTest : public testing_support::WorldTest {};

TEST_F(ArmyTreeNodeTest, FollowsItsTransformAndTintsItsOwnMaterial) {
    QuadTree<ArmyTreeNode> tree(Bounds(Vector3(0), Vector3(16, 0, 16)));
    engine::GameObject* go = Create("Soldier");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    ArmyTreeNode node(go->transform(), renderer);
    // Moved after the node was made, so the tree must read the transform at insertion. From (2, 0,
    // -3) the query centre is 1 away; from the starting position at the origin it would be about
    // 2.83, outside the radius.
    go->transform()->setPosition({2, 0, -3});
    ASSERT_TRUE(tree.Insert(&node));
    std::vector<ArmyTreeNode*> found;
    tree.GetDataInRadius({2, 0, -2}, 1.5f, found);
    ASSERT_EQ(found.size(), 1u);

    node.SetColor(engine::Color::Red());
    EXPECT_EQ(renderer->material()->color, engine::Color::Red());
    // The shared default material must keep its colour, or tinting one soldier would tint
    // everything else drawn with it.
    EXPECT_NE(engine::Material::Default()->color, engine::Color::Red());
}

}  // namespace
