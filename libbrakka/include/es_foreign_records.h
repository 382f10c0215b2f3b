// Foreign-surface entity records (directory, pools of integers, doubles and text, tag list, the six
// parameters), the kernel queries that find foreign-surface entities and solid faces by those
// parameters, the legacy solid links, the facet-surface link, the three-integer table and the
// geometry link. Every argument by address unless noted.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

constexpr int ES_KEY_FS_DIRECTORY = 0x453c0;  // record 670: {identifier, kind, count, start}
constexpr int ES_KEY_FS_INTS = 0x15d20;       // record 745
constexpr int ES_KEY_FS_DOUBLES = 0xc045420;  // record 673
constexpr int ES_KEY_FS_TEXT = 0x653a4;       // record 669: chunks of 132 characters
constexpr int ES_KEY_FS_TAGS = 0xc015ca1;     // record 741
constexpr int ES_KEY_FS_TAGS_BACK = 0x2c015ca1;
constexpr int ES_KEY_FS_INTEGER = 0x15440;    // record 674
constexpr int ES_KEY_FS_PARAMS = 0xc185460;   // record 675: six integers as doubles
constexpr int ES_KEY_R578 = 0x84846;
constexpr int ES_KEY_R581 = 0x248a0;
constexpr int ES_KEY_R579 = 0xc184860;

constexpr int ES_FS_KIND_INTS = 1;
constexpr int ES_FS_KIND_DOUBLES = 2;
constexpr int ES_FS_KIND_TEXT = 3;
constexpr int ES_FS_TEXT_CHUNK = 132;
constexpr int ES_FS_MAX_DOUBLES_PER_CALL = 8191;

constexpr int ES_KEY_LINK_518 = 0x80140c1;
constexpr int ES_KEY_LINK_519 = 0x80140e1;
constexpr int ES_KEY_LINK_519_BACK = 0x280140e1;
constexpr int ES_KEY_LINK_520 = 0x8014101;
constexpr int ES_KEY_LINK_524 = 0x8014181;
constexpr int ES_KEY_LINK_524_BACK = 0x28014181;
constexpr int ES_KEY_LINK_526 = 0x40141c1;
constexpr int ES_KEY_LINK_526_BACK = 0x240141c1;
constexpr int ES_KEY_FACSRF = 0x8065d03;  // record 744: tag, double at 2, flag word at 6
constexpr int ES_KEY_FACSRF_BACK = 0x28015d01;
constexpr int ES_KEY_TRIPLES = 0x33e00;   // record 496: item 1 the current index, entries from item 2
constexpr int ES_KEY_GEOMETRY = 0x100154c1;  // record 678
constexpr int ES_KEY_GEOMETRY_BACK = 0x300154c1;

// ---- Foreign-surface entity records ---------------------------------------------------------------
BRAKKA_EXTERN_C void es6700(const int* subtype, tag_t* entity);
BRAKKA_EXTERN_C void es6701(const tag_t* entity, const int* identifier, const int* count, const int* values);
BRAKKA_EXTERN_C void es6702(const tag_t* entity, const int* identifier, const int* count, const double* values);
BRAKKA_EXTERN_C void es6703(const tag_t* entity, const int* length, const char* text);
BRAKKA_EXTERN_C void es6704(const tag_t* entity, const tag_t* tag);
BRAKKA_EXTERN_C void es6706(const tag_t* entity, const int* value);
BRAKKA_EXTERN_C void es6707(const tag_t* entity, const int* identifier, const int* kind, const int* count,
                            const int* start);
BRAKKA_EXTERN_C void es6708(const tag_t* entity, const int params[6]);
BRAKKA_EXTERN_C void es6711(const tag_t* entity, const int* identifier, int* count, int* values);
BRAKKA_EXTERN_C void es6712(const tag_t* entity, const int* identifier, int* count, double* values);
// Reads text chunk `position` of the pool (at most 133 characters, not terminated) and its length.
BRAKKA_EXTERN_C void es6713(const tag_t* entity, const int* position, int* length, char* text);
BRAKKA_EXTERN_C void es6714(const tag_t* entity, const int* index, tag_t* tag);
BRAKKA_EXTERN_C void es6715(const tag_t* entity, const int* index, tag_t* tag);
BRAKKA_EXTERN_C void es6716(const tag_t* entity, int* value, int* count);
BRAKKA_EXTERN_C void es6717(const tag_t* entity, const int* identifier, int entry[4]);
BRAKKA_EXTERN_C void es6718(const tag_t* entity, int params[6]);
BRAKKA_EXTERN_C void es6719(const int params[6], tag_t* entity);
BRAKKA_EXTERN_C int es6730(const tag_t* entity, const int* kind);
BRAKKA_EXTERN_C int es6732(const tag_t* entity);
BRAKKA_EXTERN_C int es6733(const tag_t* entity);
BRAKKA_EXTERN_C void es6734(const tag_t* entity, const int* index);
BRAKKA_EXTERN_C void es6735(const tag_t* entity, const int* identifier, int* kind, int* length);
BRAKKA_EXTERN_C void es6741(const tag_t* source, const tag_t* destination);

