// Surface entity records: creation of the legacy surface entities (cylinder to B-surface), their
// common accessors, bounded-plane, blend and sculptured-surface accessors, B-surface header, knots,
// poles and evaluator data, the surface parameter record and loads of surfaces by name.
// Every argument by address unless noted; tags are unsigned.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

struct BSRF_data_s;

// Record keys of the surface families.
constexpr int ES_KEY_R1 = 0xc040020;     // one double
constexpr int ES_KEY_RANGE = 0xc080700;  // record 56: a parameter range (low, high)
constexpr int ES_KEY_R57 = 0xc0c0720;    // three doubles
constexpr int ES_KEY_R58 = 0x20740;      // two integers
constexpr int ES_KEY_R59 = 0xc0c0760;    // three doubles
constexpr int ES_KEY_R60 = 0x10780;      // one integer
constexpr int ES_KEY_DEFINING = 0x107a1; // record 61: defining entities, one tag each
constexpr int ES_KEY_R62 = 0xc0407c0;    // one double
constexpr int ES_KEY_R63 = 0xc0407e0;    // one double
constexpr int ES_KEY_R65 = 0x10820;      // one integer
constexpr int ES_KEY_R66 = 0x10840;      // one integer
constexpr int ES_KEY_SCULPT_V = 0x10861; // record 67: second-direction defining entities
constexpr int ES_KEY_SCULPT_U = 0x10881; // record 68: first-direction defining entities
constexpr int ES_KEY_R69 = 0xc0408a0;    // one double per second-direction entity
constexpr int ES_KEY_R70 = 0xc0408c0;    // one double per first-direction entity
constexpr int ES_KEY_NODES = 0x1c08e2;   // record 71: seven doubles per grid node
constexpr int ES_KEY_R247 = 0x11ee0;     // one integer
constexpr int ES_KEY_BSURF_HEADER = 0x53540;  // record 426: nu, nv, ku, kv, flag word
constexpr int ES_KEY_U_KNOTS = 0xc043580;     // record 428
constexpr int ES_KEY_V_KNOTS = 0xc0435a0;     // record 429
constexpr int ES_KEY_POLES = 0xc1035c0;       // record 430: x, y, z, w
constexpr int ES_KEY_SURF_PARAM = 0xc043a20;  // record 465
constexpr int ES_KEY_R167 = 0xc1014e0;        // record 167: four doubles
constexpr int ES_COMPANION_BIT = 0x20000000;

// B-surface header flag bits.
constexpr int ES_BSURF_FLAG_EQUAL_WEIGHTS = 1 << 4;

// Status of es6612 and es6613.
constexpr int ES_LOAD_OK = 0;
constexpr int ES_LOAD_SKIPPED = 1;
constexpr int ES_LOAD_FAILED = 2;
// Longest name a load request carries.
constexpr int ES_LOAD_NAME_LENGTH = 132;

// ---- Creation (subtype 0, current part, condemned) ----------------------------------------------
BRAKKA_EXTERN_C void es1600(const tag_t* matrix, const tag_t* a, const tag_t* b, const int* i, const double p[3],
                            const double* r, tag_t* surface);
BRAKKA_EXTERN_C void es1700(const tag_t* matrix, const tag_t* a, const double p[3], const double q[3],
                            const double* r, const double range[2], tag_t* surface);
BRAKKA_EXTERN_C void es1800(const tag_t* matrix, const tag_t* a, const double p[3], const double q[3],
                            const double* r, const double range[2], tag_t* surface);
BRAKKA_EXTERN_C void es1900(const tag_t* a, const double p[3], const double q[3], const double range[2],
                            tag_t* surface);
