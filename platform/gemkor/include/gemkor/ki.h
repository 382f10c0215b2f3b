// The kernel's older interface (KI_*): legacy interface parameters, the switches of the kernel
// error handler, the failure hit list, the description of the last failure, and lists.
// Routines of this interface take every argument by address and return their failure code in
// the last argument; they never raise. The lower-case names are twins of the KI_ names.
#pragma once

#include <gemkor/qw_types.h>

#include <cstddef>
#include <vector>

extern "C" {

// Legacy interface parameters 1 to 20 (an integer and a real each; 0 and 0.0 at session start).
void KI_seintp(const int* parameter, const int* int_value, const double* real_value, int* ifail);
void KI_ouintp(const int* parameter, int* int_value, double* real_value, int* ifail);
void seintp(const int* parameter, const int* int_value, const double* real_value, int* ifail);
void ouintp(const int* parameter, int* int_value, double* real_value, int* ifail);

// Installs the kernel error handler for the running session: registers it as the kernel's error
// callbacks (gemkor/qw_error.h; QW_SESSION_stop removes them). With
// the handler installed and enabled, a failing QW_ call raises host error 820000 + code unless
// the code is on the hit list, or the failure is mild while mild failures are ignored; a failing
// KI_ routine writes a line to the system log unless its code is on the hit list.
int KI_init_qw();
// Starts the legacy interface of the facet kernel (nothing further to do in this kernel).
int KI_InitQP();
// Whether the handler is enabled (initially true; installation is separate).
bool KI_is_qw_error_handler_enabled();
void KI_disable_qw_error_handler();
void KI_enable_qw_error_handler();
// While on, mild failures of QW_ calls come back as codes even with the handler enabled.
void KI__set_ignore_mild_errors(bool ignore);
bool KI__ask_ignore_mild_errors();
// Names the failure codes the next kernel call may answer with, for the caller to handle: they
// come back as codes without raising or logging. The list is cleared by that next call.
void KI_error_set_hit_list(int n_codes, const int* codes);
void KI_error_vset_hit_list(int n_codes, ...);
// Whether a host error code is a raised kernel failure (820000 + code).
bool KI_is_gemkor_error(int host_code);
// Describes the last failure item by item: 13100 its code (in int_value), 13101 the legacy
// routine name, 13102 the name of the failure code ("QW_ERROR_bad_value"), 13103 the description,
// 13104 the failing argument (-1: not known), 13105 its array index and 13106 its list entry (-1),
// 13107 the tag concerned (-1 when none), 13108 the function name. `text_length` holds the
// capacity of `text` (with its terminator) on entry and the length written on return. An
// unknown item answers -1 and an empty text.
void KI_oulerr(const int* item, int* int_value, char* text, int* text_length);
// The error exit of the older interface: raises host error 820000 + code.
[[noreturn]] void KI__error(const int* code);

// Lists: type 10001 integers, 10002 reals, 10003 tags. Positions count from 1; position 0
// appends; writing past the end extends the list. Reading an empty list gives 22.
void KI_crlist(const int* list_type, int* list, int* ifail);
void KI_delist(const int* list, int* ifail);
void KI_colist(const int* list, int* count, int* ifail);
void KI_ptinli(const int* list, const int* position, const int* count, const int* values, int* ifail);
void KI_ptrlli(const int* list, const int* position, const int* count, const double* values, int* ifail);
void KI_pttgli(const int* list, const int* position, const int* count, const int* values, int* ifail);
void KI_gtinli(const int* list, const int* position, const int* count, int* values, int* ifail);
void KI_gtrlli(const int* list, const int* position, const int* count, double* values, int* ifail);
void KI_gttgli(const int* list, const int* position, const int* count, int* values, int* ifail);
// Appends the values of `other` to `list` and deletes `other`: lists of one type (914 otherwise;
// a list onto itself 920).
void KI_cclist(const int* list, const int* other, int* ifail);
// The position (from 1) of the first `tag` in a tag list; 0 when it holds none (914 for a list of
// another type).
void KI_srchtg(const int* list, const int* tag, int* position, int* ifail);
// A new tag list of the entities of class `entity_class` that make up `entity`, in the kernel's
// order: any topology of a body; the loops, fins (loop by loop), edges and vertices of a face;
// the fins and edges of a loop; the fins, faces and vertices (start, end) of an edge; the edges
// of a vertex; the faces of a shell; of a curve the edge it belongs to (as the edge's curve or a
// fin's own) and the fin whose own it is; class 5007 the instances of an assembly (in order of
// creation) or those placing a body (in tag order). Other pairs 914, a class that is no topology
// 920.
void KI_idcoen(const int* entity, const int* entity_class, int* list, int* ifail);
// Deletes an entity of any deletable kind (lists, bodies, transforms, attributes, ...).
void KI_delent(const int* entity, int* ifail);
// The entity enquiry: item 4 gives in values[0] the family of the entity's class (1001 geometry,
// 1002 topology, 1003 associated data, 0 others); item 50 gives three values, the family, the kind
// (2002 curve, 2003 surface, else the class) and the class. A tag that names no entity (0
// included) answers 22, another item 920.
constexpr int KI_ENENTY_family = 4;
// Item 6 gives in values[0] the entity's class (a surface's type, 4001 plane to 4011 foreign).
constexpr int KI_ENENTY_class = 6;
constexpr int KI_ENENTY_hierarchy = 50;
// Item 10 gives in values[0] 1: the tag names an entity (which the failure 22 tells otherwise).
constexpr int KI_ENENTY_exists = 10;
constexpr int KI_ERROR_not_an_entity = 22;
void KI_enenty(const int* entity, const int* item, int* values, int* ifail);

void crlist(const int* list_type, int* list, int* ifail);
void delist(const int* list, int* ifail);
void colist(const int* list, int* count, int* ifail);
void ptinli(const int* list, const int* position, const int* count, const int* values, int* ifail);
void ptrlli(const int* list, const int* position, const int* count, const double* values, int* ifail);
void pttgli(const int* list, const int* position, const int* count, const int* values, int* ifail);
void gtinli(const int* list, const int* position, const int* count, int* values, int* ifail);
void gtrlli(const int* list, const int* position, const int* count, double* values, int* ifail);
void gttgli(const int* list, const int* position, const int* count, int* values, int* ifail);
void cclist(const int* list, const int* other, int* ifail);

// Attributes. The entity's first attribute of the definition (0 when it has none).
void KI_idaten(const int* entity, const int* attdef, int* attrib, int* ifail);
// The values of the attribute's integer (and tag) fields and of its real fields, in field order, as
// a new integer list and a new real list that the caller deletes.
void KI_outatt(const int* attrib, int* int_list, int* real_list, int* ifail);
// A new attribute of the definition on the entity with the values of an integer list and a real
// list (0: none): a definition with one field of the type takes all the values, one with several
// one value per field in order; more values than that, or values for a definition without such a
// field, fail 920 and make nothing. Text fields stay empty (set them with QW_ATTRIB_set_string).
void KI_creatt(const int* entity, const int* attdef, const int* int_list, const int* real_list, int* attrib,
               int* ifail);
void idaten(const int* entity, const int* attdef, int* attrib, int* ifail);
void outatt(const int* attrib, int* int_list, int* real_list, int* ifail);
void creatt(const int* entity, const int* attdef, const int* int_list, const int* real_list, int* attrib, int* ifail);
void srchtg(const int* list, const int* tag, int* position, int* ifail);
void delent(const int* entity, int* ifail);

// Mass properties through the older interface: the topols of a tag list (10003) evaluated together
// at the accuracy, each counting with its body's density, under the options (a count and tokens of
// QW_mass_e: the mass level 14001 to 14004, the periphery 14005 or 14006, the bounds 14007 or
// 14008). Answers two new real lists (10002) that the caller deletes: the mass list (the amount,
// then, as far as the mass level asks, the mass, the centre of gravity x, y, z and the nine tensor
// values, each group followed by its bound when bounds are asked) and the periphery list (the
// periphery, then its bound when asked; the list is 0 when the periphery is not asked). Failures as
// QW_TOPOL_eval_mass_props, QW_ERROR_bad_option for another token; both lists 0 then.
void KI_masspr(const int* topol_list, const int* n_options, const int* options, const double* accuracy, int* mass_list,
               int* periphery_list, int* ifail);
void masspr(const int* topol_list, const int* n_options, const int* options, const double* accuracy, int* mass_list,
            int* periphery_list, int* ifail);

// A solid regular prism in the current partition: its base a polygon of `n_sides` (at least 3)
// corners on the circle of the radius about the axis through the centre, the first corner on the
// frame's x direction, swept along the axis by the height. 920 for a bad value.
void crprso(const double* centre, const double* axis, const double* radius, const int* n_sides, const double* height,
            int* body, int* ifail);

}  // extern "C"

