// Export of host solid bodies and curves to one kernel transmit file: kernel copies of the bodies
// (one body alone, else one assembly instancing each body by its occurrence transform), labels
// with the host names and identities, and cleanup that leaves the model as it was.
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solids.h>
#include <frustrum.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_assembly.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qx_att.h>
#include <gemkor/qx_att_labels.h>
#include <gemkor_session.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/partition_marks.h>
#include <kora/cfi.h>
#include <kora/checksum_stream.h>
#include <kora/cmerr_marks.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/modl_facet_topology.h>
#include <kora/monikers.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_history.h>
#include <kora/part_sil.h>
#include <kora/part_stripped_name.h>
#include <kora/part_structure.h>
#include <kora/qk_body_strip.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/ustring.h>
#include <qx_display_attributes.h>
#include <qx_occurrences.h>
#include <qx_queries.h>
#include <qx_table.h>
#include <qx_transmit.h>
#include <qxerr.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSolidType = 70;
constexpr int kCfiErrorBase = 1020000;
// Added to a kernel code so that it has its own range of host errors: the facet code below, 5145,
// reaches the catch block of QX_export_filtered as 825145.
constexpr int kKernelErrorBase = 820000;
constexpr int kKernelFacetsAsText = 5145;

// One object on its way through the export. kernel_body stays 0 until PrepareOne has found or made
// a body, and CleanUp skips what is still 0. For a curve it is a wire made for this export;
// otherwise it is the model's own body, which must outlive the export. copy is set only on the
// first entry of a run sharing one kernel body, so that each copy is deleted once.
struct Entry {
  int kernel_body = 0;
  tag_t object = NULL_TAG;
  int copy = 0;
  int former_assembly = 0;
  bool occurrence = false;
  bool curve = false;
};

bool IsCurveType(int type) { return type == 3 || type == 5 || type == 6 || type == 9; }

// A failure of the older interface ends the export as host error 820000 + code.
void Ki(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, kKernelErrorBase + code, "Gemkor call failed (%d)", code);
}

