// Legacy faces (entity type 71: a surface entity bounded by loops of edges) and their edges
// (type 72: a model-space curve and a parameter-space curve with their ranges and a sense, linked
// into loops), with the closure data of surface entities. Every routine takes its arguments by
// address; all data live in record-manager records, so undo and part files carry them.
#pragma once

#include <kora/tag.h>

constexpr int LFACE_TYPE_FACE = 71;
constexpr int LFACE_TYPE_EDGE = 72;

// Record keys of faces, edges and surfaces.
constexpr int LFACE_KEY_SURFACE = 0x13ac1;        // face: its surface (companion on the surface)
constexpr int LFACE_KEY_CLOSURE = 0x103ae0;       // surface: u code, u period, v code, v period
constexpr int LFACE_KEY_DATA = 0x53b00;           // face: sense and four display integers
constexpr int LFACE_KEY_PARAM_BOX = 0x103b20;     // face: u low, u high, v low, v high
constexpr int LFACE_KEY_LOOP_KIND = 0x13b40;      // face: the kind of loop i (1 peripheral, 2 hole)
constexpr int LFACE_KEY_LOOP_EDGE = 0x13b61;      // face: the first edge of loop i
constexpr int LFACE_KEY_BOX = 0xc3039c0;          // face or surface: origin and three edge vectors
constexpr int LFACE_KEY_EDGE_CURVES = 0x23b81;    // edge: model curve, parameter-space curve
constexpr int LFACE_KEY_EDGE_RANGES = 0x103ba0;   // edge: model range, parameter-space range
constexpr int LFACE_KEY_EDGE_SENSE = 0x13bc0;     // edge: +1 or -1
constexpr int LFACE_KEY_EDGE_NEXT = 0x13be1;      // edge: the next edge of its loop

constexpr int LFACE_ERR_NOT_FACE = 661001;        // a tag that names no legacy face
constexpr int LFACE_ERR_NOT_EDGE = 661002;        // a tag that names no legacy edge
constexpr int LFACE_ERR_BAD_LOOP = 661003;        // a loop kind other than 1 or 2, or a loop index out of range

bool LFACE_is_face(tag_t tag);
bool LFACE_is_edge(tag_t tag);

// ---- Faces ----------------------------------------------------------------------------------------
// A face on the surface in the surface's part; `type` becomes the face's subtype (the surface type;
// 65 defers to the surface entity's own type), the parameter box, the sense and four display integers.
void es7100(const tag_t* surface, const int* type, const double box[4], const int* sense, const int* d1,
            const int* d2, const int* d3, const int* d4, tag_t* face);
// The surface of a face (also answered by es7111).
tag_t LFACE_ask_surface(tag_t face);
// The face's sense (+1 or -1: whether its normal runs with its surface's), read and rewritten (the
// integer the surface routines keep in record 66 of other entities).
void es7113(const tag_t* face, int* sense);
void es7123(const tag_t* face, const int* sense);
// Puts the face on another surface.
void es7121(const tag_t* face, const tag_t* surface);
// How many faces use the surface.
void es7116(const tag_t* surface, int* n_faces);
// A new face on `surface` with the subtype, parameter box, sense and display integers of `face`
// (no loops, no box).
void es7161(const tag_t* face, tag_t* new_face, const tag_t* surface);

// ---- Boxes (origin and three edge vectors) --------------------------------------------------------
// The box of a face or surface; `present` 0 and the box untouched when it has none.
void es7117(const tag_t* entity, double box[12], int* present);
// Adds the box (the entity must have none) / rewrites the existing box.
void es7107(const tag_t* entity, const double box[12]);
void es7127(const tag_t* entity, const double box[12]);

// ---- Closure data of surfaces ---------------------------------------------------------------------
// Open (code 0, period 0) until written.
void es7114(const tag_t* surface, int* u_code, double* u_period, int* v_code, double* v_period);
void es7104(const tag_t* surface, const int* u_code, const double* u_period, const int* v_code,
            const double* v_period);

// ---- Loops ----------------------------------------------------------------------------------------
// Adds a loop of the kind (1 or 2) that starts at the edge.
void es7102(const tag_t* face, const int* kind, const tag_t* first_edge);
// The number of loops of the kind (3: all loops).
void es7130(const tag_t* face, const int* kind, int* n_loops);
// The first edge of loop `index` (from 1) of the kind.
void es7112(const tag_t* face, const int* kind, const int* index, tag_t* first_edge);

// ---- Edges ----------------------------------------------------------------------------------------
// A new edge in the part of the parameter-space curve (or of the model curve): the model curve
// (NULL_TAG for none) with its range, the parameter-space curve with its range and the sense. A new
// edge is its own next edge until linked.
void es7200(const tag_t* curve, const double range[2], const tag_t* sp_curve, const double sp_range[2],
            const int* sense, tag_t* edge);
// Makes `next` the next edge of `edge`.
void es7206(const tag_t* edge, const tag_t* next);
void es7212(const tag_t* edge, tag_t* sp_curve, double sp_range[2]);
void es7213(const tag_t* edge, int* sense);
void es7214(const tag_t* edge, tag_t* curve, double range[2]);
void es7216(const tag_t* edge, tag_t* next);
