/*
 * Tests, tidies and splits plane outlines, calculating in double precision although the points are
 * stored as floats. The longest path is decomposeConvex: it cleans the outline, refuses one that
 * crosses itself or has no area, turns it counter-clockwise, cuts it into triangles and merges
 * those into larger convex pieces. The order matters, because isSimple rejects the zero-length
 * edges that clean removes, and the ear test reads a positive cross product as a convex corner. No
 * state is kept between calls.
 */
#include "engine/physics/polygon.h"

#include <algorithm>
#include <cmath>

namespace engine::polygon {
namespace {

struct D2 {
  double x, y;
};
D2 d(Vec2 v) { return {v.x, v.y}; }
double cross(D2 o, D2 a, D2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Scale of the outline, so tolerances follow the units the caller works in.
double extent(std::span<const Vec2> pts) {
  // Measures the largest absolute coordinate, so distance from the origin counts as well as size:
  // a square from 1000 to 1010 gives 1010, not 10.
  double m = 0;
  for (auto p : pts) m = std::max({m, std::fabs(double(p.x)), std::fabs(double(p.y))});
  // When every coordinate is zero, 1 keeps the tolerances derived from this above zero.
  return m > 0 ? m : 1;
}

bool onSegment(D2 a, D2 b, D2 p, double tol) {
  double len = std::hypot(b.x - a.x, b.y - a.y);
  // The cross product equals the distance of p from the line times len, so this compares that
  // distance with tol. The range check that follows limits the line to the segment.
  if (std::fabs(cross(a, b, p)) > tol * std::max(len, 1e-12)) return false;
  return p.x >= std::min(a.x, b.x) - tol && p.x <= std::max(a.x, b.x) + tol && p.y >= std::min(a.y, b.y) - tol &&
         p.y <= std::max(a.y, b.y) + tol;
}

int sign(double v, double tol) { return v > tol ? 1 : (v < -tol ? -1 : 0); }

// Closed segments ab and cd share at least one point.
bool segmentsMeet(D2 a, D2 b, D2 c, D2 e, double tol) {
  // The longer segment turns the distance tolerance into one for cross products, which grow with
  // length.
  double scale = std::max({std::hypot(b.x - a.x, b.y - a.y), std::hypot(e.x - c.x, e.y - c.y), 1e-12});
  int d1 = sign(cross(a, b, c), tol * scale), d2 = sign(cross(a, b, e), tol * scale);
  int d3 = sign(cross(c, e, a), tol * scale), d4 = sign(cross(c, e, b), tol * scale);
  // Each segment has its ends strictly on both sides of the other, a true crossing. Touching and
  // overlapping give a zero sign and are settled by the onSegment tests.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && onSegment(a, b, c, tol)) || (d2 == 0 && onSegment(a, b, e, tol)) ||
         (d3 == 0 && onSegment(c, e, a, tol)) || (d4 == 0 && onSegment(c, e, b, tol));
}

bool convexIndices(const std::vector<Vec2>& pts, const std::vector<int>& idx, double tol) {
  size_t n = idx.size();
  for (size_t i = 0; i < n; ++i) {
    D2 o = d(pts[idx[i]]), a = d(pts[idx[(i + 1) % n]]), b = d(pts[idx[(i + 2) % n]]);
    // Expects counter-clockwise corners. Straight ones pass, since a merge can leave them behind.
    if (cross(o, a, b) < -tol) return false;
  }
  return true;
}

// Corners that are not on the straight line through their neighbours.
size_t cornerCount(const std::vector<Vec2>& pts, const std::vector<int>& idx, double tol) {
  size_t n = idx.size(), count = 0;
  for (size_t i = 0; i < n; ++i) {
    D2 p = d(pts[idx[(i + n - 1) % n]]), c = d(pts[idx[i]]), q = d(pts[idx[(i + 1) % n]]);
    // Straight corners do not count towards the limit because decomposeConvex removes them from
    // the finished piece.
    if (std::fabs(cross(p, c, q)) > tol) ++count;
  }
  return count;
}

bool pointInTriangle(D2 a, D2 b, D2 c, D2 p, double tol) {
  // Holds for a counter-clockwise triangle only. Points on its border count as inside, so an ear
  // whose border touches another corner is not cut.
  return cross(a, b, p) >= -tol && cross(b, c, p) >= -tol && cross(c, a, p) >= -tol;
}

}  // namespace

float signedArea2(std::span<const Vec2> pts) {
  double s = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % n];
    // Shoelace sum: the unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, twice its
    // area.
    s += double(a.x) * b.y - double(b.x) * a.y;
  }
  return static_cast<float>(s);
}

