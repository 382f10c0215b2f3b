// Entities in general: class, liveness, deletion, copies, identifiers, partitions and the
// attributes an entity carries.
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>

#include <algorithm>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Answers questions about an entity from its record and deletes or copies entities according to
// their kind. Deletion takes two passes: this test vets each tag, and then delete_one removes them
// by the route their kind needs. Functions that need a session run inside call, where fail ends
// the work with an error code, and the enquiries among them are kept out of the journal. The
// liveness and subclass tests run outside it and work without a session. The older interface's
// enquiry at the end is built on the same subclass test.
bool deletable(const Record& r) {
  switch (r.kind) {
    case Kind::body:
    case Kind::transf:
    case Kind::attrib:
    case Kind::list:
    case Kind::mark:
    case Kind::pmark:
      return true;
    case Kind::point:
    case Kind::curve:
    case Kind::surf:
      return r.owner == 0;  // geometry attached to topology goes with it
    default:
      return false;
  }
}

// Bodies and assemblies have their own removal functions and partition marks are unlinked by hand;
// the remaining kinds share the plain kill at the end.
void delete_one(int tag) {
  Record* r = find(tag);
  if (!r) return;  // listed twice
  switch (r->kind) {
    case Kind::body:
      kill_body(tag);
      return;
    case Kind::list:
      if (is_assembly(tag)) {
        kill_assembly(tag);
        return;
      }
      break;
    case Kind::pmark: {
      // A partition mark's owner is its partition. The mark has to leave that partition's list,
      // and stop being the current mark, before its record goes, or the partition would still name
      // a dead tag.
      if (Record* p = find(r->owner); p && p->partition_data) {
        auto& marks = p->partition_data->pmarks;
        marks.erase(std::remove(marks.begin(), marks.end(), tag), marks.end());
        if (p->partition_data->current_pmark == tag) p->partition_data->current_pmark = 0;
      }
      K().records.erase(tag);
      return;
    }
    default:
      break;
  }
  // The partition is read first because the record is gone after kill. It is 0 for an entity
  // outside any partition, such as a copied transform, and then there is nothing to touch.
  int partition = r->partition;
  kill(tag);
  if (partition) touch(partition);
}

// Of the entities stored as lists, only assemblies and instances carry an identifier.
bool has_identifier(const Record& r) {
  return r.kind == Kind::body || topol_of_kind(r.kind) >= 0 ||
         (r.kind == Kind::list && (r.cls == QW_CLASS_assembly || r.cls == QW_CLASS_instance));
}

