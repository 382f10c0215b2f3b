// The host's import of an LCXML product's PMI and reference geometry into a part, the
// processing of a document's PMI views into views of the part, and the CAD-neutral PMI import.
#include <kora/dss_view_orientation.h>
#include <kora/error.h>
#include <kora/legacy_curves.h>
#include <kora/located_entities.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/view.h>
#include <lcxml/lcxml_pmi.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kora::Lcxml::Object;

// Inches in a metre, 1 / 0.0254.
constexpr double kMetresToInches = 39.37007874015748;

// Reads `count` finite numbers from the attribute; false when it is missing, short or not finite.
bool Numbers(const Object* object, const char* attribute, int count, double* out) {
  const char* text = object->AskAttribute(attribute);
  if (text == nullptr) return false;
  std::istringstream in(text);
  for (int i = 0; i < count; ++i) {
    if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
  }
  std::string rest;
  // Anything after the last number fails as well: "1 2 3 4" is not a point. On failure `out` may
  // already be partly overwritten.
  return !(in >> rest);
}

bool Point(const Object* object, const char* attribute, double scale, double point[3]) {
  if (!Numbers(object, attribute, 3, point)) return false;
  for (int i = 0; i < 3; ++i) point[i] *= scale;
  return true;
}

// A null product or an absent section gives an empty list, so nothing is imported and no error is
// listed. Only the first block of that name is read, and only its direct children.
std::vector<const Object*> Section(const Object* product, const char* section, const char* type) {
  const Object* block = product == nullptr ? nullptr : product->FirstChildOfType(section);
  return block == nullptr ? std::vector<const Object*>() : block->ChildrenOfType(type);
}

// Where the part's JT reference manager keeps what the import made of a document object.
std::string StableKey(const Object* object) {
  const char* id = object->AskAttribute("id");
  // An id of "n1" gives "LCXML:n1". Without an id the key is empty, and Made then leaves the
  // object out of the reference manager.
  return id == nullptr || *id == '\0' ? std::string() : std::string("LCXML:") + id;
}

// Holds the state of one import. Each passes what was made of an element to Made, or the element
// to Fail, whose codes gather in errors_ until HandBack.
class PartImport {
 public:
  PartImport(tag_t part, const PART_lcxml_import_request_s& request) : part_(part), request_(request) {
    // A part that is not in inches gets the millimetre scale: 0.5 metres becomes 500, against
    // about 19.685 in an inch part.
    scale_ = PART_ask_units(part) == PART_UNITS_INCH ? kMetresToInches : 1000.0;
  }

  void Notes(const Object* product) {
    Each(product, "PMI", "Note", [&](const Object* note) {
      double origin[3];
      return Point(note, "origin", scale_, origin) ? ANNOT_create_note(part_, origin) : NULL_TAG;
    });
  }

  void ReferenceGeometry(const Object* product) {
    Each(product, "RefGeometry", "Line", [&](const Object* line) {
      double start[3], end[3];
      if (!Point(line, "start", scale_, start) || !Point(line, "end", scale_, end)) return NULL_TAG;
      // A line whose ends coincide exactly has no direction, so it is listed as an error and not
      // created.
      if (start[0] == end[0] && start[1] == end[1] && start[2] == end[2]) return NULL_TAG;
      return ES_create_line_in_part(part_, start, end);
    });
    Each(product, "RefGeometry", "Point", [&](const Object* point) {
      double at[3];
      return Point(point, "at", scale_, at) ? POINT_create(part_, at) : NULL_TAG;
    });
  }

  void HandBack(int* error_count, int** errors) const {
    *error_count = static_cast<int>(errors_.size());
    *errors = nullptr;
    if (errors_.empty()) return;
    *errors = static_cast<int*>(SM_alloc(errors_.size() * sizeof(int)));
    // Copied because errors_ ends with this object while the caller keeps the array.
    std::memcpy(*errors, errors_.data(), errors_.size() * sizeof(int));
  }

 private:
  // Makes an object of each element of the type in the product's section; an element `make`
  // makes nothing of is listed as an error.
  template <typename Make>
  void Each(const Object* product, const char* section, const char* type, const Make& make) {
    for (const Object* element : Section(product, section, type)) {
      const tag_t made = make(element);
      if (made == NULL_TAG) {
        Fail(element);
      } else {
        Made(element, made);
      }
    }
  }