BRAKKA_EXTERN_C void es2000(const tag_t* a, const double p[3], const double range[2], tag_t* surface);
BRAKKA_EXTERN_C void es2100(const tag_t* a, const tag_t* b, const int* i, tag_t* surface);
BRAKKA_EXTERN_C void es2300(const tag_t* a, const tag_t* b, const tag_t* c, const double d[2], tag_t* surface);
BRAKKA_EXTERN_C void es2400(const tag_t* u_tags, const tag_t* v_tags, const int* nu, const int* nv, tag_t* surface);
// A Bezier class when every knot is exactly 0.0 or 1.0, else a B-spline class; `rows` holds nv
// pointers to rows of nu homogeneous poles. Header bit k - 1 is set when flag k equals 1.
BRAKKA_EXTERN_C tag_t es4301(int nu, int nv, int ku, int kv, int f1, int f2, int f3, int f4, const double* u_knots,
                             const double* v_knots, double** rows);

// ---- Common accessors -----------------------------------------------------------------------------
BRAKKA_EXTERN_C void es1611(const tag_t* entity, int* value);
BRAKKA_EXTERN_C void es1612(const tag_t* entity, double point[3]);
BRAKKA_EXTERN_C void es1613(const tag_t* entity, double* value);
BRAKKA_EXTERN_C void es1614(const tag_t* entity, int values[2]);
BRAKKA_EXTERN_C void es1615(const tag_t* entity, int* value);
BRAKKA_EXTERN_C void es1616(const tag_t* entity, double box[4]);
BRAKKA_EXTERN_C void es1617(const tag_t* entity, int* value);
BRAKKA_EXTERN_C void es1618(const tag_t* entity, int* value);
BRAKKA_EXTERN_C void es1619(const tag_t* entity, const int* value);
BRAKKA_EXTERN_C void es1621(const tag_t* entity, const int* value);
BRAKKA_EXTERN_C void es1622(const tag_t* plane, const double point[3]);
BRAKKA_EXTERN_C void es1623(const tag_t* entity, const double* value);
BRAKKA_EXTERN_C int es1630(const tag_t* entity);
BRAKKA_EXTERN_C void es1640(const tag_t* entity, const int* n, tag_t* tag);
BRAKKA_EXTERN_C void es1646(const tag_t* entity, const int* n, const tag_t* tag);
BRAKKA_EXTERN_C void es1650(const tag_t* entity, double range[4]);
BRAKKA_EXTERN_C void es1711(const tag_t* entity, double values[3]);
BRAKKA_EXTERN_C void es1713(const tag_t* entity, double* value);
BRAKKA_EXTERN_C void es1716(const tag_t* entity, double range[2], int* found);
BRAKKA_EXTERN_C void es1721(const tag_t* entity, const double values[3]);

// ---- Bounded plane, blend, sculptured -------------------------------------------------------------
BRAKKA_EXTERN_C void es2202(const tag_t* plane, const double point[3], const double* value);
BRAKKA_EXTERN_C void es2216(const tag_t* plane, double* value);
BRAKKA_EXTERN_C void es2218(const tag_t* plane, double* value);
BRAKKA_EXTERN_C void es2222(const tag_t* plane, const double* value);
BRAKKA_EXTERN_C void es2312(const tag_t* blend, double* value);
BRAKKA_EXTERN_C void es2322(const tag_t* blend, const double* value);
BRAKKA_EXTERN_C void es2410(const tag_t* surface, const int* i, const int* j, const int* n, double node[7]);
BRAKKA_EXTERN_C void es2411(const tag_t* surface, const int* n, tag_t* tag);
BRAKKA_EXTERN_C void es2412(const tag_t* surface, const int* n, tag_t* tag);
BRAKKA_EXTERN_C void es2413(const tag_t* surface, const int* n, double* value);
BRAKKA_EXTERN_C void es2414(const tag_t* surface, const int* n, double* value);
BRAKKA_EXTERN_C void es2415(const tag_t* surface, const int* i, const int* j, double* value);
BRAKKA_EXTERN_C void es2416(const tag_t* surface, const int* i, const int* j, double* value);
BRAKKA_EXTERN_C void es2417(const tag_t* surface, const int* i, const int* j, double* value);
BRAKKA_EXTERN_C void es2418(const tag_t* surface, const int* i, const int* j, double* value);
BRAKKA_EXTERN_C void es2419(const tag_t* surface, const int* i, const int* j, double values[3]);
BRAKKA_EXTERN_C void es2420(const tag_t* surface, const int* i, const int* j, const int* n, const double node[7]);
BRAKKA_EXTERN_C void es2421(const tag_t* surface, const int* i, const int* j, const double* value);
BRAKKA_EXTERN_C void es2422(const tag_t* surface, const int* i, const int* j, const double* value);
BRAKKA_EXTERN_C void es2423(const tag_t* surface, const int* i, const int* j, const double* value);
BRAKKA_EXTERN_C void es2424(const tag_t* surface, const int* i, const int* j, const double* value);
BRAKKA_EXTERN_C void es2425(const tag_t* surface, const int* i, const int* j, const double values[3]);
BRAKKA_EXTERN_C void es2426(const tag_t* surface, const int* n, const tag_t* tag);
BRAKKA_EXTERN_C void es2427(const tag_t* surface, const int* n, const tag_t* tag);
BRAKKA_EXTERN_C void es2428(const tag_t* surface, const int* n, const double* value);
BRAKKA_EXTERN_C void es2429(const tag_t* surface, const int* n, const double* value);
BRAKKA_EXTERN_C int es2430(const tag_t* surface);
BRAKKA_EXTERN_C int es2431(const tag_t* surface);
BRAKKA_EXTERN_C int es2432(const tag_t* surface, const int* i, const int* j);

