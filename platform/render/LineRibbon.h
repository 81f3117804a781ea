// Turns a line renderer's points into camera-facing quads of its width and colour, one per segment.
#pragma once
#include "platform/math/Math.h"

class LineRenderer;
class QuadBatch;
struct Matrix4;

// `model` is the line's object-to-world matrix (used when the points are in local space); returns
// the segments emitted. The batch's texture must already be chosen (the material's or white).
int EmitLineRibbon(QuadBatch& batch, const LineRenderer& line, const Matrix4& model, Vector3 cameraPosition);
