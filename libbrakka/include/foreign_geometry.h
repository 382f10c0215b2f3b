// Foreign geometry: the kernel's six foreign-geometry callbacks (curves of the modelling library,
// surfaces of the host's foreign-geometry module and of the registered loader), the foreign-data
// table from surface keys to foreign-surface entities, keys, copies of foreign-surface entities,
// and the treatment of parts whose foreign surfaces are bad.
#pragma once

#include <brakka_export.h>

// A foreign-surface key: 24 bytes of text (23 characters and a terminating zero) held as six
// 32-bit integers, as a foreign-surface entity stores it and the kernel receives it.
constexpr int FD_KEY_INTS = 6;
constexpr int FD_KEY_BYTES = 24;

// The marker of a surface of the host's foreign-geometry module: the first value of its data.
constexpr double FD_FORGEO_MARKER = -939.0;

// Codes raised or reported.
constexpr int FS_ERR_NOT_AIMS_SURFACE = 1395017;    // "Not an AIMS surface."
constexpr int FS_ERR_BAD_FOREIGN_SOLIDS = 1395016;  // "Foreign Surface: found bad foreign solids"

// A new unique key.
BRAKKA_EXTERN_C void fdhkey(int key[FD_KEY_INTS]);
// Adds a key and its foreign-surface entity to the table (made when there is none).
BRAKKA_EXTERN_C void fdadtb(const int key[FD_KEY_INTS], const unsigned int* entity);
// The entity of a key, or 0.
BRAKKA_EXTERN_C void fdlook(const int key[FD_KEY_INTS], unsigned int* entity);
// When the work part holds foreign-surface entities: makes the table afresh from every one of them
// that has a key, marks it active and answers 1; else answers 0 and leaves the table as it was.
BRAKKA_EXTERN_C void fdrgtb(int* built);
// The part closes: when its record-manager part is loaded and the table is active, the keys of its
// foreign-surface entities leave the table.
BRAKKA_EXTERN_C void FDE_close(unsigned int part);
// A new foreign-surface entity with copies of the records of `*source`.
BRAKKA_EXTERN_C void fdecop(const unsigned int* source, unsigned int* entity);
// Copies the records of one foreign-surface entity into another.
BRAKKA_EXTERN_C void fd_copy_entity_records(unsigned int source, unsigned int destination);
// Whether a foreign surface was created in this process.
BRAKKA_EXTERN_C bool fs_had_any_foreign_surfaces();
// Finds the solids whose bodies carry "KDL/ZOVA_BAD_FG" attributes; mode 1 reports them and
// removes the definitely bad ones, another mode puts those to sleep. True when mode 1 found any.
BRAKKA_EXTERN_C bool fs_fix_part(int mode);

// The version-9 repair, called in this order. `fs_create_lnk_lst` lists the solid faces of the work
// part on foreign surfaces (how many, how many can be repaired); `fs_cycle_structs` repairs them:
// a surface without a key gets one and a new kernel surface that carries it, and what a record
// lacks (its foreign-surface entity, its data) comes from another of the same type key, which
// becomes a donor; `fs_fill_arrays` writes the repaired and the donor solids from element 1 on
// (element 0 is the caller's); `fs_free_structs` forgets the list.
BRAKKA_EXTERN_C void fs_create_lnk_lst(int* n_records, int* n_repairable);
BRAKKA_EXTERN_C void fs_cycle_structs(int* n_repaired, int* n_donors);
BRAKKA_EXTERN_C void fs_fill_arrays(unsigned int* repaired, unsigned int* donors);
BRAKKA_EXTERN_C void fs_free_structs();

// The foreign-geometry callbacks of the kernel's callback table (arguments: gemkor/qw_foreign.h).
BRAKKA_EXTERN_C void QK_FGCRCU(void* arguments, int* ifail);
BRAKKA_EXTERN_C void QK_FGEVCU(void* arguments, int* ifail);
BRAKKA_EXTERN_C void QK_FGPRCU(void* arguments, int* ifail);
BRAKKA_EXTERN_C void QK_FGCRSU(void* arguments, int* ifail);
BRAKKA_EXTERN_C void QK_FGEVSU(void* arguments, int* ifail);
BRAKKA_EXTERN_C void QK_FGPRSU(void* arguments, int* ifail);
