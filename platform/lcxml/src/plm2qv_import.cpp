// The host's LCXML product-structure importer: the walk of a document's instance graph that asks
// its caller for the parts of the views, builds their components and asks for their feature data.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/sm.h>
#include <lcxml/plm2qv_import.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kora::Lcxml::Document;
using Kora::Lcxml::Object;

constexpr const char* kUriPrefix = "file://";
constexpr double kMetresToInches = 39.37007874015748;

struct DocumentFree {
  void operator()(Document* document) const { LCXML_document_free(document); }
};

// AskAttribute can answer null, and building a std::string from null is undefined, so text that
// may be missing goes through here.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// The placement of an instance in its parent's unit: the transform's rotation as given, its
// translation (metres) scaled; the identity when it has none or it is not sixteen finite numbers.
void Placement(const Object* instance, tag_t parent_part, double placement[16]) {
  static constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The identity is written first and replaced in one copy at the end, so a transform that fails
  // at its tenth number leaves no half-filled matrix.
  std::memcpy(placement, kIdentity, sizeof(kIdentity));
  const char* text = instance->AskAttribute("transform");
  if (text == nullptr) return;
  double values[16];
  std::istringstream in(text);
  for (double& value : values) {
    if (!(in >> value) || !std::isfinite(value)) {
      ERROR_lprintf("PLM2QV: instance %s has a transform that is not sixteen numbers\n",
                    Text(instance->AskAttribute("id")).c_str());
      return;
    }
  }
  const double scale = PART_ask_units(parent_part) == PART_UNITS_INCH ? kMetresToInches : 1000.0;
  // The matrix is stored by rows, so 3, 7 and 11 are the x, y and z translations. A value of 0.5
  // becomes 500 in a millimetre part and about 19.685 in an inch part.
  for (int i : {3, 7, 11}) values[i] *= scale;
  std::memcpy(placement, values, sizeof(values));
}

class StructureWalk {
 public:
  StructureWalk(PLM2QV_import_s* import, const PLM2QV_options_s& options) : import_(import), options_(options) {}

  // Depth first, parents before children: the view is recorded on entry, then each instance gets
  // its component before the walk goes down into the child. The recursion enters a view once,
  // however many instances name it.
  void Walk(const Object* view, tag_t part) {
    parts_.emplace(view, part);
    order_.emplace_back(view, part);
    // Holds just the views between the root and this one, since each is taken out again when its
    // loop ends. Two siblings may therefore share a child, while a view below itself is still
    // caught.
    path_.insert(view);
    // A part that has its components already (loaded before, or met twice in one structure) keeps
    // them: its structure is not made again.
    const bool build =
        options_.build_assembly && ASSY_ask_components_of_part(part).empty() && built_.insert(part).second;
    for (const Object* instance : Instances(view)) {
      Kora::Lcxml::Handle handle;
      const char* part_ref = instance->AskAttribute("partRef");
      if (part_ref == nullptr || !Kora::Lcxml::ResolveReference(*instance, part_ref, &handle)) continue;
      const Object* child = handle.m_object;
      // This has to come before the lookup in parts_: a view on the path is in that map too, and
      // would otherwise become a component inside its own structure.
      if (path_.count(child) != 0) {
        ERROR_lprintf("PLM2QV: instance %s names a product above it; it is left out\n",
                      Text(instance->AskAttribute("id")).c_str());
        continue;
      }
      const bool seen = parts_.count(child) != 0;
      const tag_t child_part = seen ? parts_[child] : PartOf(child);
      // A child without a part gets no component, and the walk does not go below it; its own
      // children are reached only if another view names them.
      if (child_part == NULL_TAG) continue;
      // Runs for each instance, also when the child was seen before: a bolt placed four times
      // gives four components, but its view is walked once.
      if (build) {
        double placement[16];
        Placement(instance, part, placement);
        const char* name = instance->AskAttribute("name");
        ASSY_create_component(part, child_part, name != nullptr ? name : child->AskAttribute("name"), placement,
                              nullptr);
      }
      if (!seen) Walk(child, child_part);
    }
    path_.erase(view);
  }

  const std::vector<std::pair<const Object*, tag_t>>& Order() const { return order_; }

 private:
  // The instances a view names in its `instanceRefs`, in order.
  static std::vector<const Object*> Instances(const Object* view) {
    std::vector<const Object*> instances;
    std::istringstream refs(Text(view->AskAttribute("instanceRefs")));
    for (std::string ref; refs >> ref;) {
      Kora::Lcxml::Handle handle;
      // References that do not resolve are dropped silently; a repeated one stays, and gives a
      // component each time.
      if (Kora::Lcxml::ResolveReference(*view, ref.c_str(), &handle)) instances.push_back(handle.m_object);
    }
    return instances;
  }

  tag_t PartOf(const Object* view) {
    tag_t part = NULL_TAG;
    // Without a create_part callback each child view is left without a part, so the walk ends up
    // with the root alone.
    if (options_.create_part != nullptr) {
      try {
        part = options_.create_part(import_, view, options_.user_context);
      } catch (Kora::Error::Exception& error) {
        // This code is the caller's way of declining a view, and the import goes on. Any other
        // error leaves the walk and ends the import.
        if (error.askCode() != PLM2QV_ERR_PART_NOT_REQUIRED) throw;
        error.EndCatch(0);
        part = NULL_TAG;
      }
    }
    // A view that gets no part is asked once only.
    parts_.emplace(view, part);
    return part;
  }

