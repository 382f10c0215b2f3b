// Face and point checks of the comparison drivers and the marks they leave in the parts: stored
// geometry checksums, points near topology, reversed normals of sheet faces, named marker points
// and face colours.
#pragma once

#include <gemkor/qw_types.h>
#include <kora/tag.h>
#include <qy_body.h>

#include <string>

namespace Kora::QY {

// Palette colours of the marks.
constexpr int kSamplePointColour = 36;
constexpr int kFailingFaceColour = 36;
constexpr int kFailedPointColour = 186;
constexpr int kFlippedNormalColour = 78;

// The geometry checksum the modeller stored on a kernel face or edge; empty when it stored none.
// Every entity without one reads as the same empty-stream text, which says nothing about whether
// two such entities have the same geometry.
std::string ReadStoredGeometryChecksum(int entity);
// Whether the position lies within tolerance + 1e-10 of the kernel entity (kernel units).
bool IsPointWithinToleranceOfTopology(int entity, const QW_VECTOR_s& position, double tolerance);
// How two faces coincide: not at all, or with their normals the same way or opposed.
enum class Coincidence { None, Same, Reversed };
// The kernel's answer for the two kernel faces within the tolerance; None when either is 0 or the
// kernel fails.
Coincidence FaceCoincidence(int face1, int face2, double tolerance);
// Whether the target face's normal at the entry's parameters opposes the entry's normal, each taken
// with its face's sense (the source face's from the entry's tracked copy when it has one, since the
// face itself may have changed since it was sampled); a reversed face is marked as
// MarkFlippedNormal does. `body` is not used.
bool CheckFlippedNormal(int targetFace, Kora::QY::Body body, const Kora::SampleData& entry, bool mark);
// Names the host face of the kernel face "FLIPPED NORMAL" and, with `mark`, colours it.
void MarkFlippedNormal(int targetFace, bool mark);
// A point at the position (kernel units) in the part's own model units, coloured and named prefix +
// marker number.
void CreateMarkerPointInPart(tag_t part, int colour, const double position[3], const char* prefix);
// Colours the object with the part made root and work part for the while.
void ColourObjectInPart(tag_t part, tag_t object, int colour);
// Makes the part root and work part; answers the former root part (0 and nothing changed for 0).
tag_t MakePartRootAndWork(tag_t part);

}  // namespace Kora::QY
