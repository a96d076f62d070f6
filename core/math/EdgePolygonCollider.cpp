/*
 * Builds the contact manifold of a two-sided edge and a convex polygon with a separating axis test
 * followed by clipping. The polygon is first brought into the edge's frame, then the edge normal
 * and the polygon's face normals are tried as axes, and a gap wider than the combined skins ends
 * the call with no points. The chosen axis supplies a reference face, the facing segment of the
 * other shape is clipped to its sides, and the clipped points near enough become contacts.
 */
#include "core/math/EdgePolygonCollider.h"

#include <cfloat>

namespace {

// For EdgeA the index is the side of the edge, 0 for front and 1 for back; for EdgeB it is the
// polygon's face.
struct Axis {
  enum Type { Unknown, EdgeA, EdgeB } type = Unknown;
  int32 index = 0;
  float separation = 0.0f;
};

// The side normals point outwards past v1 and v2, and clipping keeps what lies between the two
// side planes.
struct ReferenceFace {
  int32 i1 = 0, i2 = 0;
  b2Vec2 v1, v2, normal, sideNormal1, sideNormal2;
  float sideOffset1 = 0.0f, sideOffset2 = 0.0f;
};

}  // namespace

void CollideEdgeAndPolygonClassic(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                                  const b2PolygonShape* polygonB, const b2Transform& xfB) {
  // This has to come first, because the early returns below rely on it to report no contact.
  manifold->pointCount = 0;
  const b2Transform xf = b2MulT(xfA, xfB);
  const b2Vec2 centroidB = b2Mul(xf, polygonB->m_centroid);
  const b2Vec2 v1 = edgeA->m_vertex1;
  const b2Vec2 v2 = edgeA->m_vertex2;

  b2Vec2 edge1 = v2 - v1;
  edge1.Normalize();
  // The normal is the edge direction turned clockwise: an edge from (0, 0) to (1, 0) has the
  // normal (0, -1), so a centroid below it is in front.
  const b2Vec2 normal1(edge1.y, -edge1.x);
  const float offset1 = b2Dot(normal1, centroidB - v1);

  // Without neighbouring vertices the edge collides from either side; its normal limits are the
  // reversed normal of the side the polygon's centroid is on.
  const bool front = offset1 >= 0.0f;
  const b2Vec2 normal = front ? normal1 : -normal1;
  const b2Vec2 lowerLimit = -normal;
  const b2Vec2 upperLimit = -normal;

  const int32 count = polygonB->m_count;
  b2Vec2 vertices[b2_maxPolygonVertices];
  b2Vec2 normals[b2_maxPolygonVertices];
  for (int32 i = 0; i < count; ++i) {
    vertices[i] = b2Mul(xf, polygonB->m_vertices[i]);
    normals[i] = b2Mul(xf.q, polygonB->m_normals[i]);
  }
  // Each shape has a skin of b2_polygonRadius, so contact begins while the shapes themselves are
  // still apart.
  const float radius = 2.0f * b2_polygonRadius;

  Axis edgeAxis;
  edgeAxis.type = Axis::EdgeA;
  edgeAxis.index = front ? 0 : 1;
  edgeAxis.separation = FLT_MAX;
  for (int32 i = 0; i < count; ++i) {
    // The lowest vertex along the normal decides: heights of 0.5 and -0.1 give a separation of
    // -0.1, an overlap.
    float s = b2Dot(normal, vertices[i] - v1);
    if (s < edgeAxis.separation) edgeAxis.separation = s;
  }
  if (edgeAxis.separation > radius) return;

  Axis polygonAxis;
  polygonAxis.type = Axis::Unknown;
  polygonAxis.index = -1;
  polygonAxis.separation = -FLT_MAX;
  const b2Vec2 perp(-normal.y, normal.x);
  for (int32 i = 0; i < count; ++i) {
    b2Vec2 n = -normals[i];
    float s1 = b2Dot(n, vertices[i] - v1);
    float s2 = b2Dot(n, vertices[i] - v2);
    // With the face normal reversed, each product tells how far that end of the edge lies outside
    // the face, and the nearer end counts.
    float s = b2Min(s1, s2);
    if (s > radius) {
      polygonAxis.type = Axis::EdgeB;
      polygonAxis.index = i;
      polygonAxis.separation = s;
      // One axis with a gap is enough to rule out contact, so the other faces need no test.
      break;
    }
    if (b2Dot(n, perp) >= 0.0f) {
      if (b2Dot(n - upperLimit, normal) < -b2_angularSlop) continue;
    } else {
      if (b2Dot(n - lowerLimit, normal) < -b2_angularSlop) continue;
    }
    if (s > polygonAxis.separation) {
      polygonAxis.type = Axis::EdgeB;
      polygonAxis.index = i;
      polygonAxis.separation = s;
    }
  }
  if (polygonAxis.type != Axis::Unknown && polygonAxis.separation > radius) return;

  // Hysteresis: prefer the edge's axis unless the polygon's is clearly better.
  const float kRelativeTol = 0.98f;
  // For an edge separation of -0.01 the polygon's must exceed -0.0098 + 0.001 = -0.0088, so near
  // ties do not flip the reference face between steps.
  const float kAbsoluteTol = 0.001f;
  Axis primary;
  if (polygonAxis.type == Axis::Unknown)
    primary = edgeAxis;
  else if (polygonAxis.separation > kRelativeTol * edgeAxis.separation + kAbsoluteTol)
    primary = polygonAxis;
  else
    primary = edgeAxis;

  b2ClipVertex ie[2];
  ReferenceFace rf;
  if (primary.type == Axis::EdgeA) {
    manifold->type = b2Manifold::e_faceA;
    int32 bestIndex = 0;
    // The incident face is the one whose normal points most directly against the reference normal,
    // hence the smallest product.
    float bestValue = b2Dot(normal, normals[0]);
    for (int32 i = 1; i < count; ++i) {
      float value = b2Dot(normal, normals[i]);
      if (value < bestValue) {
        bestValue = value;
        bestIndex = i;
      }
    }
    int32 i1 = bestIndex;
    int32 i2 = i1 + 1 < count ? i1 + 1 : 0;
    ie[0].v = vertices[i1];
    // The ids name the pair of features that touch, which lets the solver match a contact with the
    // one from the previous step.
    ie[0].id.cf.indexA = 0;
    ie[0].id.cf.indexB = static_cast<uint8>(i1);
    ie[0].id.cf.typeA = b2ContactFeature::e_face;
    ie[0].id.cf.typeB = b2ContactFeature::e_vertex;
    ie[1].v = vertices[i2];
    ie[1].id.cf.indexA = 0;
    ie[1].id.cf.indexB = static_cast<uint8>(i2);
    ie[1].id.cf.typeA = b2ContactFeature::e_face;
    ie[1].id.cf.typeB = b2ContactFeature::e_vertex;
    if (front) {
      rf.i1 = 0;
      rf.i2 = 1;
      rf.v1 = v1;
      rf.v2 = v2;
      rf.normal = normal1;
    } else {
      // The ends swap along with the normal, so that the side normals derived below still point
      // away from the face.
      rf.i1 = 1;
      rf.i2 = 0;
      rf.v1 = v2;
      rf.v2 = v1;
      rf.normal = -normal1;
    }
  } else {
    manifold->type = b2Manifold::e_faceB;
    ie[0].v = v1;
    ie[0].id.cf.indexA = 0;
    ie[0].id.cf.indexB = static_cast<uint8>(primary.index);
    ie[0].id.cf.typeA = b2ContactFeature::e_vertex;
    ie[0].id.cf.typeB = b2ContactFeature::e_face;
    ie[1].v = v2;
    ie[1].id.cf.indexA = 0;
    ie[1].id.cf.indexB = static_cast<uint8>(primary.index);
    ie[1].id.cf.typeA = b2ContactFeature::e_vertex;
    ie[1].id.cf.typeB = b2ContactFeature::e_face;
    rf.i1 = primary.index;
    rf.i2 = rf.i1 + 1 < count ? rf.i1 + 1 : 0;
    rf.v1 = vertices[rf.i1];
    rf.v2 = vertices[rf.i2];
    rf.normal = normals[rf.i1];
  }
  rf.sideNormal1.Set(rf.normal.y, -rf.normal.x);
  rf.sideNormal2 = -rf.sideNormal1;
  rf.sideOffset1 = b2Dot(rf.sideNormal1, rf.v1);
  rf.sideOffset2 = b2Dot(rf.sideNormal2, rf.v2);

  b2ClipVertex clipPoints1[2];
  b2ClipVertex clipPoints2[2];
  // Fewer than two points means that the segment lies beyond this side of the face.
  if (b2ClipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1) < b2_maxManifoldPoints) return;
  if (b2ClipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2) < b2_maxManifoldPoints) return;

  if (primary.type == Axis::EdgeA) {
    manifold->localNormal = rf.normal;
    manifold->localPoint = rf.v1;
  } else {
    // The manifold wants the polygon's own coordinates here, while rf holds values in the edge's
    // frame.
    manifold->localNormal = polygonB->m_normals[rf.i1];
    manifold->localPoint = polygonB->m_vertices[rf.i1];
  }
  int32 pointCount = 0;
  for (int32 i = 0; i < b2_maxManifoldPoints; ++i) {
    // Clipping limits the points only sideways, so one end of a tilted segment can still be too
    // far from the face.
    float separation = b2Dot(rf.normal, clipPoints2[i].v - rf.v1);
    if (separation <= radius) {
      b2ManifoldPoint* cp = manifold->points + pointCount;
      if (primary.type == Axis::EdgeA) {
        // The clipped point is in the edge's frame, and the inverse transform takes it back to the
        // polygon's.
        cp->localPoint = b2MulT(xf, clipPoints2[i].v);
        cp->id = clipPoints2[i].id;
      } else {
        cp->localPoint = clipPoints2[i].v;
        cp->id.cf.typeA = clipPoints2[i].id.cf.typeB;
        cp->id.cf.typeB = clipPoints2[i].id.cf.typeA;
        cp->id.cf.indexA = clipPoints2[i].id.cf.indexB;
        cp->id.cf.indexB = clipPoints2[i].id.cf.indexA;
      }
      ++pointCount;
    }
  }
  manifold->pointCount = pointCount;
}