bool contains(std::span<const Vec2> pts, Vec2 point) {
  size_t n = pts.size();
  if (n < 3) return false;
  double tol = extent(pts) * 1e-7;
  D2 p = d(point);
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    D2 a = d(pts[i]), b = d(pts[j]);
    if (onSegment(a, b, p, tol)) return true;
    // One strict and one non-strict side make a corner at exactly p's height count once where the
    // outline passes through that height. Horizontal edges are skipped, so the division below
    // never has a zero divisor.
    if ((a.y > p.y) != (b.y > p.y)) {
      double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

bool isConvex(std::span<const Vec2> pts) {
  size_t n = pts.size();
  if (n < 3) return false;
  // Cross products are areas, so the tolerance takes the square of the extent.
  double tol = extent(pts) * extent(pts) * 1e-9;
  int turn = 0;
  for (size_t i = 0; i < n; ++i) {
    int s = sign(cross(d(pts[i]), d(pts[(i + 1) % n]), d(pts[(i + 2) % n])), tol);
    if (s == 0) continue;
    if (turn == 0) turn = s;
    else if (s != turn) return false;
  }
  // A star drawn with one turning direction still winds more than once; a convex outline is simple.
  return turn != 0 && isSimple(pts);
}

bool isSimple(std::span<const Vec2> pts) {
  size_t n = pts.size();
  if (n < 3) return false;
  double tol = extent(pts) * 1e-7;
  for (size_t i = 0; i < n; ++i) {
    D2 a = d(pts[i]), b = d(pts[(i + 1) % n]);
    if (std::hypot(b.x - a.x, b.y - a.y) <= tol) return false;
    for (size_t j = i + 1; j < n; ++j) {
      // The last edge also adjoins the first, where the shared corner is a instead of b.
      bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
      D2 c = d(pts[j]), e = d(pts[(j + 1) % n]);
      if (neighbours) {
        // Neighbours share one corner; they must not fold back over each other.
        D2 shared = j == i + 1 ? b : a;
        D2 far1 = j == i + 1 ? a : b;
        D2 far2 = j == i + 1 ? e : c;
        double len = std::hypot(far1.x - shared.x, far1.y - shared.y) * std::hypot(far2.x - shared.x, far2.y - shared.y);
        bool collinear = std::fabs(cross(shared, far1, far2)) <= 1e-9 * len;
        bool sameSide = (far1.x - shared.x) * (far2.x - shared.x) + (far1.y - shared.y) * (far2.y - shared.y) > 0;
        // For (0,0), (10,0), (5,0) the shared corner is (10,0) and the dot product is -10 * -5 =
        // 50, so the second edge runs back over the first and the outline is refused.
        if (collinear && sameSide) return false;
        continue;
      }
      if (segmentsMeet(a, b, c, e, tol)) return false;
    }
  }
  return true;
}

std::vector<Vec2> clean(std::span<const Vec2> input, float weld) {
  std::vector<Vec2> pts(input.begin(), input.end());
  // Removing a corner gives its neighbours a new line, including ones already passed, so passes
  // repeat until one removes nothing.
  bool changed = true;
  while (changed && pts.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      size_t n = pts.size();
      D2 p = d(pts[(i + n - 1) % n]), c = d(pts[i]), q = d(pts[(i + 1) % n]);
      double lp = std::hypot(c.x - p.x, c.y - p.y), lq = std::hypot(q.x - c.x, q.y - c.y);
      // Dividing the cross product by both lengths gives the sine of the turn, so the straightness
      // test does not depend on size. It also removes the tip of a spike that folds back on
      // itself.
      if (lp <= weld || std::fabs(cross(p, c, q)) <= 1e-9 * std::max(lp * lq, 1e-30)) {
        pts.erase(pts.begin() + static_cast<long>(i));
        changed = true;
        // Looks at the same slot again, which now holds the next corner. At i = 0 the unsigned
        // value wraps and the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
  if (pts.size() < 3) pts.clear();
  return pts;
}

std::vector<std::vector<Vec2>> decomposeConvex(std::span<const Vec2> input, size_t maxCorners) {
  if (maxCorners < 3) throw PolygonError("a convex piece needs at least 3 corners");
  if (input.size() < 3) throw PolygonError("polygon has " + std::to_string(input.size()) + " points, needs at least 3");
  std::vector<Vec2> pts = clean(input);
  const char* flat = "polygon has no area (its points are repeated or on one line)";
  if (pts.size() < 3) throw PolygonError(flat);
  if (!isSimple(pts)) throw PolygonError("polygon edges cross each other; the outline must not intersect itself");
  if (area(pts) <= extent(input) * extent(input) * 1e-9) throw PolygonError(flat);
  if (signedArea2(pts) < 0) std::reverse(pts.begin(), pts.end());

  double scale = extent(pts);
  double tol = scale * scale * 1e-9;
  if (pts.size() <= maxCorners && isConvex(pts)) return {pts};

  // Ear clipping into triangles.
  std::vector<std::vector<int>> pieces;
  std::vector<int> ring(pts.size());
  // The ring and the pieces hold indices into pts, so the merge recognises a shared corner by an
  // equal index instead of comparing coordinates.
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
  while (ring.size() > 3) {
    bool clipped = false;
    size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      int ip = ring[(i + n - 1) % n], ic = ring[i], in = ring[(i + 1) % n];
      D2 a = d(pts[ip]), b = d(pts[ic]), c = d(pts[in]);
      if (cross(a, b, c) <= tol) continue;  // reflex or flat corner
      bool empty = true;
      for (int k : ring) {
        if (k == ip || k == ic || k == in) continue;
        // Another corner in the triangle means the cut could take in area outside the outline.
        if (pointInTriangle(a, b, c, d(pts[k]), tol)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      pieces.push_back({ip, ic, in});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      // The ring has shrunk, so n and the neighbours are stale and the search starts again.
      break;
    }
    // Without this throw, a ring in which no corner qualifies within the tolerance would loop
    // forever.
    if (!clipped) throw PolygonError("polygon could not be split into convex pieces");
  }
  pieces.push_back(ring);

  // Merge neighbouring pieces across their shared edge while the result stays convex and small enough.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        auto& A = pieces[i];
        auto& B = pieces[j];
        for (size_t ai = 0; ai < A.size() && !merged; ++ai) {
          int a = A[ai], b = A[(ai + 1) % A.size()];
          auto it = std::find(B.begin(), B.end(), b);
          if (it == B.end()) continue;
          size_t bi = static_cast<size_t>(it - B.begin());
          // Both pieces run counter-clockwise, so the edge a to b in A must appear as b to a in B.
          if (B[(bi + 1) % B.size()] != a) continue;
          std::vector<int> m;
          // With A = {0,1,2} and B = {0,2,3} the shared edge has a = 2 and b = 0. A contributes 0,
          // 1, 2 and B adds 3, giving {0,1,2,3} with each shared corner once.
          for (size_t k = 0; k < A.size(); ++k) m.push_back(A[(ai + 1 + k) % A.size()]);  // b ... a
          for (size_t k = 2; k < B.size(); ++k) m.push_back(B[(bi + k) % B.size()]);      // after a, before b
          if (!convexIndices(pts, m, tol) || cornerCount(pts, m, tol) > maxCorners) continue;
          A = std::move(m);
          // Since j is greater than i, A keeps its place. B is no longer valid, and setting merged
          // ends all three loops before it is used again.
          pieces.erase(pieces.begin() + static_cast<long>(j));
          merged = true;
        }
      }
    }
  }

  std::vector<std::vector<Vec2>> out;
  out.reserve(pieces.size());
  for (auto& p : pieces) {
    std::vector<Vec2> v;
    for (int k : p) v.push_back(pts[k]);
    out.push_back(clean(v));
  }
  return out;
}

}  // namespace engine::polygon