  PLM2QV_import_s* import_;
  // Kept by reference, so the options must outlive the walk.
  const PLM2QV_options_s& options_;
  std::map<const Object*, tag_t> parts_;
  std::vector<std::pair<const Object*, tag_t>> order_;
  std::set<const Object*> path_;
  // Keyed by part rather than view, as the caller may answer the same part for two views.
  std::set<tag_t> built_;
};

}  // namespace

void PLM2QV_init_options(PLM2QV_options_s* options) { *options = PLM2QV_options_s{}; }

std::vector<PLM2QV_import_s::Message> PLM2QV_import_lcxml(const char* file, tag_t occ_part,
                                                         const PLM2QV_options_s& options) {
  const tag_t top_part = OCC_ask_part_of_occ_part(occ_part);
  // The owner frees the document on every way out, including an error thrown by a callback.
  std::unique_ptr<Document, DocumentFree> document(
      LCXML_document_load(file, Kora::Lcxml::LoadOptions(Kora::UString(Text(options.application)))));
  if (!document) ERROR_raise(__FILE__, __LINE__, PLM2QV_ERR_NOT_LOADED, "Failed to load %s", Text(file).c_str());
  if (document->IsSingleProductOfJtFile()) {
    ERROR_raise(__FILE__, __LINE__, PLM2QV_ERR_MONOLITHIC, "%s has no product structure", Text(file).c_str());
  }
  const Object* root = PLM2QV_ask_root_product(document.get());
  if (root == nullptr) {
    ERROR_raise(__FILE__, __LINE__, PLM2QV_ERR_NO_ROOT_PRODUCT, "%s names no root product", Text(file).c_str());
  }
  PLM2QV_import_s import;
  import.document = document.get();
  import.top_part = top_part;

  // With no structure_test callback the answer is no structure.
  const bool structure =
      options.structure_test != nullptr && options.structure_test(document->Root(), options.user_context);
  // Without structure only the root product's own part is imported.
  std::vector<std::pair<const Object*, tag_t>> parts{{root, top_part}};
  if (structure) {
    StructureWalk walk(&import, options);
    walk.Walk(root, top_part);
    parts = walk.Order();
  }

  // Starts after the walk has finished, so the parts and components exist before the first feature
  // data is asked for.
  for (const auto& [view, part] : parts) {
    if (options.import_feature_data == nullptr) break;
    const char* foreign = PART_ask_foreign_filename(part);
    const std::string uri =
        PLM2QV_make_file_uri(foreign != nullptr && *foreign != '\0' ? foreign : part == top_part ? file : "");
    options.import_feature_data(view, uri.c_str(), part, options.load_status, options.user_context);
  }
  for (const auto& [view, part] : parts) {
    if (options.import_product_pmi != nullptr && part != top_part) {
      options.import_product_pmi(part, view, options.user_context);
    }
  }
  if (options.import_document_pmi != nullptr) options.import_document_pmi(top_part, document.get(), options.user_context);

  for (const PLM2QV_import_s::Message& message : import.messages) {
    // A level of 0 or less logs nothing, and level 2 logs types 2 and up. The returned list is not
    // filtered.
    if (options.message_level > 0 && message.type >= options.message_level) {
      ERROR_lprintf("PLM2QV: %s\n", message.text.c_str());
    }
  }
  return import.messages;
}

UNITS_length_e PLM2QV_ask_units(const Object* object) {
  for (const Object* at = object; at != nullptr; at = at->Parent()) {
    if (const char* units = at->AskAttribute("units")) {
      const UNITS_length_e unit = UNITS_get_length_unit(units);
      // A unit name that is not recognised does not end the search; the next ancestor's units are
      // tried, and metres apply when none fits.
      if (unit != UNITS_length_none) return unit;
    }
  }
  return UNITS_length_metre;
}

void PLM2QV_print_lcxml_object(const Object* object) {
  if (object == nullptr) {
    ERROR_lprintf("PLM2QV: object (null)\n");
    return;
  }
  std::string line = "PLM2QV: object " + object->Type();
  for (const auto& [name, value] : object->Attributes()) line += " " + name + "=\"" + value + "\"";
  ERROR_lprintf("%s\n", line.c_str());
}

void PLM2QV_add_message_with_object(PLM2QV_import_s* import, int type, const char* message, const Object* object) {
  if (import == nullptr) return;
  import->messages.push_back({type, Text(message), object});
}

bool PLM2QV_ask_label_value_from_app(const Object* object, const char* application, char** label) {
  *label = nullptr;
  if (object == nullptr || application == nullptr) return false;
  // The first entry with both attributes and an exactly equal application wins. The label is an SM
  // copy for the caller to free, and stays null when the answer is false.
  for (const Object* ref : object->ChildrenOfType("ApplicationRef")) {
    const char* app = ref->AskAttribute("application");
    const char* value = ref->AskAttribute("label");
    if (app == nullptr || value == nullptr || std::strcmp(app, application) != 0) continue;
    *label = SM_string_copy(value);
    return true;
  }
  return false;
}

std::string PLM2QV_make_file_uri(const char* file) { return std::string(kUriPrefix) + Text(file); }

char* PART_ask_ext_uri_data(const char* uri) {
  const size_t prefix = std::strlen(kUriPrefix);
  // A bare prefix, as made from a null or empty file name, counts as no file and answers null.
  if (uri == nullptr || std::strncmp(uri, kUriPrefix, prefix) != 0 || uri[prefix] == '\0') return nullptr;
  return SM_string_copy(uri + prefix);
}
