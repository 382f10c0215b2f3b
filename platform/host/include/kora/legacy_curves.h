// The legacy numbered routines of point, line, arc and conic entities (arguments by address): their
// data read and a new entity made in the work part, and the matrix entity of a curve.
#pragma once

#include <kora/tag.h>

// A line entity from the start to the end point in the part (NULL_TAG: the work part); raises
// CURVE_ERR_BAD_DATA (kora/curve_entities.h) for ends that coincide.
tag_t ES_create_line_in_part(tag_t part, const double start[3], const double end[3]);
// The same line (ends: start then end point) made condemned: a temporary entity that goes when
// the host next clears its condemned entities unless it is taken into use.
void ES_create_line_in_part_condemn(tag_t part, const double ends[6], tag_t* line);

extern "C" {
// The matrix entity of an entity. An arc or conic that has none gets one made from its frame, so
// that a copy made through es0500 or es0600 lies where the curve lies; other entities without one
// answer NULL_TAG.
void es0015(const tag_t* entity, tag_t* matrix);
// Point: x, y, z.
void es0200(const double xyz[3], tag_t* point);
void es0210(const tag_t* point, double xyz[3]);
// Line: start and end point.
void es0300(const double ends[6], tag_t* line);
void es0310(const tag_t* line, double ends[6]);
// Arc: centre in the frame (x, y, z), radius, start and end angle (radians); the frame is that of
// the matrix entity (identity for NULL_TAG), which the new arc refers to.
void es0500(const tag_t* matrix, const double data[6], tag_t* arc);
void es0510(const tag_t* arc, double data[6]);
// The thirteen legacy doubles of a conic in the frame of its matrix entity (es0015), as es0600
// (kora/conic.h) takes them back.
void es0610(const tag_t* conic, double data[13]);
}
