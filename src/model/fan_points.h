#pragma once
// A fan's curve is pressure as a function of flow: its points are kept, and read, in rising flow.

// Orders points 1 .. 10 of fan f by rising flow, the four values of a point (flow, static and total
// pressure, efficiency) together; a point without data (no flow and no pressure) goes after every point
// with data, and points of equal flow keep their order. Returns whether any point moved.
bool OrderFanPointsByFlow(int f);
// The last of points 1 .. 10 of fan f, its points in rising flow, that holds data: the curve ends there,
// whatever blank points follow it. 0 where none does.
int LastPointWithData(int f);
// The point of fan f whose values a curve read through point `point` (1 .. 11) takes: the point itself up to
// the last with data, and the extrapolated end (point 11) for the blank points after it.
int CurvePointAt(int f, int point);
