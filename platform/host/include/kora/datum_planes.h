// Datum planes of a part (legacy type 197): a centre point and a frame whose third row is the
// plane's normal and first row its reference direction.
#pragma once

#include <kora/tag.h>

constexpr int DPLANE_ENTITY_TYPE = 197;
constexpr int DPLANE_ERR_BAD_DATA = 656122;  // a frame that is not orthonormal, or values not finite

// A datum plane of the part (NULL_TAG: the work part) through the centre (model units) with the
// frame (three rows: reference direction, its normal-cross, normal; orthonormal within 1e-9).
tag_t DPLANE_create(tag_t part, const double centre[3], const double matrix[9]);
// A new centre and frame of a datum plane of a part (checked as at creation; undoable;
// DPLANE_ERR_BAD_DATA for a tag that is no datum plane).
void DPLANE_edit(tag_t dplane, const double centre[3], const double matrix[9]);
// An occurrence of a datum plane is one too: it answers its prototype's centre and frame taken into
// the occurrence's frame (the point transformed, each row turned as a direction).
bool DPLANE_is_datum_plane(tag_t tag);
// The flip-normal option (false when made; undoable, filed): while it is on, the plane answers its
// normal reversed, and its second row with it, in every reader below. DPLANE_edit takes the frame
// as it stands without the option. DPLANE_ERR_BAD_DATA (set) or internal error (ask) for a tag that
// is no datum plane; an occurrence answers its prototype's option.
void DPLANE_set_flip_normal(tag_t dplane, bool flip);
bool DPLANE_ask_flip_normal(tag_t dplane);
// The centre point, the normal (third row) and the whole frame. Not a datum plane: internal error.
void DPLANE_ask_point(tag_t dplane, double point[3]);
void DPLANE_ask_direction(tag_t dplane, double direction[3]);
void DPLANE_ask_matrix(tag_t dplane, double matrix[9]);
// The corners of the plane's display square (edges of 2 * DPLANE_DISPLAY_HALF_SIZE along the first
// two rows of its frame, about its centre), in the order -x-y, +x-y, +x+y, -x+y: twelve doubles.
constexpr double DPLANE_DISPLAY_HALF_SIZE = 50.0;
void DPLANE_ask_end_points(tag_t dplane, double points[12]);
