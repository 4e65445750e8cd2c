#pragma once
// A fan's curve is pressure as a function of flow: its points are kept, and read, in rising flow.

// Orders points 1 .. 10 of fan f by rising flow, the four values of a point (flow, static and total
// pressure, efficiency) together; a point without data (no flow and no pressure) goes after every point
// with data, and points of equal flow keep their order. Returns whether any point moved.
bool OrderFanPointsByFlow(int f);