  void Fail(const Object* object) {
    const char* id = object->AskAttribute("id");
    ERROR_lprintf("LCXML: %s %s describes nothing that can be imported\n", object->Type().c_str(), id ? id : "");
    errors_.push_back(LCXML_ERR_BAD_PMI_OBJECT);
  }

  // With `update` alone, an entry that exists moves to the new object, and an object without one
  // is not entered. With `stable_names` alone, the new object is entered. With both, an existing
  // entry is moved and otherwise a new one is made.
  void Made(const Object* object, tag_t made) {
    const std::string key = StableKey(object);
    if (key.empty() || (!request_.update && !request_.stable_names)) return;
    const int type = RM_ask_entity_type(made);
    if (request_.update) {
      // Only asks for a manager, which may be null; one is established further down, and just for
      // stable_names.
      if (Kora::Part::JtReferenceManager* manager = Kora::Part::AskJtReferenceManager(part_)) {
        if (Kora::OM::TaggedObject* earlier = manager->LookupQvObjectFromJtRef(key.c_str(), type)) {
          // The earlier object goes before its key is given to the new one. The return then keeps
          // stable_names from entering the same key a second time.
          OM_delete_object(earlier);
          manager->InsertJtRefToQvObject(key.c_str(), type, TaggedObjectOf(made));
          return;
        }
      }
    }
    if (request_.stable_names) {
      Kora::Part::EstablishJtReferenceManager(part_)->InsertJtRefToQvObject(key.c_str(), type, TaggedObjectOf(made));
    }
  }

  static Kora::OM::TaggedObject* TaggedObjectOf(tag_t tag) {
    return static_cast<Kora::OM::TaggedObject*>(TAG_ask_pointer_of_tag(tag));
  }

  tag_t part_;
  PART_lcxml_import_request_s request_;
  double scale_ = 1000.0;
  std::vector<int> errors_;
};

// Works on the views in document order and answers how many it made; a product without a PMI
// section gives 0.
int ProcessViews(tag_t part, const Object* product, bool orient) {
  int made = 0;
  for (const Object* view : Section(product, "PMI", "View")) {
    const char* name = view->AskAttribute("name");
    if (name == nullptr || *name == '\0') {
      ERROR_raise(__FILE__, __LINE__, LCXML_ERR_UNNAMED_VIEW, "A PMI view of %s has no name",
                  view->AskDocument()->FileName().c_str());
    }
    const tag_t made_view = VIEW_create(part, name, false);
    double matrix[9];
    // A view without a matrix is no error: it keeps the orientation VIEW_create gave it.
    if (orient && view->AskAttribute("matrix") != nullptr) {
      if (!Numbers(view, "matrix", 9, matrix)) {
        ERROR_raise(__FILE__, __LINE__, DSS_VIEW_ERR_BAD_MATRIX, "The matrix of PMI view %s is not nine numbers", name);
      }
      // Up to here the matrix is only known to be nine finite numbers; whether they form a
      // rotation is left to this call.
      DSS_VIEW_set_3x3(made_view, matrix);
    }
    ++made;
  }
  return made;
}

class ImportServices : public Kora::PMI::LCXML::IImportServices {
 public:
  // A null product means the document's root product. Views are oriented here in every case, and
  // their count is dropped.
  void ImportDocument(tag_t part, const Kora::Lcxml::Document* document, const Object* product) override {
    ProcessViews(part, product != nullptr ? product : PLM2QV_ask_root_product(document), true);
  }
};

}  // namespace

void PART_import_lcxml_for_prv(tag_t part, const Object* product, const PART_lcxml_import_request_s& request,
                               int* error_count, int** errors) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a part", part);
  // Both imports share this object, so their error codes end up in one list, handed back once at
  // the end.
  PartImport import(part, request);
  if (request.pmi) import.Notes(product);
  if (request.wireframe) import.ReferenceGeometry(product);
  import.HandBack(error_count, errors);
}

int PART_lcxml_process_pmi_views_in_doc(tag_t part, const Kora::Lcxml::Document* document, bool orient) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a part", part);
  return ProcessViews(part, PLM2QV_ask_root_product(document), orient);
}

// One instance, built on the first call and shared by all callers, who must not delete it.
Kora::PMI::LCXML::IImportServices* Kora::PMI::LCXML::IImportServices::GetInterface() {
  static ImportServices services;
  return &services;
}
