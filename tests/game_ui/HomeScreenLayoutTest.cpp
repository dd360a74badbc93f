// The shipped home screen's layout, measured as laid out on the reference screen.
#include <string>

#include "HomeScreenTest.h"

using namespace engine;

namespace {

class HomeScreenLayoutTest : public HomeScreenTest {
protected:
    engine::Rect ScreenRect(const std::string& path) const {
        Vector3 c[4];
        Rect(path)->GetWorldCorners(c);
        return engine::Rect::MinMax(Vector2(c[0]), Vector2(c[2]));
    }
};

// Each upgrade card stacks its title, picture, caption, level and price from top to bottom;
// rows that touch read as one (the caption ran into the picture once).
TEST_F(HomeScreenLayoutTest, UpgradeCardRowsStackInsideTheCardWithoutTouching) {
    const char* rows[] = {"Title", "IconBack", "Info", "Level", "PriceButton"};
    for (const char* card : {"SizeUpgrade", "TimeUpgrade", "XpUpgrade"}) {
        const std::string base = "Home/Bottom/" + std::string(card) + "/";
        const engine::Rect outer = ScreenRect("Home/Bottom/" + std::string(card));
        float above = outer.yMax();
        for (const char* row : rows) {
            SCOPED_TRACE(base + row);
            const engine::Rect r = ScreenRect(base + row);
            EXPECT_LT(r.yMax(), above) << "overlaps or touches the row above";
            EXPECT_GE(r.xMin(), outer.xMin());
            EXPECT_LE(r.xMax(), outer.xMax());
            above = r.yMin();
        }
        EXPECT_GT(above, outer.yMin()) << base << "PriceButton leaves the card";
    }
}

}  // namespace
