// The entity-store idiom shared by the legacy geometry routines: entity type and subtype, creation
// of an entity in a part, optional-record reads, flag bits in header items, refusal of writes to
// occurrences, and reads of homogeneous poles through an occurrence.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/tag.h>

constexpr int ES_ERR_OCCURRENCE_WRITE = 660002;

// Entity type and subtype (every argument by address).
BRAKKA_EXTERN_C int es0001(const tag_t* entity);
BRAKKA_EXTERN_C int es0002(const tag_t* entity);

// Steps of entity creation: a new object of the class entered in the part (NULL_TAG: the record
// manager's current part) with the subtype (negative: the class's mapping); display data reset
// (RM_set_display_data with zeros) when asked, for classes whose entities carry display data;
// condemned through the entity's own condemn when asked (the caller reprieves what it keeps);
// then the orientation matrix when one is given. A creator that sets its matrix before condemning
// passes none and calls ES_set_matrix_of_entity itself. Answers the tag.
BRAKKA_EXPORT tag_t ES_create_entity(Kora::OM::ClassIdentifier class_id, tag_t part, int subtype, bool condemn,
                                     bool display_data, tag_t matrix = NULL_TAG);

// Gives the entity its orientation matrix (NULL_TAG: none); writes to an occurrence are refused
// (660002). The matrix tag must name a live object.
BRAKKA_EXPORT void ES_set_matrix_of_entity(tag_t entity, tag_t matrix);
// The entity's orientation matrix, NULL_TAG when it has none (an occurrence: its prototype's).
BRAKKA_EXPORT void ES_ask_matrix_tag_of_entity(tag_t entity, tag_t* matrix);

// Raises 660002 "Attempt to write illegally to occurrence tag %x" for an occurrence.
BRAKKA_EXPORT void ES_reject_occurrence_write(tag_t entity);

// Reads item `item` of an optional integer or double record into `values` (width values); false and
// zeroed outputs when the record is absent or shorter.
BRAKKA_EXPORT bool ES_read_optional_ints(tag_t entity, int key, int item, int* values);
BRAKKA_EXPORT bool ES_read_optional_doubles(tag_t entity, int key, int item, double* values);
// The tag at position 1 of the item, NULL_TAG when absent.
BRAKKA_EXPORT tag_t ES_read_optional_tag(tag_t entity, int key, int item);

// Sets (on) or clears bit `bit` of the integer at `position` of header item `item`: reads the whole
// item, changes the bit and rewrites it. Writes to occurrences are refused; a position outside the
// item or a bit outside 0 to 31 is the record manager's range error (RM_ERR_BAD_ITEM).
BRAKKA_EXPORT void ES_set_header_flag(tag_t entity, int key, int item, int position, int bit, bool on);
BRAKKA_EXPORT bool ES_ask_header_flag(tag_t entity, int key, int item, int position, int bit);

// Reads `count` homogeneous poles (four doubles each) of a pole record from item `first` on; an
// occurrence reads its prototype's poles item by item and places each in the occurrence's frame.
BRAKKA_EXPORT void ES_read_homogeneous_poles(tag_t entity, int key, int first, int count, double* poles);