// ---- B-surfaces -----------------------------------------------------------------------------------
BRAKKA_EXTERN_C void es4311(const tag_t* surface, int* nu, int* nv, int* ku, int* kv, int* flag0, int* flag1);
BRAKKA_EXTERN_C void es4312(const tag_t* surface, const int* first, const int* count, double* knots);
BRAKKA_EXTERN_C void es4313(const tag_t* surface, const int* first, const int* count, double* knots);
BRAKKA_EXTERN_C void es4316(const tag_t* surface, const int* first, const int* count, double* poles);
BRAKKA_EXTERN_C void es4318(tag_t surface, int nu, int nv, double** rows);
BRAKKA_EXTERN_C void es4321(const tag_t* surface, const int* nu, const int* nv, const int* ku, const int* kv,
                            const int* flag0, const int* flag1);
BRAKKA_EXTERN_C void es4327(const tag_t* surface, const int* flag2, const int* flag3);
// Replaces the definition by the data (its periodic flags become flags 0 and 1).
BRAKKA_EXTERN_C void es4345(tag_t surface, const BSRF_data_s* data);
// The evaluator's B-surface data of the surface (occurrences in their frame); null when the
// evaluator refuses the records. Free with ev4350.
BRAKKA_EXTERN_C BSRF_data_s* es4350(tag_t surface);

// ---- Surface parameter, loads --------------------------------------------------------------------
BRAKKA_EXTERN_C void es6501(const tag_t* entity, const double* value);
BRAKKA_EXTERN_C void es6511(const tag_t* entity, double* value, int* found);
BRAKKA_EXTERN_C void es6521(const tag_t* entity, const double* value);
BRAKKA_EXTERN_C void es6617(const tag_t* entity, double values[9]);
// `text`: an integer length followed by that many characters, "first/second" or one name. Each
// name goes to the loader in a buffer of 132 characters: a longer name, a negative length, no
// registered loader or a loader failure give status 2; success status 0 and the out double.
BRAKKA_EXTERN_C void es6613(const void* text, const int* number, double* value, int* status);
// Loads the surface of an entity through the registered loader: the kind and count of its data
// entries -101 and -102 into `a` and `b`, the integer of its entry -2 into `c`; an entity with
// that entry is not loaded (status 1); otherwise as es6613 with the entity's tag.
BRAKKA_EXTERN_C void es6612(const tag_t* entity, const int* number, double* value, int a[2], int b[2], int* c,
                            int* status);
// Gives the two values to the expressions of the owning feature's parameter fields: the first to
// the second field, the second to the first. Nothing for an entity without a feature or a feature
// with fewer than two fields; an expression that refuses its value raises the expression error.
BRAKKA_EXTERN_C void es6570(const tag_t* entity, const double values[2]);
BRAKKA_EXTERN_C void es8901(const tag_t* entity, double values[3], double* fourth);
