// Parts (bodies) as units of exchange: transmit and receive through the frustrum, the
// attributes of a whole part, and identifier repair.
//
// Transmit writes through the registered frustrum: open for write (QW_PART_transmit with guise 4
// "transmit", QW_PARTITION_transmit with guise 8 "partition"), writes, close. Receive opens for
// read with skip-header 1, reads to the end, closes. Text format writes text lines; binary
// writes bytes. The stream carries every body with its topology identifiers, its attributes
// and their definitions, and a checksum; received entities get new tags (in stream order), keep
// their identifiers and attributes. A stream that is damaged or not one of ours fails with
// QW_ERROR_bad_data and makes nothing. A body with foreign geometry (curves or surfaces made
// through the foreign-geometry callbacks) cannot be transmitted: QW_ERROR_unsupported, and
// nothing is written.
#pragma once

#include <gemkor/qw_types.h>

// Frustrum guises the kernel uses.
constexpr int QW_PART_transmit_guise = 4;
constexpr int QW_PARTITION_transmit_guise = 8;
constexpr int QW_SESSION_journal_guise = 3;

// Format tokens of later option versions, the ones hosts pass: text, binary, and the binary
// "neutral" form (read and written like binary here).
enum QW_transmit_format_2_e {
  QW_transmit_format_text_2_c = 18220,
  QW_transmit_format_binary_2_c = 18221,
  QW_transmit_format_neutral_2_c = 18222
};
// Facet tokens of transmit: whether faceted bodies may be in the part.
enum QW_transmit_facets_e { QW_transmit_facets_no_c = 26130, QW_transmit_facets_yes_c = 26131 };

// Option versions 1 to 4; from version 2 on the facet token must be one of its two values (this
// kernel makes no faceted bodies, so either writes the same stream).
struct QW_PART_transmit_o_s {
  int o_t_version = 1;
  int transmit_format = QW_transmit_format_binary_c;  // QW_transmit_format_e or _2_e
  QW_LOGICAL_t transmit_user_fields = QW_LOGICAL_false;
  int transmit_version = 0;  // 0: the current one; older versions write the same stream
  QW_LOGICAL_t transmit_nmnl_geometry = QW_LOGICAL_false;
  int64_t reserved = 0;
  int transmit_facets = QW_transmit_facets_no_c;
};

// Option versions 1 to 10; only the format is read: the other fields are accepted as hosts pass
// them (their tokens select behaviour of kernels this one does not have).
struct QW_PART_receive_o_s {
  int o_t_version = 1;
  int transmit_format = QW_transmit_format_binary_c;
  QW_LOGICAL_t receive_user_fields = QW_LOGICAL_false;
  int receive_tokens[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int64_t reserved[4] = {0, 0, 0, 0};
};

extern "C" {

// Writes the parts under the key (the name handed to the frustrum's open-for-write). A part is a
// body or an assembly; an assembly carries its instances with their transforms and brings the
// bodies they place, each written once.
QW_ERROR_code_t QW_PART_transmit(int n_parts, const int* parts, const char* key, const QW_PART_transmit_o_s* options);
// Reads parts from the key: bodies into the current partition, each assembly as a new one whose
// instances place the received bodies with their transforms. The parts come back in the order
// written; bodies placed only by an assembly are not among them.
QW_ERROR_code_t QW_PART_receive(const char* key, const QW_PART_receive_o_s* options, int* n_parts, int** parts);
// The same for all bodies of a partition; receive makes a new partition (not current).
QW_ERROR_code_t QW_PARTITION_transmit(int partition, const char* key, const QW_PART_transmit_o_s* options);
QW_ERROR_code_t QW_PARTITION_receive(const char* key, const QW_PART_receive_o_s* options, int* partition);

// Every attribute of the definition on the part and on every entity in it (attdef 0: all).
QW_ERROR_code_t QW_PART_ask_all_attribs(int part, int attdef, int* n_attribs, int** attribs);
QW_ERROR_code_t QW_PART_ask_partition(int part, int* partition);
// Gives new identifiers to entities of the part whose identifier another entity of the part
// already has (the first holder keeps it). Answers the entities changed and their former
// identifiers (both arrays n_changed long, kernel memory; null when nothing changed).
QW_ERROR_code_t QW_PART_rectify_identifiers(int part, int* n_changed, int** entities, int** old_identifiers);

}  // extern "C"
