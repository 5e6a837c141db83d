#include "engine/physics/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

using Outline = std::vector<Vec2>;

// An L: the square (0,0)-(20,20) without its upper right quarter. Counter-clockwise.
const Outline kL{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};

Outline reversed(Outline o) { return {o.rbegin(), o.rend()}; }

Outline regular(int corners, float radius) {
  Outline o;
  for (int i = 0; i < corners; ++i) {
    float a = 2 * 3.14159265f * float(i) / float(corners);
    o.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return o;
}

// Five-pointed star, ten corners, five of them reflex.
Outline star() {
  Outline o;
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 == 0 ? 50.f : 20.f;
    float a = 3.14159265f / 2 + 3.14159265f * float(i) / 5;
    o.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return o;
}

TEST(Polygon, ContainsHandlesConcaveOutlinesEdgesAndWinding) {
  struct Case {
    Vec2 p;
    bool inside;
  } cases[] = {
      {{5, 5}, true},     // lower left quarter
      {{15, 5}, true},    // lower right
      {{5, 15}, true},    // upper left
      {{15, 15}, false},  // the cut-out quarter, inside the bounding box
      {{10, 15}, true},   // on the inner edge
      {{20, 5}, true},    // on the outer edge
      {{0, 0}, true},     // a corner
      {{-1, 5}, false},
      {{25, 5}, false},
      {{5, 21}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(polygon::contains(kL, c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(polygon::contains(reversed(kL), c.p), c.inside) << "clockwise " << c.p.x << "," << c.p.y;
  }
  EXPECT_FALSE(polygon::contains(Outline{{0, 0}, {1, 1}}, {0, 0}));
}

TEST(Polygon, AreaConvexityAndSimplicity) {
  EXPECT_FLOAT_EQ(polygon::signedArea2(kL), 600.f);
  EXPECT_FLOAT_EQ(polygon::signedArea2(reversed(kL)), -600.f);
  EXPECT_FLOAT_EQ(polygon::area(kL), 300.f);
  EXPECT_FALSE(polygon::isConvex(kL));
  EXPECT_TRUE(polygon::isConvex(regular(12, 10)));
  EXPECT_TRUE(polygon::isConvex(reversed(regular(5, 10))));
  EXPECT_TRUE(polygon::isSimple(kL));
  EXPECT_TRUE(polygon::isSimple(star()));
  Outline bowtie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  EXPECT_FALSE(polygon::isSimple(bowtie));
  // Edges that touch at a corner which is not shared by neighbours.
  Outline pinched{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}};
  EXPECT_FALSE(polygon::isSimple(pinched));
  // A pentagram drawn as five long strokes turns one way at every corner but is not convex.
  Outline pentagram;
  for (int i = 0; i < 5; ++i) {
    float a = 3.14159265f / 2 + 4 * 3.14159265f * float(i) / 5;
    pentagram.push_back({10 * std::cos(a), 10 * std::sin(a)});
  }
  EXPECT_FALSE(polygon::isConvex(pentagram));
}

TEST(Polygon, CleanDropsRepeatedAndCollinearCorners) {
  Outline noisy{{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10.00001f}};
  auto c = polygon::clean(noisy);
  EXPECT_EQ(c.size(), 4u);
  EXPECT_FLOAT_EQ(polygon::area(c), 100.f);
  EXPECT_TRUE(polygon::clean(Outline{{0, 0}, {1, 1}, {2, 2}}).empty());
}

// Every piece convex and small enough, the areas add up, and the pieces cover exactly the outline.
void expectExactCover(const Outline& outline, size_t maxCorners) {
  auto pieces = polygon::decomposeConvex(outline, maxCorners);
  ASSERT_FALSE(pieces.empty());
  float total = 0;
  for (const auto& p : pieces) {
    EXPECT_TRUE(polygon::isConvex(p));
    EXPECT_LE(p.size(), maxCorners);
    EXPECT_GT(polygon::signedArea2(p), 0) << "pieces are counter-clockwise";
    total += polygon::area(p);
  }
  EXPECT_NEAR(total, polygon::area(outline), polygon::area(outline) * 1e-4f);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (auto v : outline) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  // Sample off the grid of the corners so no sample sits on a shared edge.
  for (int i = 0; i <= 40; ++i) {
    for (int j = 0; j <= 40; ++j) {
      Vec2 p{minX + (maxX - minX) * (float(i) + 0.37f) / 41.f, minY + (maxY - minY) * (float(j) + 0.53f) / 41.f};
      bool inPiece = false;
      for (const auto& piece : pieces) inPiece = inPiece || polygon::contains(piece, p);
      EXPECT_EQ(inPiece, polygon::contains(outline, p)) << p.x << "," << p.y;
    }
  }
}

TEST(Polygon, DecomposeCoversConcaveAndLargeOutlines) {
  expectExactCover(kL, 8);
  expectExactCover(reversed(kL), 8);
  expectExactCover(star(), 8);
  expectExactCover(regular(20, 100), 8);
  expectExactCover(regular(20, 100), 3);
  // A comb: many reflex corners.
  Outline comb{{0, 0}, {70, 0}, {70, 30}, {60, 30}, {60, 10}, {50, 10}, {50, 30}, {40, 30},
               {40, 10}, {30, 10}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
  expectExactCover(comb, 8);
}

TEST(Polygon, DecomposeKeepsASmallConvexOutlineWhole) {
  auto pieces = polygon::decomposeConvex(reversed(regular(6, 10)));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].size(), 6u);
  EXPECT_GT(polygon::signedArea2(pieces[0]), 0);
  // The L needs exactly two convex pieces.
  EXPECT_EQ(polygon::decomposeConvex(kL).size(), 2u);
}

TEST(Polygon, DecomposeRefusesUnusableOutlinesWithAReason) {
  struct Case {
    Outline outline;
    const char* reason;
  } cases[] = {
      {{{0, 0}, {1, 0}}, "needs at least 3"},
      {{{0, 0}, {5, 5}, {10, 10}}, "no area"},
      {{{0, 0}, {0, 0}, {0, 0}, {1, 0}}, "no area"},
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, "cross"},
  };
  for (const auto& c : cases) {
    try {
      polygon::decomposeConvex(c.outline);
      ADD_FAILURE() << "accepted an outline that should be refused: " << c.reason;
    } catch (const PolygonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