// ---- Kernel queries for foreign surfaces ----------------------------------------------------------
// The foreign-surface entity of a solid face (through its kernel surface and the foreign-data
// table) or of a legacy face (the first tag of its surface's tag list); null when none.
BRAKKA_EXTERN_C void es6729(const tag_t* entity, tag_t* foreign);
BRAKKA_EXTERN_C void es6736(const tag_t* entity, int params[6]);
BRAKKA_EXTERN_C void es6737(const tag_t* entity, tag_t* foreign);
BRAKKA_EXTERN_C void es6738(const int params[6], tag_t* face);
BRAKKA_EXTERN_C void es6739(const int params[6], int* count);
BRAKKA_EXTERN_C void es6740(const int params[6], tag_t* faces);

// ---- Legacy solid links --------------------------------------------------------------------------
BRAKKA_EXTERN_C void es7050(const tag_t* entity, const tag_t* tag);
BRAKKA_EXTERN_C void es7053(const tag_t* entity, int* count);
BRAKKA_EXTERN_C void es7054(const tag_t* entity, const int* index, tag_t* tag);
BRAKKA_EXTERN_C void es7055(const tag_t* entity, int* count);
BRAKKA_EXTERN_C void es7056(const tag_t* entity, const int* index, tag_t* tag);
BRAKKA_EXTERN_C void es7057(const tag_t* entity, int* count);
BRAKKA_EXTERN_C void es7063(const tag_t* entity, const tag_t* tag);
BRAKKA_EXTERN_C void es7064(const tag_t* tag, const tag_t* entity);
BRAKKA_EXTERN_C void es7066(const tag_t* entity, int* count);
BRAKKA_EXTERN_C void es7067(const tag_t* entity, const int* index, tag_t* tag);
BRAKKA_EXTERN_C void es7068(const tag_t* entity, int* count);
BRAKKA_EXTERN_C void es7069(const tag_t* entity, const int* index, tag_t* tag);
BRAKKA_EXTERN_C void es7070(const tag_t* entity);
BRAKKA_EXTERN_C void es7075(const tag_t* entity);
BRAKKA_EXTERN_C void es7076(const tag_t* entity);
BRAKKA_EXTERN_C void es7077(const tag_t* entity);

// ---- Facet-surface link ----------------------------------------------------------------------------
BRAKKA_EXTERN_C void es70sf1(const tag_t* entity, const tag_t* linked, const double* value, const int* flag1,
                             const int* flag2, const int* flag3);
BRAKKA_EXTERN_C void es70sf2(const tag_t* entity, tag_t* linked, double* value, int* flag1, int* flag2, int* flag3);
BRAKKA_EXPORT void ES_delete_facsrf_link(tag_t entity, bool remove);
BRAKKA_EXTERN_C void es70sf3(const tag_t* entity);
BRAKKA_EXTERN_C void es70sf5(const tag_t* entity, tag_t* linked);

// ---- Three-integer table -----------------------------------------------------------------------------
BRAKKA_EXTERN_C void es7401(const tag_t* entity, const int* index);
BRAKKA_EXTERN_C void es7402(const tag_t* entity, const int values[3]);
BRAKKA_EXTERN_C void es7403(const tag_t* entity, const int values[3]);
BRAKKA_EXTERN_C void es7410(const tag_t* entity, int* count);
BRAKKA_EXTERN_C void es7411(const tag_t* entity, int* index);
BRAKKA_EXTERN_C void es7412(const tag_t* entity, const int* index, int values[3]);

// ---- Geometry link ------------------------------------------------------------------------------------
BRAKKA_EXTERN_C void eswgeo(const tag_t* entity, const tag_t* geometry);
BRAKKA_EXTERN_C void esrgeo(tag_t* entity, tag_t* geometry, const int* direction);