bool in_range(int c, int lo, int hi) { return c >= lo && c <= hi; }

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_ENTITY_ask_class(int entity, int* entity_class) {
  return call(
      "QW_ENTITY_ask_class", "ENENTY",
      [&] {
        // The answer is set to the null class before the look-up, so an unknown tag leaves that
        // value behind.
        if (!entity_class) fail(QW_ERROR_bad_value);
        *entity_class = QW_CLASS_null;
        *entity_class = need(entity).cls;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ENTITY_is(int entity, QW_LOGICAL_t* is_entity) {
  // Running is tested first, so without a session the answer is false rather than an error.
  if (!is_entity) return QW_ERROR_bad_value;
  *is_entity = K().running && entity != 0 && find(entity) ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_CLASS_is_subclass(int may_be_subclass, int super_class, QW_LOGICAL_t* is_subclass) {
  if (!is_subclass) return QW_ERROR_bad_value;
  int c = may_be_subclass;
  // A class counts as its own subclass, and a super class not listed below matches nothing else.
  bool yes = c == super_class;
  // The ranges rely on the numeric order of the class constants: a new curve class, say, must be
  // numbered between line and trcurve to be recognised as a curve and as geometry.
  switch (super_class) {
    case QW_CLASS_topol:
      yes = yes || in_range(c, QW_CLASS_vertex, QW_CLASS_part);
      break;
    case QW_CLASS_geom:
      yes = yes || c == QW_CLASS_point || c == QW_CLASS_curve || c == QW_CLASS_surf || c == QW_CLASS_transf ||
            in_range(c, QW_CLASS_line, QW_CLASS_trcurve) || in_range(c, QW_CLASS_plane, QW_CLASS_fsurf);
      break;
    case QW_CLASS_curve:
      yes = yes || in_range(c, QW_CLASS_line, QW_CLASS_trcurve);
      break;
    case QW_CLASS_surf:
      yes = yes || in_range(c, QW_CLASS_plane, QW_CLASS_fsurf);
      break;
    case QW_CLASS_assoc:
      yes = yes || in_range(c, QW_CLASS_attrib, QW_CLASS_group);
      break;
    case QW_CLASS_part:
      yes = yes || c == QW_CLASS_body || c == QW_CLASS_assembly;
      break;
    default:
      break;
  }
  *is_subclass = yes ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_ENTITY_delete(int n_entities, const int* entities) {
  return call("QW_ENTITY_delete", "DELENT", [&] {
    if (n_entities < 0 || (n_entities > 0 && !entities)) fail(QW_ERROR_bad_value);
    // Every tag is checked before anything is deleted. If a body is listed with a face, the face
    // fails as the wrong class and the body stays.
    for (int i = 0; i < n_entities; ++i) {
      if (!deletable(need(entities[i]))) fail(QW_ERROR_wrong_class, entities[i]);
    }
    for (int i = 0; i < n_entities; ++i) delete_one(entities[i]);
  });
}

QW_ERROR_code_t QW_ENTITY_copy(int entity, int* copy) {
  return call("QW_ENTITY_copy", "COPYEN", [&] {
    if (!copy) fail(QW_ERROR_bad_value);
    *copy = 0;
    Record& r = need(entity);
    switch (r.kind) {
      // A body's copy goes into the partition of the original, while the geometry copies below go
      // into the current partition.
      case Kind::body:
        *copy = copy_body(entity, r.partition);
        return;
      case Kind::transf: {
        // No partition is set on the new record, so no partition is touched for it.
        Record t;
        t.kind = Kind::transf;
        t.cls = QW_CLASS_transf;
        t.matrix = r.matrix;
        int tag = new_tag();
        add_record(tag, std::move(t));
        *copy = tag;
        return;
      }
      case Kind::point:
      case Kind::curve:
      case Kind::surf: {
        // The owner is not carried over, so copying a curve attached to an edge gives a standalone
        // curve that can be deleted on its own.
        Record g;
        g.kind = r.kind;
        g.cls = r.cls;
        g.geom = r.geom;
        g.partition = K().current_partition;
        int tag = new_tag();
        add_record(tag, std::move(g));
        touch(K().current_partition);
        *copy = tag;
        return;
      }
      default:
        fail(QW_ERROR_wrong_class, entity);
    }
  });
}

QW_ERROR_code_t QW_ENTITY_ask_identifier(int entity, int* identifier) {
  return call(
      "QW_ENTITY_ask_identifier", "IDENID",
      [&] {
        if (!identifier) fail(QW_ERROR_bad_value);
        const Record& r = need(entity);
        if (!has_identifier(r)) fail(QW_ERROR_wrong_class, entity);
        *identifier = r.identifier;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ENTITY__set_identifier(int entity, int identifier) {
  return call("QW_ENTITY__set_identifier", "SEENID", [&] {
    Record& r = need(entity);
    // Stricter than the test for asking: the extra body and list cases of has_identifier are not
    // taken up here.
    if (topol_of_kind(r.kind) < 0) fail(QW_ERROR_wrong_class, entity);
    // Zero is refused as an identifier.
    if (identifier == 0) fail(QW_ERROR_bad_value);
    r.identifier = identifier;
    touch(r.partition);
  });
}

QW_ERROR_code_t QW_ENTITY_ask_partition(int entity, int* partition) {
  return call(
      "QW_ENTITY_ask_partition", "IDPTEN",
      [&] {
        if (!partition) fail(QW_ERROR_bad_value);
        const Record& r = need(entity);
        // A partition mark keeps its partition in the owner field, so it is answered before the
        // general test.
        if (r.kind == Kind::pmark) {
          *partition = r.owner;
          return;
        }
        if (!r.partition) fail(QW_ERROR_wrong_class, entity);
        *partition = r.partition;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ENTITY_ask_owning_body(int entity, int* body) {
  return call(
      "QW_ENTITY_ask_owning_body", "IDBYEN",
      [&] {
        if (!body) fail(QW_ERROR_bad_value);
        const Record& r = need(entity);
        // An entity that records no owning body is an error here, not an answer of 0.
        if (!r.body) fail(QW_ERROR_wrong_class, entity);
        *body = r.body;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ENTITY_ask_attribs(int entity, int attdef, int* n_attribs, int** attribs) {
  return call(
      "QW_ENTITY_ask_attribs", "IDATEN",
      [&] {
        const Record& r = need(entity);
        // A definition of 0 means attributes of any definition; any other value must be a live
        // attribute definition, even if the entity carries no attributes.
        if (attdef) need(attdef, Kind::attdef);
        std::vector<int> out;
        for (int a : r.attribs) {
          if (!attdef || need(a).attdef == attdef) out.push_back(a);
        }
        answer_tags(out, n_attribs, attribs);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ENTITY_ask_first_attrib(int entity, int attdef, int* attrib) {
  return call(
      "QW_ENTITY_ask_first_attrib", "IDATEN",
      [&] {
        if (!attrib) fail(QW_ERROR_bad_value);
        *attrib = 0;
        const Record& r = need(entity);
        if (attdef) need(attdef, Kind::attdef);
        // Takes the first match in the order the entity lists its attributes. Having none is not
        // an error and leaves the answer at 0.
        for (int a : r.attribs) {
          if (!attdef || need(a).attdef == attdef) {
            *attrib = a;
            return;
          }
        }
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ENTITY_delete_attribs(int entity, int attdef, int* n_deleted) {
  return call("QW_ENTITY_delete_attribs", "DELATT", [&] {
    if (n_deleted) *n_deleted = 0;
    const Record& r = need(entity);
    if (attdef) need(attdef, Kind::attdef);
    // The tags are gathered first, so the walk over the entity's own list is finished before kill
    // can alter it.
    std::vector<int> doomed;
    for (int a : r.attribs) {
      if (!attdef || need(a).attdef == attdef) doomed.push_back(a);
    }
    int partition = r.partition;
    for (int a : doomed) kill(a);
    // If nothing matched, the partition is not marked as changed.
    if (!doomed.empty()) touch(partition);
    if (n_deleted) *n_deleted = static_cast<int>(doomed.size());
  });
}

}  // extern "C"

// ---- The older interface's entity enquiry ---------------------------------------------------------

namespace {

// Tries the three families in turn and gives 0 for a class in none of them. The status of the
// subclass call needs no test, since it fails only on a null result pointer.
int FamilyOf(int cls) {
  QW_LOGICAL_t yes = QW_LOGICAL_false;
  for (int family : {QW_CLASS_topol, QW_CLASS_geom, QW_CLASS_assoc}) {
    QW_CLASS_is_subclass(cls, family, &yes);
    if (yes == QW_LOGICAL_true) return family;
  }
  return 0;
}

// Groups the specific curve and surface classes: a line gives curve and a plane gives surf, while
// a class in neither group is returned as it is.
int KindOf(int cls) {
  QW_LOGICAL_t yes = QW_LOGICAL_false;
  for (int kind : {QW_CLASS_curve, QW_CLASS_surf}) {
    QW_CLASS_is_subclass(cls, kind, &yes);
    if (yes == QW_LOGICAL_true) return kind;
  }
  return cls;
}

}  // namespace

// The caller's array needs room for three values when the hierarchy is asked for and one for the
// other items.
extern "C" void KI_enenty(const int* entity, const int* item, int* values, int* ifail) {
  const int code = call(
      "KI_enenty", "ENENTY",
      [&] {
        if (!entity || !item || !values) fail(QW_ERROR_bad_value);
        // Tested ahead of need so that a dead or zero tag gets this interface's own error code.
        if (*entity == 0 || !find(*entity)) fail(KI_ERROR_not_an_entity, *entity);
        const int cls = need(*entity).cls;
        switch (*item) {
          case KI_ENENTY_family:
            values[0] = FamilyOf(cls);
            return;
          case KI_ENENTY_class:
            values[0] = cls;
            return;
          // A tag that does not exist has already failed above, so the answer here is 1 and
          // absence is reported through ifail.
          case KI_ENENTY_exists:
            values[0] = 1;
            return;
          // From the widest group to the narrowest: for a line the three values are geom, curve
          // and line.
          case KI_ENENTY_hierarchy:
            values[0] = FamilyOf(cls);
            values[1] = KindOf(cls);
            values[2] = cls;
            return;
          default:
            fail(QW_ERROR_bad_value);
        }
      },
      kNeedsSession | kLegacy | kNoJournal);
  if (ifail) *ifail = code;
}
