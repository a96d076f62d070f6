#pragma once
// The contact test of a lone two-sided edge against a convex polygon, with the behaviour of the
// collision library's earlier edge-and-polygon collider, which the box tests' thresholds were tuned
// against; the packaged library's newer collider answers differently near the skins.
#include <box2d/b2_collision.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

void CollideEdgeAndPolygonClassic(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                                  const b2PolygonShape* polygonB, const b2Transform& xfB);