// The length test comes first because the sizes are unsigned: for a text of 3 characters and a
// tail of 4 the subtraction would wrap round to a huge position.
bool EndsWith(const std::string& text, const char* tail) {
  const std::string t(tail);
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Runs one of the kernel's list queries and copies the answer into a vector, so that the kernel's
// array is freed here and the caller may raise errors while looping over the tags.
std::vector<int> KernelList(QW_ERROR_code_t (*ask)(int, int*, int**), int body) {
  int n = 0;
  int* tags = nullptr;
  Ki(ask(body, &n, &tags));
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// Gives a kernel entity the host object's name and, when linking, an identity attribute of three
// integers: sub file id, version and layer. An identity already present is left as it is, but the
// filter still runs. Without linking only the name is written and the filter is not called.
void Label(tag_t host, int kernel, bool linking, QX_export_filter_f filter) {
  const Kora::UString name(OM_ask_object_name(host));
  if (!name.empty()) QX_set_name_for_export(kernel, name);
  if (!linking) return;
  // Asked on every label: the definition belongs to the kernel session, which may have restarted.
  const int identity = QX_ATT_ask_attdef(QX_ATT_identity);
  int attrib = 0;
  QW_ENTITY_ask_first_attrib(kernel, identity, &attrib);
  if (attrib == 0) {
    const int values[3] = {static_cast<int>(TAG_ask_sub_file_id_of_tag(host)),
                           static_cast<int>(TAG_ask_version_of_tag(host)), ES_ask_entity_layer(host)};
    Ki(QW_ATTRIB_create_empty(kernel, identity, &attrib));
    Ki(QW_ATTRIB_set_ints(attrib, 0, 3, values));
  }
  if (filter != nullptr) filter(host, kernel);
}

// Asks for the part's state first and writes only when it differs. ChoosePart calls this on the
// model's body before copying it, and CleanUp sets the same state again on bodies that had an
// assembly.
void MakeAnonymous(int part) {
  char key[256];
  int room = static_cast<int>(sizeof key);
  int state = 0;
  int ifail = 0;
  KI_oupart(&part, &room, key, &state, &ifail);
  Ki(ifail);
  if (state == KI_PART_state_anonymous_c) return;
  state = KI_PART_state_anonymous_c;
  KI_sestpa(&part, &state, &ifail);
  Ki(ifail);
}

// Finds the assembly that holds the body by way of its instance: no instance gives 0, one gives
// the owning assembly, and more than one raises an error, since CleanUp can put a body back into
// one assembly only.
int FormerAssembly(int body) {
  int instance_class = QW_CLASS_instance;
  int list = 0;
  int ifail = 0;
  KI_idcoen(&body, &instance_class, &list, &ifail);
  Ki(ifail);
  int count = 0;
  KI_colist(&list, &count, &ifail);
  int instance = 0;
  if (ifail == 0 && count == 1) {
    int position = 1, one = 1;
    KI_gttgli(&list, &position, &one, &instance, &ifail);
  }
  // The list is deleted before ifail is checked, with its own result variable, so that a failed
  // query neither leaks the list nor loses its code.
  int ignored = 0;
  KI_delent(&list, &ignored);
  Ki(ifail);
  if (count == 0) return 0;
  if (count > 1) ERROR_internal(__FILE__, __LINE__, "KI body %d in more than one assembly", body);
  int owning_assembly = KI_INSTANCE_owning_assembly_c;
  int assembly = 0;
  KI_idscen(&instance, &owning_assembly, &assembly, &ifail);
  Ki(ifail);
  return assembly;
}

int Copy(int body) {
  int copy = 0;
  int ifail = 0;
  KI_copyen(&body, &copy, &ifail);
  Ki(ifail);
  return copy;
}

// Takes the host data off a copy; `facetted` is set when the copy has facet geometry.
void Strip(int copy, bool* facetted) {
  strip_qk_body(copy);
  Kora::System::Gemkor::Session::GetSession().NotifyOnRemoveParameters(copy);
  // The flag is only ever raised, never cleared, so one facetted copy among several turns on facet
  // output for the whole file.
  if (Kora::ModlUtils::IsBodyFacetted(copy)) *facetted = true;
}

// Holds the state of one export. The calls must come in the order Prepare, ChoosePart, LabelPart,
// Write, HandOut, CleanUp; the caller then undoes its host mark, and the destructor rolls the
// kernel partitions back. CleanUp may follow a failure at any stage, because it acts only on tags
// that are not 0. Copying is forbidden since the object owns kernel entities and the unexported
// array.
class Export {
 public:
  Export(bool linking, bool curves, QX_export_filter_f filter) : linking_(linking), curves_(curves), filter_(filter) {}
  Export(const Export&) = delete;
  Export& operator=(const Export&) = delete;
  // Last of all, once the host's side is undone: the kernel partitions of the bodies go back to
  // how they were, with none of the names, colours and labels the export gave their entities.
  ~Export() {
    pmarks_.GoBack();
    SM_free(unexported_);
  }

  // All entries are listed before the first is prepared, so the list only shrinks from here on. An
  // error raised half way leaves the later entries with kernel body 0, which CleanUp passes over.
  void Prepare(const tag_t* objects, int count) {
    for (int i = 0; i < count; ++i) entries_.push_back(Entry{0, objects[i], 0, 0, false, false});
    size_t i = 0;
    while (i < entries_.size()) {
      if (PrepareOne(entries_[i])) {
        ++i;
        continue;
      }
      // The last entry fills the gap and i stays put, so the moved entry is prepared next. With A,
      // B, C and a failing B, C moves to position 1 and is handled there. The order of the entries
      // is lost, which does no harm as ChoosePart sorts them.
      entries_[i] = entries_.back();
      entries_.pop_back();
    }
  }

  void ChoosePart() {
    // A single object that is not an occurrence needs no placement, so its copy is the part
    // itself. The tag goes to part_ and not to the entry's copy, otherwise CleanUp would delete it
    // twice.
    if (entries_.size() == 1 && !entries_[0].occurrence) {
      part_ = Copy(entries_[0].kernel_body);
      Strip(part_, &facetted_);
      return;
    }
    // Sorting brings entries with the same kernel body together, so that one copy serves them all.
    // Kernel bodies 12, 7, 12 become 7, 12, 12 and give two copies and three instances.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.kernel_body < b.kernel_body; });
    // Nothing is left when every entry was a curve that failed; part_ stays 0 and HasPart tells
    // the caller not to write.
    if (entries_.empty()) return;
    int type = KI_ASSEMBLY_type_c;
    int ifail = 0;
    KI_creass(&type, &part_, &ifail);
    Ki(ifail);
    int assembly_partition = 0;
    Ki(QW_ENTITY_ask_partition(part_, &assembly_partition));
    int previous = 0, copy = 0;
    for (Entry& e : entries_) {
      // Stays 0 for an object that is not an occurrence, which is then instanced without a
      // transform.
      int transform = 0;
      if (e.occurrence) QX_transform_of_occurrence(e.object, false, &transform);
      if (e.kernel_body != previous) {
        MakeAnonymous(e.kernel_body);
        copy = Copy(e.kernel_body);
        e.copy = copy;
        // An assembly places only parts of its own partition.
        int copy_partition = 0;
        Ki(QW_ENTITY_ask_partition(copy, &copy_partition));
        if (copy_partition != assembly_partition) Ki(QW_BODY_change_partition(copy, assembly_partition));
        Strip(copy, &facetted_);
        previous = e.kernel_body;
      }
      int instance_type = KI_INSTANCE_type_c;
      int instance = 0;
      KI_creins(&part_, &copy, &transform, &instance_type, &instance, &ifail);
      // The transform is deleted before the result of KI_creins is checked, so that a failed
      // instance does not leave it behind. The delete reports into its own variable to keep ifail
      // intact.
      if (transform != 0) {
        int ignored = 0;
        KI_delent(&transform, &ignored);
      }
      Ki(ifail);
    }
  }

  bool HasPart() const { return part_ != 0; }

  // Tells a reader which part the file came from, so that it is not merged back into it.
  void LabelPart() {
    // Does nothing without linking or without a part, and leaves a definition already on the part
    // alone. Otherwise field 0 takes the part name, field 1 the history joined with bars, and
    // field 2 the units.
    if (!linking_ || part_ == 0) return;
    const int definition = QX_ATT_ask_attdef(QX_ATT_part_definition);
    int attrib = 0;
    QW_ENTITY_ask_first_attrib(part_, definition, &attrib);
    if (attrib != 0) return;
    const tag_t work = CONTEXT_ask_work_part();
    const int host_units = PART_ask_units(work);
    int units = 0;
    // The attribute numbers units differently from the host: host 1 is written as 1, host 0 as 2,
    // and any other value is an error.
    if (host_units == 1) {
      units = 1;
    } else if (host_units == 0) {
      units = 2;
    } else {
      ERROR_internal(__FILE__, __LINE__, "Unrecoginized part units");
    }
    const std::string name = PART_get_stripped_part_name(work);
    const std::string history = PART_ask_part_history_str(work, '|');
    Ki(QW_ATTRIB_create_empty(part_, definition, &attrib));
    Ki(QW_ATTRIB_set_string(attrib, 0, name.c_str()));
    Ki(QW_ATTRIB_set_string(attrib, 1, history.c_str()));
    Ki(QW_ATTRIB_set_ints(attrib, 2, 1, &units));
  }

  // The extension alone picks the format, whatever its case: GEAR.K_B is written as neutral, and a
  // name with neither of the two endings as text. facetted_ must be final by now, so ChoosePart
  // has to run first.
  void Write(const char* file_name, int version) {
    std::string lower(file_name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    QW_PART_transmit_o_s options;
    options.o_t_version = 4;
    options.transmit_format = EndsWith(lower, ".k_b") || EndsWith(lower, ".kmt_bin") ? QW_transmit_format_neutral_2_c
                                                                                      : QW_transmit_format_text_2_c;
    options.transmit_user_fields = QW_LOGICAL_false;
    options.transmit_version = version;
    options.transmit_nmnl_geometry = QW_LOGICAL_false;
    options.reserved = 0;
    options.transmit_facets = facetted_ ? QW_transmit_facets_yes_c : QW_transmit_facets_no_c;
    vkierr.context = 9;
    FRUST_set_header_write_state(true);
    // Cleared just before the transmit, so that a file code left by an earlier operation is not
    // taken by the catch block for the cause of a transmit failure.
    FRUST_reset_last_cfi_error();
    Ki(QW_PART_transmit(1, &part_, file_name, &options));
    written_ = true;
  }

  // Passes ownership of the array to the caller and forgets it, so the destructor frees nothing.
  // If either pointer is null the array stays here and the destructor frees it.
  void HandOut(int* n_unexported, QF_QG_unexported_s** unexported) {
    if (n_unexported == nullptr || unexported == nullptr) return;
    *n_unexported = n_unexported_;
    *unexported = unexported_;
    unexported_ = nullptr;
  }

  // Undoes what the export did to kernel entities that the undo mark does not cover.
  void CleanUp() noexcept {
    int ignored = 0;
    if (part_ != 0) {
      // Must repeat the test by which ChoosePart chose between a lone copy and an assembly, and so
      // needs the entries unchanged since then. Reading entry 0 is sound because a part exists
      // only when there was an entry.
      const bool assembly = entries_.size() != 1 || entries_[0].occurrence;
      if (assembly) {
        KI_delent(&part_, &ignored);
      } else {
        QW_ENTITY_delete(1, &part_);
      }
      part_ = 0;
    }
    for (Entry& e : entries_) {
      if (linking_ && e.kernel_body != 0) QX_ATT_delete_all(e.kernel_body, QX_ATT_identity);
      // The wire was made by PrepareOne and is deleted; a solid's body belongs to the model and
      // only loses what the export put on it.
      if (e.curve) {
        if (e.kernel_body != 0) QW_ENTITY_delete(1, &e.kernel_body);
      } else if (e.kernel_body != 0) {
        try {
          QX_remove_display_attributes(e.kernel_body);
        } catch (const std::exception&) {
          // Cleanup goes on: the undo mark restores what is left.
        }
        if (e.former_assembly != 0) {
          int anonymous = KI_PART_state_anonymous_c;
          KI_sestpa(&e.kernel_body, &anonymous, &ignored);
          // The body goes back into its assembly unless it is still instanced there.
          int instance_class = QW_CLASS_instance, instanced = 0;
          KI_idncen(&e.kernel_body, &instance_class, &instanced, &ignored);
          if (instanced == 0) {
            int none = 0, instance_type = KI_INSTANCE_type_c, instance = 0;
            KI_creins(&e.former_assembly, &e.kernel_body, &none, &instance_type, &instance, &ignored);
          }
        }
      }
      if (e.copy != 0) QW_ENTITY_delete(1, &e.copy);
    }
    entries_.clear();
  }

 private:
  // False when the entry is to leave the list (a curve that could not be made).
  bool PrepareOne(Entry& e) {
    e.occurrence = OCC_is_occurrence(e.object);
    int type = 0, subtype = 0;
    // An occurrence is of the type of what it shows.
    RM_ask_entity_type_and_subtype(e.occurrence ? OCC_ask_prototype(e.object) : e.object, &type, &subtype);
    if (IsCurveType(type)) {
      if (!curves_) ERROR_internal(__FILE__, __LINE__, "Curve on list but not exported");
      // A curve that cannot be trimmed or made into a wire is recorded and dropped, and the export
      // goes on. Objects of a wrong type, by contrast, raise an error that ends it.
      int trimmed = 0, status = 0;
      qxcutc(&e.object, &trimmed, &status);
      if (status != 0 || trimmed == 0) {
        Unexported(e.object, status != 0 ? status : QX_CURVES_TRIM_NOTHING);
        return false;
      }
      int n_options = 0, ifail = 0, wire = 0;
      KI_crbyge(&trimmed, &n_options, nullptr, nullptr, &wire, &ifail);
      // The trimmed curve was needed only to build the wire and goes whether or not that worked;
      // the separate variable keeps ifail for the test below.
      int ignored = 0;
      KI_delent(&trimmed, &ignored);
      if (ifail != 0) {
        Unexported(e.object, ifail);
        return false;
      }
      e.curve = true;
      e.kernel_body = wire;
      Label(e.object, wire, linking_ && !e.occurrence, filter_);
      return true;
    }
    if (type != kSolidType) ERROR_internal(__FILE__, __LINE__, "Invalid object on export list");
    if (subtype > 1) ERROR_internal(__FILE__, __LINE__, "Sub-bodies are not exported");
    es7010_occ(&e.object, &e.kernel_body);
    // The host's undo mark covers host data only; what the export writes on kernel entities is
    // taken back by the mark of the body's partition, made before the export first changes it.
    pmarks_.MarkPartitionOf(e.kernel_body);
    e.former_assembly = FormerAssembly(e.kernel_body);
    const tag_t solid = e.occurrence ? OCC_ask_prototype(e.object) : e.object;
    if (!e.occurrence) MONIKER_CM_create_moniker_of_body(PART_ask_part_of_object(solid), e.kernel_body);
    int n_faces = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(solid, &n_faces, &faces);
    for (int i = 0; i < n_faces; ++i) ES_reset_display_attribs(faces[i]);
    SM_free(faces);
    int colour = 0;
    if (ES_read_solid_color(solid, &colour) == 0) QX_ATT_set_body_color(e.kernel_body, colour);
    // Occurrences get names but no identities, and the filter is not called for them.
    const bool link = linking_ && !e.occurrence;
    Label(e.object, e.kernel_body, link, filter_);
    // Faces and edges are labelled from the host objects that qxlook finds for them; those without
    // a host object stay unlabelled.
    for (auto ask : {QW_BODY_ask_faces, QW_BODY_ask_edges}) {
      for (int k : KernelList(ask, e.kernel_body)) {
        tag_t host = NULL_TAG;
        qxlook(&k, &host);
        if (host != NULL_TAG) Label(host, k, link, filter_);
      }
    }
    return true;
  }

  // The array is sized once, at the first failure, by the entries then in the list. That is enough
  // because the list never grows and the failing entry is still in it: with 5 entries of which the
  // second fails first, there is room for 5 and at most 4 can fail.
  void Unexported(tag_t curve, int status) {
    if (unexported_ == nullptr) {
      unexported_ = static_cast<QF_QG_unexported_s*>(SM_alloc(entries_.size() * sizeof(QF_QG_unexported_s)));
    }
    unexported_[n_unexported_++] = QF_QG_unexported_s{curve, status};
  }

  bool linking_;
  bool curves_;
  QX_export_filter_f filter_;
  std::vector<Entry> entries_;
  int part_ = 0;
  bool facetted_ = false;
  bool written_ = false;
  int n_unexported_ = 0;
  QF_QG_unexported_s* unexported_ = nullptr;
  // The marks taken in PrepareOne, one request for each solid entry, and rolled back by the
  // destructor.
  Kora::QX::PartitionMarks pmarks_;
};

}  // namespace

// Sets the outputs to empty first, so they are valid even when the count is not positive and
// nothing is done. They are filled just before a successful return or before the error that
// nothing was written; after a failed transmit they stay empty. Host changes are undone on success
// as well as on failure.
void QX_export_filtered(const tag_t* objects, int count, const char* file_name, bool linking, bool curves,
                        int version, QX_export_filter_f filter, int* n_unexported, QF_QG_unexported_s** unexported) {
  if (n_unexported != nullptr) *n_unexported = 0;
  if (unexported != nullptr) *unexported = nullptr;
  if (count <= 0) return;
  const int mark = CMERR_set_temp_undo_mark("export solid bodies");
  Export run(linking, curves, filter);
  try {
    run.Prepare(objects, count);
    run.ChoosePart();
    run.LabelPart();
    if (!run.HasPart()) {
      // Every entry was a curve that failed: the caller learns which, and that nothing was written.
      run.HandOut(n_unexported, unexported);
      ERROR_raise(__FILE__, __LINE__, QX_EXPORT_ERR_NOTHING_WRITTEN, "Nothing could be exported to %s", file_name);
    }
    run.Write(file_name, version);
    run.HandOut(n_unexported, unexported);
    run.CleanUp();
    CMERR_undo_and_delete_mark(mark);
  } catch (const std::exception& caught) {
    // Kernel entities are cleaned up before the host undo here too, and the partitions roll back
    // when run is destroyed as the new error leaves the function.
    run.CleanUp();
    CMERR_undo_and_delete_mark(mark);
    Kora::Error::Severe error = Kora::Error::Severe::Convert(caught);
    error.AddSourcePlace(__FILE__, __LINE__);
    // A file error is asked for before the kernel code is looked at, since it says more about the
    // cause. A negative code is moved into the host's range, so -12 becomes 1020012; a positive
    // one is passed on unchanged.
    if (const int cfi = FRUST_ask_last_cfi_error(); cfi != 0) {
      FRUST_reset_last_cfi_error();
      const int code = cfi < 0 ? kCfiErrorBase - cfi : cfi;
      const char* text = CFI_decode_error(cfi);
      ERROR_raise(__FILE__, __LINE__, code, "%s", text != nullptr ? text : "");
    }
    if (error.askCode() == kKernelErrorBase + kKernelFacetsAsText) {
      ERROR_raise(__FILE__, __LINE__, QX_EXPORT_ERR_FACETED_TEXT,
                  "Cannot export Tessaric bodies in %s in text format.\nPlease choose .k_b or .kmt_bin as file type.",
                  file_name);
    }
    error.Rethrow();
  }
}

// Passes no filter and no outputs, so a curve that fails while others succeed is left out of the
// file without a report to the caller.
void QX_export(const tag_t* objects, int count, const char* file_name, bool linking, bool curves, int version) {
  PART_SIL_allowed_access_check(NULL_TAG, "QX_export", "File -> Export -> Gemkor", "QK_IP_menu_export_gemkor");
  QX_export_filtered(objects, count, file_name, linking, curves, version, nullptr, nullptr, nullptr);
}

// Takes the objects as a kernel list read from position 1, and the file name as integers: the
// first holds the character count and the characters start at the second. A negative count is
// treated as 0 for both. Curves are not allowed, so one in the list raises an error. The status is
// set only on success; failures leave as raised errors.
void qxexpo(const int* list, const int* count, const int* file_name, const int* version, int* status) {
  try {
    std::vector<int> tags(static_cast<size_t>(std::max(*count, 0)));
    if (!tags.empty()) {
      int position = 1;
      int ifail = 0;
      KI_gtinli(list, &position, count, tags.data(), &ifail);
      Ki(ifail);
    }
    const std::string name(reinterpret_cast<const char*>(file_name + 1),
                           static_cast<size_t>(std::max(file_name[0], 0)));
    PART_SIL_allowed_access_check(NULL_TAG, "qxexpo", "File -> Export -> Part", "QK_IP_menu_export_part");
    std::vector<tag_t> objects(tags.begin(), tags.end());
    QX_export(objects.data(), static_cast<int>(objects.size()), name.c_str(), false, false, *version);
  } catch (const std::exception& caught) {
    Kora::Error::Severe error = Kora::Error::Severe::Convert(caught);
    error.AddSourcePlace(__FILE__, __LINE__);
    error.Rethrow();
  }
  *status = 0;
}
