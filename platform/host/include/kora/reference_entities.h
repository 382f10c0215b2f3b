// Point entities (legacy type 2), coordinate systems (45), planes (46) and datum axes (196) of a
// part: the positions and frames that curves, sketches and datums refer to. Their values are
// attributes, so undo and part files carry them.
#pragma once

#include <kora/tag.h>

constexpr int POINT_ENTITY_TYPE = 2;
constexpr int CSYS_ENTITY_TYPE = 45;
constexpr int REFPLANE_ENTITY_TYPE = 46;
constexpr int DAXIS_ENTITY_TYPE = 196;

constexpr int REFENT_ERR_BAD_DATA = 656140;    // values not finite, a direction of no length, a frame not orthonormal
constexpr int REFENT_ERR_WRONG_KIND = 656141;  // the tag is no entity of the asked kind

// Creators: in the part (NULL_TAG: the work part), model units. A plane's normal and an axis's
// direction are kept as given (not made unit vectors); a coordinate system's frame (rows: x, y
// and z axes) must be orthonormal within 1e-9 and becomes a new matrix entity of the part, the
// coordinate system's orientation matrix (ES_ask_matrix_tag_of_entity).
tag_t POINT_create(tag_t part, const double coordinates[3]);
// The legacy form of POINT_create in a given part: the new point's tag in `point`.
void ES_create_point_in_part(tag_t part, const double coordinates[3], tag_t* point);
tag_t CSYS_create(tag_t part, const double origin[3], const double matrix[9]);
tag_t REFPLANE_create(tag_t part, const double point[3], const double normal[3]);
tag_t DAXIS_create(tag_t part, const double point[3], const double direction[3]);
// A point in the work part (model units), as the entity store makes it.
tag_t ES_create_point(const double coordinates[3]);

// New coordinates of a point (checked as at creation; undoable).
void POINT_set_coordinates(tag_t point, const double coordinates[3]);
// New values of a plane or datum axis (checked as at creation; undoable).
void REFPLANE_edit(tag_t plane, const double point[3], const double normal[3]);
void DAXIS_edit(tag_t axis, const double point[3], const double direction[3]);
// A new origin and frame of a coordinate system (checked as at creation; undoable).
void CSYS_edit(tag_t csys, const double origin[3], const double matrix[9]);
// The factor a coordinate system is displayed at (1 when made; a positive number, REFENT_ERR_BAD_DATA
// otherwise; undoable).
double CSYS_ask_display_scale(tag_t csys);
void CSYS_set_display_scale(tag_t csys, double scale);

bool POINT_is_point(tag_t tag);
bool CSYS_is_csys(tag_t tag);

// Readers. Each raises REFENT_ERR_WRONG_KIND for a tag of another kind.
void ES_ask_coordinates_of_point(tag_t point, double coordinates[3]);
void ES_ask_csys_origin(tag_t csys, double origin[3]);
// The frame of the entity's matrix entity, the identity without one (as es0016 answers it).
void ES_ask_matrix_values_of_entity(tag_t entity, double matrix[9]);
void REFPLANE_ask_point(tag_t plane, double point[3]);
void REFPLANE_ask_normal(tag_t plane, double normal[3]);
void DAXIS_ask_point(tag_t axis, double point[3]);
void DAXIS_ask_direction(tag_t axis, double direction[3]);
// The flip-normal option of a datum axis (false when made; undoable, filed): while it is on,
// DAXIS_ask_direction answers the direction reversed. DAXIS_edit takes the direction as it stands
// without the option.
void DAXIS_set_flip_normal(tag_t axis, bool flip);
bool DAXIS_ask_flip_normal(tag_t axis);