// The bulletin board: which entity classes the kernel records events of, and what it records.
// `mode` 3 standard recording (each event of an entity once until read, and nothing of an entity
// made and deleted again before it was read) or 4 fuller recording (every event as it happens);
// for each of `n_classes` classes, an integer list of the event tokens (14401 create, 14402
// delete, 14403 change, ...); the information tokens each event carries (14502 its entity, 14501
// the body that held it; any other token is a bad value). The settings replace the earlier ones
// and forget what was recorded; the lists are read, not kept.
extern "C" void sebbco(const int* mode, const int* n_classes, const int* classes, const int* event_lists,
                       const int* n_info, const int* info, int* ifail);
// The events recorded since the run started (sebbco) or since they were last read, oldest first,
// as four new integer lists (10001) of `n_events` values each, which the caller deletes: the event
// token, the class token, the entity (0 unless the board was set to name it, 14502), and the body
// that held the entity when it happened (a body: itself; 0 unless set to name it, 14501). A body,
// face or edge records creation (14401) and deletion (14402); a face or edge also a change of its
// shape in place (14403: by a modelling operation or by a rebuild of its body from its
// elements), a transfer into another body (14406) and a change of its attributes (14409: one
// made, deleted or written); a group (6005) a change of its members (14403) and its deletion;
// each only for a class and event the board was set to record. Rolling a partition back to a
// mark records nothing. The board forgets what it answered.
extern "C" void oubbev(int* n_events, int* events, int* classes, int* entities, int* bodies, int* ifail);
// The settings of the last sebbco that succeeded (tests).
struct KI_bulletin_board_s {
  int mode = 0;
  std::vector<int> classes;
  std::vector<std::vector<int>> events;
  std::vector<int> info;
  int settings = 0;  // how many sebbco calls succeeded
};
const KI_bulletin_board_s& KI__ask_bulletin_board();
